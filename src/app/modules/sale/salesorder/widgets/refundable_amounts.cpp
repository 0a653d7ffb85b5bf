#include "refundable_amounts.h"

#include "data/model/sales/amount_sharing.h"
#include "utils/number_extensions.h"

#include <algorithm>
#include <cmath>

namespace RefundableAmounts {

namespace {

double orZero(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

Decimal decimalOf(const std::optional<JsonNumber> &value)
{
    return BrannixNum::toDigitDecimal(orZero(value));
}

double taxFactor(const SalesOrderItemDTO &line)
{
    return orZero(line.gstRate) / 100 + 1;
}

// What the line was sold for: its bill amount less its own and the order's
// discounts, never below 0.
Decimal soldFor(const SalesOrderItemDTO &line)
{
    const Decimal net = decimalOf(line.billAmount) - decimalOf(line.deductAmount) - decimalOf(line.sharedDiscountAmt);
    return std::max(net, Decimal());
}

// A positive amount over the weights, each share but the last in cents and
// the last the rest. Where a share would pass what its line was sold for,
// the line keeps what it was sold for and the rest goes over the other lines
// in the same proportions, so no line is refunded less than nothing.
QList<Decimal> shareWithinSold(const Decimal &total, const QList<Decimal> &weights, const QList<Decimal> &sold)
{
    QList<Decimal> shares = shareMoneyAmount(total, weights, std::nullopt);
    const qsizetype count = weights.size();
    const auto capped = [&](qsizetype i) { return weights[i].sign() > 0; };
    bool fits = true;
    for (qsizetype i = 0; i < count; ++i)
        fits = fits && (!capped(i) || shares[i] <= sold[i]);
    if (total.sign() <= 0 || fits)
        return shares;

    // A line that takes more than it was sold for at the current rate keeps
    // only that; the rate of the others only grows, so each round is final.
    QList<bool> full(count, false);
    Decimal rest = total;
    for (bool more = true; more;) {
        more = false;
        Decimal base;
        for (qsizetype i = 0; i < count; ++i)
            if (!full[i])
                base += weights[i];
        if (base.sign() <= 0)
            break;
        const Decimal left = rest;
        for (qsizetype i = 0; i < count; ++i) {
            if (full[i] || !capped(i) || left * weights[i] <= sold[i] * base)
                continue;
            full[i] = true;
            rest -= sold[i];
            more = true;
        }
    }
    QList<Decimal> freeWeights;
    QList<Decimal> freeSold;
    bool allCapped = true;
    for (qsizetype i = 0; i < count; ++i) {
        if (full[i])
            continue;
        freeWeights.append(weights[i]);
        freeSold.append(sold[i]);
        allCapped = allCapped && capped(i);
    }
    // The caps only move a cent of rounding between the lines here.
    const QList<Decimal> freeShares =
        shareMoneyAmount(rest, freeWeights, allCapped ? std::optional(freeSold) : std::nullopt);
    qsizetype next = 0;
    for (qsizetype i = 0; i < count; ++i)
        shares[i] = full[i] ? sold[i] : freeShares[next++];
    // More than every line was sold for: the last takes the rest, as before.
    if (freeShares.isEmpty())
        shares[count - 1] += rest;
    return shares;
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
    QList<qint64> paid;
    QList<Decimal> billed;
    QList<Decimal> sold;
    Decimal base;
    for (const SalesOrderItemDTO &line : lines) {
        if (line.voidFlag)
            continue;
        paid.append(line.orderSubID.value_or(0));
        billed.append(decimalOf(line.billAmount));
        sold.append(soldFor(line));
        base += billed.last();
    }
    if (paid.isEmpty() || consideredAsZero(base.toDouble()))
        return shares;
    const QList<Decimal> parts = shareWithinSold(BrannixNum::toDigitDecimal(amount), billed, sold);
    for (qsizetype i = 0; i < paid.size(); ++i)
        shares.insert(paid[i], (-parts[i]).toDouble());
    return shares;
}

void calcRefundablePriceByDeductAmount(SalesOrderItemDTO &line, double share)
{
    const double factor = taxFactor(line);
    const double primePrice = NumberRounding::toPrice(decimalOf(line.billPrice) / BrannixNum::toDigitDecimal(factor));
    line.primePrice = primePrice;
    line.primeAmount =
        NumberRounding::toMoney((decimalOf(line.quantity) * BrannixNum::toDigitDecimal(primePrice)).toDouble());
    const Decimal billAmount = decimalOf(line.billAmount);
    const Decimal refundable = billAmount - BrannixNum::toDigitDecimal(share) - decimalOf(line.deductAmount) -
                               decimalOf(line.sharedDiscountAmt);
    line.refundableAmount = refundable.toDouble();
    if (refundable == billAmount) {
        line.refundablePrice = orZero(line.billPrice);
        return;
    }
    const double net = refundable.toDouble() / factor;
    line.gstAmount = NumberRounding::toMoney((refundable - BrannixNum::toDigitDecimal(net)).toDouble());
    const double quantity = orZero(line.quantity);
    line.refundablePrice =
        consideredAsZero(quantity) ? 0.0 : NumberRounding::toPrice(refundable / BrannixNum::toDigitDecimal(quantity));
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
                                  : NumberRounding::toMoney(
                                        (BrannixNum::toDigitDecimal(line.refundablePrice.value_or(0)) *
                                         BrannixNum::toDigitDecimal(returned))
                                            .toDouble());
        refunded += BrannixNum::toDigitDecimal(before);
    }
    return refunded > Decimal::fromDouble(order.realPayAmount().toDouble()).rounded(2);
}

} // namespace RefundableAmounts
