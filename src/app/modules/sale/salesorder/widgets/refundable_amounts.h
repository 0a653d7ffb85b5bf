#pragma once

#include "data/basic/settlement_brief.h"
#include "data/business/ar_pay_activity_brief.h"
#include "data/business/sales_order_dto.h"

#include <QHash>
#include <QList>

#include <optional>

// What a line of a paid order may give back: its bill amount less its own
// discount, its share of the order's discounts and its share of the coupon
// paid on the order. Everything works on the lines in memory.
namespace RefundableAmounts {

// The coupon payment among the order's payments: the first one whose method
// is the coupon method (linkToDevice 8). None when the order has no payment
// or there is no coupon method; an empty activity when none was paid so.
std::optional<ArPayActivityBrief> findCouponPayment(const QList<ArPayActivityBrief> &payments,
                                                    const QList<SettlementBrief> &methods);

// orderSubID -> that line's share of `amount`, negative for a positive
// amount. Shared over the lines that are not void, by their bill amounts;
// the last of them takes the rounding remainder. Nothing is shared when the
// amount is 0 or the lines' bill amounts add up to 0.
QHash<qint64, double> shareDeductAmount(const SalesOrderMainDTO &order, double amount);

// The per-line step: `share` is the (non-negative) coupon share of the line.
void calcRefundablePriceByDeductAmount(SalesOrderItemDTO &line, double share);

// Every line of the order, with the coupon payment's amount shared over them.
void calRefundableAmount(SalesOrderMainDTO &order, double couponPayAmount);

// Quantity that may still be refunded on this line.
double refundableQuantity(const SalesOrderItemDTO &line);

// The line's refundable amount, in cents, shared by its first `units` (all
// of it for every unit).
double amountUpTo(const SalesOrderItemDTO &line, double units, double lineRefundableAmount);

// The amount, in cents, of refunding `quantity` units after the units the
// line returned before: the step of amountUpTo from before to after this
// refund. Refunds in any parts add up to at most the line's amount; taking
// its last units gives what is left of it.
double refundAmountFor(const SalesOrderItemDTO &line, double quantity, double lineRefundableAmount);

// Whether refunding the entered quantities, with what the lines returned
// before, gives back more than the order was paid. `wholeAmounts` (orderSubID
// -> the line's whole refundable amount) prices the earlier returns as they
// were given; a line without one takes its refundable price.
bool exceedsPaid(const SalesOrderMainDTO &order, const QHash<qint64, double> &wholeAmounts = {});

} // namespace RefundableAmounts
