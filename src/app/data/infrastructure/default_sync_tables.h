#pragma once

#include <QStringList>

// The tables the automatic synchronisation takes besides the always-synced
// ones, as the application hands them to the engine.
namespace DefaultSyncTables {

const QStringList &pull();
const QStringList &push();

} // namespace DefaultSyncTables
