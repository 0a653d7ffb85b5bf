#pragma once

#include <QString>

// MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits, for the
// digests that peers ask for on the wire. It is no way to store a secret here.
QString generateMd5(const QString &text);
