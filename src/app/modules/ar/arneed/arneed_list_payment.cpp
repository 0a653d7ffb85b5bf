/*
 * Takes the selected receivable bill through payment. A press checks the permission, reads the
 * bill afresh, fills the shared payment and order view models and hands over to the payment
 * screen. That screen gets two callbacks: one books the payment against the bill, the other clears
 * the order and refreshes the list and the detail. The view models outlive a single payment, so
 * leftovers such as coupons and the request id are reset on the way. The controller can be
 * destroyed during a wait, which is why a QPointer to it is tested after the awaits.
 */
#include "arneed_list_controller.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/save_guard.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/pay_con_data_service.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/ar/ar_payment_handover.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <cmath>
#include <exception>

namespace {
namespace arneed_payment {

// A payment of a receivable bill.
constexpr qint64 s_payBillBuzType = 6;

// A missing amount counts as zero. Sums are made in Decimal so that binary rounding of the doubles
// does not build up.
Decimal amountOf(const std::optional<JsonNumber> &value)
{
    return Decimal::fromDouble(JsonNumbers::orZero(value));
}

} // namespace arneed_payment
} // namespace

using namespace arneed_payment;

QCoro::Task<> ArNeedListController::pressPayment()
{
    // The guard lives in the coroutine's frame, so it covers the permission test and the whole
    // hand-over. A press that arrives meanwhile finds the flag taken and does nothing.
    SaveGuard running(m_paymentRunning);
    if (!running)
        co_return;
    QPointer<ArNeedListController> self(this);
    const bool granted = co_await checkPermission(QStringLiteral("Pos_CheckOut"));
    if (!self || !granted)
        co_return;
    co_await onPayment(state.currentNeed.value());
}

// The bill given serves only to find the current one. Everything after the reload uses the fresh
// copy, since the row on screen may be out of date, for instance already paid at another till.
QCoro::Task<> ArNeedListController::onPayment(ArNeedBillDTO given)
{
    QPointer<ArNeedListController> self(this);
    ApiResponse<ArNeedBillDTO> reloaded;
    // An exception becomes a failed response, so that service errors and refusals share the one
    // message path below.
    try {
        ArNeedIdSet ids;
        ids.needBillId = given.needBillID.value_or(0);
        ids.clientNeedBillID = given.clientNeedBillID;
        ArNeedBillService bills;
        reloaded = co_await bills.getOneByID(ids, state.isFromCloud.value());
    } catch (const std::exception &error) {
        reloaded = ApiResponse<ArNeedBillDTO>::failure(error);
    }
    if (!self)
        co_return;
    // Without the bill as it stands now nothing can be paid.
    if (!reloaded.hasSuccessData()) {
        // A successful answer without data means that the bill was not found and gets its own
        // text; otherwise the response's message is shown.
        const QString failure =
            reloaded.isSuccess() ? Texts::lookup(QStringLiteral("data_not_exist")) : reloaded.message;
        co_await showMessage(failure);
        co_return;
    }
    const ArNeedBillDTO bill = *reloaded.data;
    if (bill.isPaid()) {
        co_await showMessage(Texts::lookup(QStringLiteral("order_has_paid")));
        co_return;
    }
    orderViewModel->orderCode = bill.referMainCode;
    paymentStarted = true;
    const QString documentKey = bill.clientNeedBillID.value_or(QString());
    const bool prepared = co_await initPaymentModel(documentKey, bill);
    if (!self || !prepared)
        co_return;
    // The hand-over receives the view model by reference, so this shared pointer keeps it alive
    // until the awaited call ends.
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    // Locals, not temporaries of the awaited call (see initPaymentModel).
    Navigator *nav = currentNavigator();
    const QPointer<QObject> owner(this);
    // The bill is captured by value: the payment is booked on the bill that was prepared, even if
    // another row is selected before the cashier confirms.
    ArPaymentHandover::Confirm confirm = [self, bill](SalesPaymentBillReq request) {
        return self->doPaymentOrder(std::move(request), bill);
    };
    ArPaymentHandover::After after = [self]() { return self->afterPayment(); };
    const bool opened = co_await ArPaymentHandover::open(nav, *payment, documentKey, owner, confirm, after);
    if (!opened)
        logE(QStringLiteral("no navigator for the payment of a receivable bill"));
}

// Fills the payment view model in a fixed order: methods and conditions, then customer and
// coupons, and initPaymentInfo last. Without a customer the coupons are skipped and the e-mail
// stays empty, but the preparation goes on.
QCoro::Task<bool> ArNeedListController::initPaymentModel(QString clientNeedBillID, ArNeedBillDTO bill)
{
    QPointer<ArNeedListController> self(this);
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    const std::shared_ptr<OrderViewModel> order = orderViewModel;
    const std::optional<QList<SettlementBrief>> methods = co_await fetchPaymentMethod(bill);
    if (!self)
        co_return false;
    const std::optional<QList<PayConBrief>> conditions = co_await fetchPayCons();
    if (!self)
        co_return false;
    order->cusCode = bill.cusCode.value_or(QString());
    // A coupon step left by an earlier hand-over must not reach this one.
    payment->validCoupon.reset();
    payment->paymentStep = PaymentStepEnum::confirm;
    const std::optional<QString> wantedCode = bill.cusCode;
    const std::optional<QString> wantedClient = bill.clientCusID;
    const std::optional<CustomerBrief> customer = co_await ArPaymentHandover::findCustomer(wantedCode, wantedClient);
    if (!self)
        co_return false;
    // Coupons are looked up only for a customer with a member code and a bill above zero, so a
    // bill of 0 or -80 skips them.
    if (customer && !customer->memberCode.value_or(QString()).isEmpty()
        && NumberCompare::greaterThan(JsonNumbers::orZero(bill.billAmount), 0.0)) {
        order->clientCusID = customer->clientCusID.value_or(QString());
        co_await fetchValidCouponInfo(customer->customerId.value_or(QString()), bill);
        if (!self)
            co_return false;
    }
    payment->paymentFrom = PaymentFromEnum::arNeedPage;
    // Every argument is a local first: temporaries made inside the awaited
    // call's argument list do not survive its suspension here.
    const double billAmount = JsonNumbers::orZero(bill.billAmount);
    // A fetch without a result falls back to the list already in the view model. An empty list is
    // a result and replaces it.
    const QList<SettlementBrief> offered = methods.value_or(payment->settlementList);
    const QList<PayConBrief> payCons = conditions.value_or(payment->payConList);
    // The sign goes into the refund flag and the amounts are passed without it. A bill of -80 with
    // -30 paid gives refund true, sales 80 and paid 30.
    const bool refund = NumberCompare::lessThan(billAmount, 0.0);
    const int paymentType = bill.creditNotes ? 6 : 0;
    const QString clientCusID = state.clientCusID.value();
    const double paid = std::abs(JsonNumbers::orZero(bill.ePayAmount));
    const double sales = std::abs(billAmount);
    const QString cusCode = bill.cusCode.value_or(QString());
    const QString email = customer ? customer->email.value_or(QString()) : QString();
    const QString cusName = state.currentNeed.value().cusName.value_or(QString());
    // Customer code C12 gives "C12-payinvoice".
    const QString entityCode = cusCode + QStringLiteral("-payinvoice");
    PaymentInfoOptions options;
    options.isFromCloud = state.isFromCloud.value();
    co_await payment->initPaymentInfo(offered, payCons, refund, paymentType, clientCusID, paid, sales,
                                      clientNeedBillID, cusCode, email, cusName, entityCode, options);
    // False if the controller went away during the last wait, so that the caller does not touch
    // it.
    co_return bool(self);
}

QCoro::Task<std::optional<QList<SettlementBrief>>>
ArNeedListController::fetchPaymentMethod(ArNeedBillDTO bill)
{
    co_return co_await ArPaymentHandover::fetchPaymentMethods(bill.creditNotes, showMessage);
}

QCoro::Task<std::optional<QList<PayConBrief>>> ArNeedListController::fetchPayCons()
{
    co_return co_await ArPaymentHandover::fetchPayConditions(showMessage);
}

// Leaves the view model without a coupon and at the confirm step unless the lookup changes that. A
// customer id that is empty or "0", or a bill without its lines, sends no request.
QCoro::Task<> ArNeedListController::fetchValidCouponInfo(QString customerId, ArNeedBillDTO bill)
{
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    payment->validCoupon.reset();
    payment->paymentStep = PaymentStepEnum::confirm;
    if (customerId.isEmpty() || customerId == u"0")
        co_return;
    if (!bill.items)
        co_return;
    QPointer<ArNeedListController> self(this);
    // The total asked for is the bill less what is paid plus the order discount: 100 billed, 30
    // paid and a discount of 5 give 75.
    CouponValidReq request;
    request.branchId = configXService().branchID;
    request.customerId = customerId;
    request.orderNo = bill.needBillCode;
    // Cents are cut from the decimal value: 19.99 is asked as 1999.
    request.totalAmount =
        (amountOf(bill.billAmount) - amountOf(bill.ePayAmount) + amountOf(bill.orderDiscount)).toDouble();
    request.prePayTime = Clock::instance().nowLocal();
    QList<CouponValidMenuItemReq> lines;
    for (const ArNeedBillItemDTO &line : *bill.items) {
        CouponValidMenuItemReq item;
        item.itemCode = line.materialCode;
        item.itemNumber = line.quantity;
        item.amount = JsonNumbers::orZero(line.fAmount);
        lines.append(item);
    }
    request.orderMenuList = lines;
    // An empty text means there is nothing to report. A failure is shown but not returned, so the
    // payment continues without being stopped by it.
    const QString failure = co_await ArPaymentHandover::fetchValidCoupons(payment, customerId, request, true);
    if (self && !failure.isEmpty())
        co_await showMessage(failure);
}

// Books the payment on the given bill. The request's payment is copied, and its bill code,
// operator and business type are overwritten here, whatever the payment screen filled in.
QCoro::Task<ApiResponse<CommonActionResult>>
ArNeedListController::doPaymentOrder(SalesPaymentBillReq request, ArNeedBillDTO bill)
{
    if (!request.paymentReq)
        co_return ApiResponse<CommonActionResult>::failure(QStringLiteral("The payment has no bill."));
    PaymentBillReq payment = *request.paymentReq;
    payment.needBillCode = bill.needBillCode;
    payment.operateUserCode = infraOptions().authSettings.userCode;
    payment.buzType = s_payBillBuzType;
    ApiResponse<CommonActionResult> booked;
    try {
        ArNeedBillService bills;
        booked = co_await bills.addNeedPayment(payment, state.isFromCloud.value(), 1);
    } catch (const std::exception &error) {
        booked = ApiResponse<CommonActionResult>::failure(error);
    }
    // Only the code and the message are passed on; other content of the booking's answer stays
    // here.
    ApiResponse<CommonActionResult> answer;
    answer.code = booked.code;
    answer.message = booked.message;
    co_return answer;
}

QCoro::Task<> ArNeedListController::afterPayment()
{
    QPointer<ArNeedListController> self(this);
    paymentViewModel->paymentRequestID.reset();
    // Copied before clearOrder, so the bill to reload is known whatever the clearing does to the
    // selection.
    const ArNeedBillDTO paid = state.currentNeed.value();
    co_await clearOrder();
    if (!self)
        co_return;
    // Started on its own, so the payment screen does not wait for the reload. The lambda captures
    // nothing and takes its values as parameters: these are kept in the coroutine's frame, whereas
    // captures would vanish with the temporary lambda at the first suspension.
    GuardedZone::start([](QPointer<ArNeedListController> controller, ArNeedBillDTO bill) -> QCoro::Task<> {
        if (controller)
            co_await controller->fetchArNeedListData();
        // The detail shows the bill as the payment left it, unless the
        // cashier has opened another meanwhile.
        const std::optional<QString> shown = controller ? controller->state.currentNeed.value().clientNeedBillID
                                                        : std::nullopt;
        // The detail is reloaded only if the same bill is still selected after the list has come
        // back. A bill with an empty client id is not reloaded, as it could not be told from no
        // selection.
        if (controller && shown && !shown->isEmpty() && shown == bill.clientNeedBillID)
            (void)co_await controller->fetchOneArNeed(std::move(bill));
    }(self, paid));
}
