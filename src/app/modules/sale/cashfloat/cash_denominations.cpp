/*
 * Holds the table of coins and notes and the arithmetic on their counts. The table's order is the
 * shared index: total() multiplies the count at a position by the value at the same position.
 * Typed counts are checked and read against the same upper limit, maxCount.
 */
#include "cash_denominations.h"

#include "utils/strict_number.h"
#include "utils/text_tables.h"

namespace CashDenominations {

const std::array<CashDenomination, count> &all()
{
    // The second Decimal argument is the number of decimal places, so Decimal(5, 2) is 0.05. The
    // member pointers tie each value to its field in both the request and the loaded information.
    static const std::array<CashDenomination, count> table{{
        {Decimal(5, 2), "fiveCent", &CashDeclarationReq::fiveCent, &CashDeclarationInfoDTO::fiveCent, 0, 0},
        {Decimal(1, 1), "tenCent", &CashDeclarationReq::tenCent, &CashDeclarationInfoDTO::tenCent, 1, 0},
        {Decimal(2, 1), "twentyCent", &CashDeclarationReq::twentyCent, &CashDeclarationInfoDTO::twentyCent, 2, 0},
        {Decimal(5, 1), "fiftyCent", &CashDeclarationReq::fiftyCent, &CashDeclarationInfoDTO::fiftyCent, 3, 0},
        {Decimal(1, 0), "oneDollar", &CashDeclarationReq::oneDollar, &CashDeclarationInfoDTO::oneDollar, 0, 1},
        {Decimal(2, 0), "twoDollar", &CashDeclarationReq::twoDollar, &CashDeclarationInfoDTO::twoDollar, 1, 1},
        {Decimal(5, 0), "fiveDollar", &CashDeclarationReq::fiveDollar, &CashDeclarationInfoDTO::fiveDollar, 2, 1},
        {Decimal(10, 0), "tenDollar", &CashDeclarationReq::tenDollar, &CashDeclarationInfoDTO::tenDollar, 3, 1},
        {Decimal(20, 0), "twentyDollar", &CashDeclarationReq::twentyDollar, &CashDeclarationInfoDTO::twentyDollar, 0, 2},
        {Decimal(50, 0), "fiftyDollar", &CashDeclarationReq::fiftyDollar, &CashDeclarationInfoDTO::fiftyDollar, 1, 2},
        {Decimal(100, 0), "hundredDollar", &CashDeclarationReq::hundredDollar, &CashDeclarationInfoDTO::hundredDollar, 2, 2},
    }};
    return table;
}

qint64 countOf(const QString &text)
{
    const std::optional<qint64> count = StrictNumber::readInteger(text);
    // Text that is no integer, or one above maxCount, counts as 0; maxCount itself is still taken.
    return count && *count <= maxCount ? *count : 0;
}

bool countAccepted(const QString &text)
{
    // Lets a field be cleared while typing.
    if (text.isEmpty())
        return true;
    const std::optional<qint64> count = StrictNumber::readInteger(text);
    return count && *count <= maxCount;
}

QString countRefusal()
{
    return Texts::lookupPositional(QStringLiteral("input_number_max_limit"), {QString::number(maxCount)});
}

Decimal total(const std::array<qint64, count> &counts)
{
    Decimal sum(0, 2);
    // Three of the first entry and two of the ninth give 3 × 0.05 + 2 × 20 = 40.15.
    for (int i = 0; i < count; ++i)
        sum += all()[i].value * Decimal(counts[i]);
    return sum;
}

Decimal amountOf(const std::optional<JsonNumber> &number)
{
    // An absent number becomes zero.
    return number ? Decimal::fromDouble(number->toDouble()) : Decimal(0, 2);
}

} // namespace CashDenominations
