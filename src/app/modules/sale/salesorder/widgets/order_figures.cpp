/*
 * Turns the amounts of an order and its payments into the signed numbers and money text of the
 * detail panel. The functions keep no state; paymentText builds on paymentSign and isChange.
 */
#include "order_figures.h"

#include "utils/number_extensions.h"

namespace OrderFigures {

int panelSign(const SalesOrderMainDTO &order)
{
    return order.orderType.value_or(0) == 5 ? -1 : 1;
}

bool isChange(const ArPayActivityBrief &payment)
{
    return JsonNumbers::orZero(payment.paymentFlag) == 1;
}

int paymentSign(const ArPayActivityBrief &payment, const SalesOrderMainDTO &order)
{
    const bool refundOrder = order.orderType.value_or(0) == 5;
    // The two conditions cancel out: change on a sale and a plain payment on a refund order give
    // -1, change on a refund order gives 1.
    return isChange(payment) != refundOrder ? -1 : 1;
}

QString paymentText(const ArPayActivityBrief &payment, const SalesOrderMainDTO &order)
{
    // Added as Decimal and turned into a double last, so the sum itself picks up no binary
    // rounding.
    const Decimal amount = BrannixNum::toDigitDecimal(JsonNumbers::orZero(payment.payAmount))
                           + BrannixNum::toDigitDecimal(JsonNumbers::orZero(payment.cashOut));
    const QString text = NumberDisplay::toMoneyString(paymentSign(payment, order) * amount.toDouble());
    return isChange(payment) ? QStringLiteral("(%1)").arg(text) : text;
}

double discountSum(const SalesOrderMainDTO &order)
{
    return (BrannixNum::toDigitDecimal(JsonNumbers::orZero(order.totalDeductAmount))
            + BrannixNum::toDigitDecimal(JsonNumbers::orZero(order.orderDiscount))
            + BrannixNum::toDigitDecimal(JsonNumbers::orZero(order.promotionDiscount)))
        .toDouble();
}

} // namespace OrderFigures
