#pragma once

#include <QString>

// Four dot-separated parts of one to three digits, each 0 to 255 (leading
// zeros allowed), nothing else: the one rule for every IPv4 field.
bool isIpv4Address(const QString &text);
