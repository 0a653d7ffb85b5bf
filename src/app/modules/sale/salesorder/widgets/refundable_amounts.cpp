#include "refundable_amounts.h"

#include "utils/number_extensions.h"

#include <algorithm>
#include <cmath>

namespace RefundableAmounts {

namespace {

double orZero(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

double taxFactor(const SalesOrderItemDTO &line)
{
    return orZero(line.gstRate) / 100 + 1;
}

} // namespace

std::optional<ArPayActivityBrief> findCouponPayment(const QList<ArPayActivityBrief> &payments,
                                                    const QList<SettlementBrief> &methods)
{
    if (payments.isEmpty())
        return std::nullopt;
    const auto coupon = std::find_if(methods.begin(), methods.end(), [](const SettlementBrief &method) {
        return method.linkToDevice == 8;
    });
    if (coupon == methods.end())
        return std::nullopt;
    const QString code = coupon->ssCode.value_or(QString()).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    for (const ArPayActivityBrief &payment : payments)
        if (payment.ssCode.value_or(QString()).trimmed() == code)
            return payment;
    return ArPayActivityBrief();
}

QHash<qint64, double> shareDeductAmount(const SalesOrderMainDTO &order, double amount)
{
    QHash<qint64, double> shares;
    if (amount == 0)
        return shares;
    const QList<SalesOrderItemDTO> lines = order.items.value_or(QList<SalesOrderItemDTO>());
    // A void line was not paid for: it takes no share, and the divisor is
    // what the paid lines were billed, not the order's total.
    Decimal billed;
    qsizetype last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).voidFlag)
            continue;
        billed += BrannixNum::toDigitDecimal(orZero(lines.at(i).billAmount));
        last = i;
    }
    const double divisor = billed.toDouble();
    if (last < 0 || consideredAsZero(divisor))
        return shares;
    double shared = 0;
    for (qsizetype i = 0; i < last; ++i) {
        const SalesOrderItemDTO &line = lines.at(i);
        if (line.voidFlag)
            continue;
        const double share = -NumberRounding::toMoney(amount * orZero(line.billAmount) / divisor);
        shared += share;
        shares.insert(line.orderSubID.value_or(0), share);
    }
    shares.insert(lines.at(last).orderSubID.value_or(0), NumberRounding::toMoney(-amount - shared));
    return shares;
}

void calcRefundablePriceByDeductAmount(SalesOrderItemDTO &line, double share)
{
    const double factor = taxFactor(line);
    const double primePrice =
        NumberRounding::toPrice(BrannixNum::toDigitDecimal(orZero(line.billPrice)) / BrannixNum::toDigitDecimal(factor));
    line.primePrice = primePrice;
    line.primeAmount = NumberRounding::toMoney(
        (BrannixNum::toDigitDecimal(orZero(line.quantity)) * BrannixNum::toDigitDecimal(primePrice)).toDouble());
    const double billAmount = orZero(line.billAmount);
    const double refundable = billAmount - share - orZero(line.deductAmount) - orZero(line.sharedDiscountAmt);
    line.refundableAmount = refundable;
    if (refundable == billAmount) {
        line.refundablePrice = orZero(line.billPrice);
        return;
    }
    const double net = refundable / factor;
    line.gstAmount = NumberRounding::toMoney(
        (BrannixNum::toDigitDecimal(refundable) - BrannixNum::toDigitDecimal(net)).toDouble());
    const double quantity = orZero(line.quantity);
    line.refundablePrice = consideredAsZero(quantity) ? 0.0 : NumberRounding::toPrice(refundable / quantity);
}

void calRefundableAmount(SalesOrderMainDTO &order, double couponPayAmount)
{
    const QHash<qint64, double> shares = shareDeductAmount(order, couponPayAmount);
    if (!order.items)
        return;
    for (SalesOrderItemDTO &line : *order.items)
        calcRefundablePriceByDeductAmount(line, std::abs(shares.value(line.orderSubID.value_or(0), 0.0)));
}

double refundableQuantity(const SalesOrderItemDTO &line)
{
    return orZero(line.quantity) - orZero(line.eReturnStockQuantity);
}

double amountUpTo(const SalesOrderItemDTO &line, double units, double lineRefundableAmount)
{
    const double whole = orZero(line.quantity);
    const Decimal amount = BrannixNum::toDigitDecimal(NumberRounding::toMoney(lineRefundableAmount));
    if (consideredAsZero(whole - units))
        return amount.toDouble();
    if (consideredAsZero(whole))
        return 0;
    return NumberRounding::toMoney(amount * BrannixNum::toDigitDecimal(units) / BrannixNum::toDigitDecimal(whole));
}

double refundAmountFor(const SalesOrderItemDTO &line, double quantity, double lineRefundableAmount)
{
    if (consideredAsZero(orZero(line.quantity)))
        return 0;
    // A refund gives the step from the units returned before to those after
    // it, so refunds in any parts add up to the line's amount and never
    // beyond it.
    const double returned = orZero(line.eReturnStockQuantity);
    return (BrannixNum::toDigitDecimal(amountUpTo(line, returned + quantity, lineRefundableAmount)) -
            BrannixNum::toDigitDecimal(amountUpTo(line, returned, lineRefundableAmount)))
        .toDouble();
}

bool exceedsPaid(const SalesOrderMainDTO &order, const QHash<qint64, double> &wholeAmounts)
{
    Decimal refunded;
    for (const SalesOrderItemDTO &line : order.items.value_or(QList<SalesOrderItemDTO>())) {
        if (line.voidFlag)
            continue;
        if (line.refundQuantity.value_or(0) > 0)
            refunded += BrannixNum::toDigitDecimal(NumberRounding::toMoney(line.refundableAmount.value_or(0)));
        const double returned = orZero(line.eReturnStockQuantity);
        const auto whole = wholeAmounts.find(line.orderSubID.value_or(0));
        // What the earlier refunds gave, as refundAmountFor gave it.
        const double before = whole != wholeAmounts.end()
                                  ? amountUpTo(line, returned, *whole)
                                  : NumberRounding::toMoney(line.refundablePrice.value_or(0) * returned);
        refunded += BrannixNum::toDigitDecimal(before);
    }
    return NumberCompare::greaterThan(refunded.toDouble(), order.realPayAmount().toDouble());
}

} // namespace RefundableAmounts
