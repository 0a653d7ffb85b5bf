#pragma once

#include "data/common/document_amounts.h"
#include "data/common/json_number.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"

#include <QString>

#include <optional>

// Takings are summed as exact decimals of the amounts' shortest texts and
// written back as two-place numbers.
namespace TakingsAmounts {

// Empty is 0.
using DocumentAmounts::money;
using DocumentAmounts::of;

// What a line took in payments before its refunds: the recorded net less
// the refunds. Older records hold the net in fullRecordedAmount too.
template<typename Line> JsonNumber paidInFull(const Line &line)
{
    return money(of(line.recordedAmount) - of(line.refundAmount));
}

// A count held as a number; empty is 0.
inline qint64 count(const std::optional<JsonNumber> &value)
{
    return value ? qRound64(value->toDouble()) : 0;
}

// The money text of an amount; empty is 0.
inline QString moneyText(const std::optional<JsonNumber> &value)
{
    return NumberDisplay::toMoneyString(JsonNumbers::orZero(value));
}

} // namespace TakingsAmounts
