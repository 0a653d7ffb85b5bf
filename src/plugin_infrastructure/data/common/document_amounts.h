#pragma once

#include "data/common/json_number.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"

#include <QList>

#include <limits>
#include <optional>

// Amounts of the documents are summed and compared as the exact decimals of
// their shortest texts, and written back money-rounded as the real whose
// shortest text is that decimal (65.37, never 65.36999999999999).
namespace DocumentAmounts {

// Empty is 0.
inline Decimal of(const std::optional<JsonNumber> &value)
{
    if (!value)
        return Decimal();
    return value->isInteger() ? Decimal(value->integer()) : Decimal::fromDouble(value->toDouble());
}

inline JsonNumber money(const Decimal &value)
{
    return JsonNumber(value.rounded(2).toDouble());
}

// The money text of an exact amount, rounded to the cent before the one
// formatter sees it: 0.145 is "$0.15", never the nearest double's "$0.14".
inline QString moneyText(const Decimal &value)
{
    return NumberDisplay::toMoneyString(value.rounded(2).toDouble());
}

// A sum that is no money (a quantity), kept exact; a sum of whole numbers
// stays an integer, as the documents' own sums do.
inline JsonNumber exact(const Decimal &value)
{
    if (value.scale() == 0 && value.mantissa() >= std::numeric_limits<qint64>::min() &&
        value.mantissa() <= std::numeric_limits<qint64>::max())
        return JsonNumber(qint64(value.mantissa()));
    return JsonNumber(value.toDouble());
}

// The exact sum of a field over the rows that `select` takes; none is 0.
template<typename Row, typename Select>
Decimal sumOf(const std::optional<QList<Row>> &rows, std::optional<JsonNumber> Row::*field,
              Select select)
{
    Decimal total;
    if (rows)
        for (const Row &row : *rows)
            if (select(row))
                total += of(row.*field);
    return total;
}

template<typename Row>
Decimal sumOf(const std::optional<QList<Row>> &rows, std::optional<JsonNumber> Row::*field)
{
    return sumOf(rows, field, [](const Row &) { return true; });
}

} // namespace DocumentAmounts
