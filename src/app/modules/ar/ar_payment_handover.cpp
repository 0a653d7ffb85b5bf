/*
 * Prepares and opens the payment screen for receivable documents. The fetch functions gather
 * payment methods, conditions, the customer and coupons, and turn exceptions into a logged, shown
 * or returned outcome instead of letting them escape. The caller fills the shared payment model
 * with these, then open picks the route from the model's step and passes on the caller's
 * callbacks, wrapped in a check that their owner is still alive.
 */
#include "ar_payment_handover.h"

#include "common/service_locator.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "common/logging/log_util.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/customer_data_service.h"
#include "global_widgets/loading/app_loading.h"
#include "dataservices/pay_con_data_service.h"
#include "dataservices/settlement_data_service.h"
#include "utils/text_tables.h"
#include "routes/app_routes.h"

#include <exception>

namespace {
namespace ar_handover {

// Everything is taken by value, so the coroutine's frame owns its copies and stays valid after the
// lambda that started it has returned. A vanished owner yields a failure answer, because the
// payment screen still waits for a result.
QCoro::Task<ApiResponse<CommonActionResult>> guardedConfirm(QPointer<QObject> owner,
                                                            ArPaymentHandover::Confirm confirm,
                                                            SalesPaymentBillReq request)
{
    if (!owner)
        co_return ApiResponse<CommonActionResult>::failure(QStringLiteral("The screen was closed."));
    co_return co_await confirm(std::move(request));
}

// The same check for the step after payment; here nobody needs an answer, so a vanished owner just
// ends the task.
QCoro::Task<> guardedAfter(QPointer<QObject> owner, ArPaymentHandover::After after)
{
    if (owner)
        co_await after();
}

} // namespace ar_handover
} // namespace

namespace ArPaymentHandover {

// Looks up before it registers: replacing a model already in use would leave its holders and the
// payment screen working on different objects.
std::shared_ptr<PaymentViewModel> sharedPaymentModel()
{
    if (std::shared_ptr<PaymentViewModel> found = ServiceLocator::find<PaymentViewModel>())
        return found;
    return ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
}

std::shared_ptr<OrderViewModel> sharedOrderModel()
{
    if (std::shared_ptr<OrderViewModel> found = ServiceLocator::find<OrderViewModel>())
        return found;
    return ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
}

// Null when neither a navigator is given nor a primary window exists, so callers must check the
// result.
Navigator *navigatorOr(Navigator *given)
{
    if (given)
        return given;
    MainWindow *window = MainWindow::primary();
    return window ? window->navigator() : nullptr;
}

QCoro::Task<std::optional<QList<SettlementBrief>>> fetchPaymentMethods(bool withoutCreditNotes,
                                                                       ShowMessage showMessage)
{
    constexpr qint64 outstandingKind = 6;
    constexpr qint64 creditNoteKind = 8;
    ApiResponse<QList<SettlementBrief>> listed;
    try {
        SettlementDataService settlements;
        listed = co_await settlements.queryListAsync();
    } catch (const std::exception &error) {
        // The failure is only stored here, since co_await is not allowed inside a catch block; the
        // message is shown below, on the same path as a refused answer.
        listed = ApiResponse<QList<SettlementBrief>>::failure(error);
    }
    if (!listed.hasSuccessData()) {
        co_await showMessage(QStringLiteral("fetch error:") + listed.message);
        co_return std::nullopt;
    }
    QList<SettlementBrief> offered;
    for (const SettlementBrief &method : *listed.data) {
        // A method without a kind counts as 0, which matches neither excluded kind, so it stays on
        // offer unless it is stopped or linked to the deposit.
        const qint64 kind = method.kind.value_or(0);
        if (method.stopFlag || method.linkToDevice.value_or(0) == depositLink || kind == outstandingKind
            || (withoutCreditNotes && kind == creditNoteKind))
            continue;
        offered.append(method);
    }
    co_return offered;
}

QCoro::Task<std::optional<QList<PayConBrief>>> fetchPayConditions(ShowMessage showMessage)
{
    ApiResponse<QList<PayConBrief>> listed;
    try {
        PayConDataService conditions;
        listed = co_await conditions.queryListAsync();
    } catch (const std::exception &error) {
        listed = ApiResponse<QList<PayConBrief>>::failure(error);
    }
    if (!listed.hasSuccessData()) {
        co_await showMessage(Texts::lookup(QStringLiteral("data_not_exist")) + QLatin1Char('.') + listed.message);
        co_return std::nullopt;
    }
    co_return *listed.data;
}

// Both keys go into one query. A refused answer ends as nothing without a log line; only an
// exception is logged.
QCoro::Task<std::optional<CustomerBrief>> findCustomer(std::optional<QString> cusCode,
                                                       std::optional<QString> clientCusID)
{
    try {
        CustomerUniqueQuery query;
        query.cusCode = cusCode;
        query.clientCusID = clientCusID;
        CustomerDataService customers;
        const ApiResponse<CustomerBrief> found = co_await customers.queryUniqueCustomer(query);
        if (found.hasSuccessData())
            co_return *found.data;
    } catch (const std::exception &error) {
        logE(QStringLiteral("the customer of a receivable unreadable"), error);
    }
    co_return std::nullopt;
}

// On failure the payment keeps whatever coupons and step it had. The step is only moved to coupon
// here and never back, so a caller reusing the shared model has to reset it beforehand.
QCoro::Task<QString> fetchValidCoupons(std::shared_ptr<PaymentViewModel> payment, QString customerId,
                                       CouponValidReq request, bool couponStep)
{
    QString failure;
    AppLoading::show();
    try {
        LoyaltyDataService loyalty;
        const ApiResponse<ValidCouponDTO> answer =
            co_await loyalty.getValidPreferential(LoyaltyPaths::validPreferential(customerId), request);
        if (answer.hasSuccessData()) {
            payment->validCoupon = answer.data;
            // An answer with an empty coupon list is still stored, but the payment does not start
            // at the coupon step.
            if (couponStep && answer.data->couponList && !answer.data->couponList->isEmpty())
                payment->paymentStep = PaymentStepEnum::coupon;
        } else {
            failure = answer.message;
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Reached on success, refusal and exception alike, because the catch above does not return;
    // otherwise the loading overlay would stay up.
    AppLoading::dismiss();
    co_return failure;
}

// The payment is passed by reference and read only before the first suspension; callers must keep
// it alive until then. The callbacks are copied into the arguments, so they do not depend on this
// frame.
QCoro::Task<bool> open(Navigator *navigator, PaymentViewModel &payment, QString documentKey,
                       QPointer<QObject> owner, Confirm confirm, After after)
{
    if (!navigator)
        co_return false;
    payment.ensureRequestId(documentKey);
    PaymentArgs arguments;
    arguments.onPaymentConfirm = [owner, confirm](SalesPaymentBillReq request) {
        return ar_handover::guardedConfirm(owner, confirm, std::move(request));
    };
    arguments.onAfterPayment = [owner, after]() { return ar_handover::guardedAfter(owner, after); };
    // The step must be settled before this call: it alone decides the route, and the result of the
    // closed route is dropped.
    if (payment.paymentStep == PaymentStepEnum::coupon)
        (void)co_await navigator->push(AppRoutes::couponpayment, std::move(arguments));
    else
        (void)co_await navigator->push(AppRoutes::payment, std::move(arguments));
    co_return true;
}

} // namespace ArPaymentHandover
