#pragma once

#include <QString>

// A version-1 (time-based) UUID in its 36-character lower-case text form,
// from the system's UUID library.
QString generateTimeUuid();
