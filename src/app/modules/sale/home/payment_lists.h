#pragma once

#include "data/basic/pay_con_brief.h"
#include "data/basic/settlement_brief.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class PaymentViewModel;
class SalesDialogs;
class CouponValidReq;

// The payment methods and conditions a payment is prepared with, for every
// screen that opens the payment screen; a failed read is shown in `dialogs`.
namespace PaymentLists {
// The methods that are not stopped; nothing when they cannot be read.
QCoro::Task<std::optional<QList<SettlementBrief>>> fetchPaymentMethod(SalesDialogs &dialogs);
// Nothing when they cannot be read.
QCoro::Task<std::optional<QList<PayConBrief>>> fetchPayCons(SalesDialogs &dialogs);
// The member's valid coupons for `request` on the payment: with any, the
// payment starts at its coupon step. A failure's text is shown.
QCoro::Task<> fetchValidCoupons(SalesDialogs &dialogs, PaymentViewModel &payment, QString customerId,
                                CouponValidReq request);
} // namespace PaymentLists
