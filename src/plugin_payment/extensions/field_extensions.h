#pragma once

#include "common/pos_error.h"

#include <QString>

namespace payment {

// A value that does not fit the field it is written into.
class ArgumentError : public PosError {
public:
    using PosError::PosError;
};

// The fixed-width field operations of the terminal messages.
namespace IntegerExtension {
// Left-padded with "0"; a negative value's sign takes one of the places.
QString padLeft(qint64 value, int width);
} // namespace IntegerExtension

namespace NumberExtension {
// The amount in exact cents, padded as padLeft; more than two decimals fail.
QString padLeftAsInt(double value, int width);
} // namespace NumberExtension

namespace StringExt {
// Cut to the width or padded on the right with blanks.
QString padRightAndCut(const QString &text, int width);
} // namespace StringExt

} // namespace payment
