#include "cash_denominations.h"

namespace CashDenominations {

const std::array<CashDenomination, count> &all()
{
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
    // Nine digits keep a count × 100 far inside the decimal's range.
    if (text.isEmpty() || text.size() > 9)
        return 0;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

Decimal total(const std::array<qint64, count> &counts)
{
    Decimal sum(0, 2);
    for (int i = 0; i < count; ++i)
        sum += all()[i].value * Decimal(counts[i]);
    return sum;
}

Decimal amountOf(const std::optional<JsonNumber> &number)
{
    return number ? Decimal::fromDouble(number->toDouble()) : Decimal(0, 2);
}

} // namespace CashDenominations
