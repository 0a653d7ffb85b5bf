#pragma once

#include <QString>

namespace payment {

// Keeps card numbers and track data out of texts bound for logs and records.
namespace CardDataMask {

// Whole track-2 patterns ("4111111111111111=2512101") become "***"; any
// Luhn-valid run of 13 to 19 digits not starting with 0 keeps only its last
// four.
QString mask(const QString &text);
// A card number for a record: its last four behind '*'s.
QString maskPan(const QString &pan);
bool isLuhnValid(QStringView digits);

} // namespace CardDataMask

} // namespace payment
