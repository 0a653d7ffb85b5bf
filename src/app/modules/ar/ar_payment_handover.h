#pragma once

#include "common/api_response.h"
#include "data/basic/customer_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/business/sales_payment_bill_req.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/loyalty/coupon_valid_req.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Navigator;
class OrderViewModel;
class PaymentViewModel;

// The receivable screens' way to the payment screen: one request id per
// document paid, kept across retries, so that a retried confirmation is
// booked once; the two callbacks do nothing once the opener is gone.
namespace ArPaymentHandover {

// The process's payment and order view models, registered here when none
// is yet, so that the payment screen works on what the opener filled.
std::shared_ptr<PaymentViewModel> sharedPaymentModel();
std::shared_ptr<OrderViewModel> sharedOrderModel();
// The given navigator, else the cashier window's.
Navigator *navigatorOr(Navigator *given);

// A method linked to the deposit device.
inline constexpr qint64 depositLink = 7;

using ShowMessage = std::function<QCoro::Task<>(QString)>;
// The methods a receivable is paid with, in their order: not stopped, not
// the deposit and not the outstanding tender, and without the credit-note
// tender when asked. Unreadable: "fetch error:" and the answer's text shown,
// and nothing.
QCoro::Task<std::optional<QList<SettlementBrief>>> fetchPaymentMethods(bool withoutCreditNotes,
                                                                       ShowMessage showMessage);

// The pay conditions; unreadable: "data_not_exist", "." and the answer's
// text shown, and nothing.
QCoro::Task<std::optional<QList<PayConBrief>>> fetchPayConditions(ShowMessage showMessage);
// The customer of that code (else that client id); nothing when none is
// found or it cannot be read (logged): the payment goes on without it.
QCoro::Task<std::optional<CustomerBrief>> findCustomer(std::optional<QString> cusCode,
                                                       std::optional<QString> clientCusID);

// The customer's valid coupons for the request, kept on the payment; with
// couponStep and any coupon the payment starts at its coupon step. Empty
// on success, else the failure's text (not shown here).
QCoro::Task<QString> fetchValidCoupons(std::shared_ptr<PaymentViewModel> payment, QString customerId,
                                       CouponValidReq request, bool couponStep);

using Confirm = std::function<QCoro::Task<ApiResponse<CommonActionResult>>(SalesPaymentBillReq)>;
using After = std::function<QCoro::Task<>()>;

// Keeps the payment's request id for documentKey (made when the payment
// holds none for it), then opens "/couponpayment" when the payment's step is the coupon one, else
// "/payment", and completes when that route has closed. False without a
// navigator.
QCoro::Task<bool> open(Navigator *navigator, PaymentViewModel &payment, QString documentKey,
                       QPointer<QObject> owner, Confirm confirm, After after);

} // namespace ArPaymentHandover
