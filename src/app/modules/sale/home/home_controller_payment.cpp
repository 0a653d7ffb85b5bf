/*
 * Takes the current order from checkout to payment and on to the next order. showPayment runs the
 * chain: permission, order type, balanceOrder, initPaymentModel and then payOnRoute, whose
 * callbacks lead back to doPaymentOrder and afterPaymentOnRoute. orderModel and paymentModel are
 * the state these steps share. Changes to the order run under orderMutex, which is released before
 * the payment page opens. The remaining methods copy a chosen order into the current one, look for
 * unpaid orders, push business data and call the promotion calculation.
 */
#include "home_controller.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/save_guard.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/pay_con_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "dataservices/settlement_data_service.h"
#include "modules/sale/home/payment_lists.h"
#include "modules/sale/home/sales_dialogs.h"
#include "services/promotion_calculator/promotion_calculator_service.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <cmath>
#include <exception>

QCoro::Task<bool> HomeController::checkPaymentPermission()
{
    // The sign of the total picks the right: -20 asks for Pos_Refund, while 0 and 20 ask for
    // Pos_CheckOut.
    const bool refund = NumberCompare::lessThan(orderModel->totalOfSum.value(), 0.0);
    co_return co_await checkPermission(refund ? QStringLiteral("Pos_Refund") : QStringLiteral("Pos_CheckOut"));
}

QCoro::Task<bool> HomeController::balanceOrder()
{
    OrderViewModel &order = *orderModel;
    if (order.countVisibleLines() == 0)
        co_return false;
    // The reason is kept in a variable because a coroutine cannot co_await inside a catch handler.
    // A refused save and a thrown error thus share the message below.
    QString failure;
    try {
        // The overlay lives only as long as the try block, so it is gone before the failure
        // message appears.
        OverlayUp overlay(dialogs());
        const ApiResponse<SaveBillOperationResult> saved = co_await saveOrder(order, 0);
        if (saved.isSuccess() && saved.data) {
            // initPaymentModel passes this code on to the payment and coupon requests, so the save
            // must succeed before they are built.
            order.orderCode = saved.data->billNumberCode;
            co_return true;
        }
        failure = saved.message;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    co_await dialogs().message(SalesText(failure));
    co_return false;
}

// False means that a payment is already running, the right is missing or the order could not be
// saved. True says only that the order was saved: it is also returned when the payment page cannot
// be prepared or an error was shown.
QCoro::Task<bool> HomeController::showPayment()
{
    // Held until the method ends, including the time on the payment page, so a second call in the
    // meantime returns at once.
    SaveGuard running(m_paymentRunning);
    if (!running)
        co_return false;
    bool couponStep = false;
    QString failure;
    {
        // The lock ends with this block, before payOnRoute. The callback given to the payment page
        // leads to afterPayment, which takes orderMutex itself and could not get it while it is
        // still held here.
        AsyncMutex::Guard guard = co_await orderMutex.lock();
        const bool mayPay = co_await checkPaymentPermission();
        if (!mayPay)
            co_return false;
        OrderViewModel &order = *orderModel;
        // From the sign at every hand-over: an order that went negative and
        // back is a sale again.
        order.orderType = NumberCompare::lessThan(order.totalOfSum.value(), 0.0) ? 5 : 1;
        const bool balanced = co_await balanceOrder();
        if (!balanced) {
            restartScannerListener();
            co_return false;
        }
        try {
            state.searchText = QString();
            order.orderItemSelectedIndex = OrderViewModel::kNoSelection;
            const bool paymentReady = co_await initPaymentModel();
            if (!paymentReady) {
                restartScannerListener();
                co_return true;
            }
            // Read while the lock is still held; it decides both the route and whether a held
            // order is recalled afterwards.
            couponStep = paymentModel->paymentStep == PaymentStepEnum::coupon;
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    if (failure.isEmpty()) {
        try {
            (void)co_await payOnRoute(couponStep);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    if (!failure.isEmpty())
        co_await dialogs().message(SalesText(failure));
    restartScannerListener();
    co_return true;
}

QCoro::Task<bool> HomeController::payOnRoute(bool couponStep)
{
    Navigator *nav = navigator();
    if (!nav)
        co_return false;
    PaymentArgs arguments;
    // Both callbacks capture this controller, so it must outlive the page that calls them.
    arguments.onPaymentConfirm = [this](SalesPaymentBillReq request) { return doPaymentOrder(std::move(request)); };
    // Only a sale paid without the coupon step brings the held order back.
    arguments.onAfterPayment = [this, couponStep]() { return afterPaymentOnRoute(!couponStep); };
    if (couponStep)
        (void)co_await nav->push(AppRoutes::couponpayment, std::move(arguments));
    else
        (void)co_await nav->push(AppRoutes::payment, std::move(arguments));
    co_return true;
}

QCoro::Task<> HomeController::afterPaymentOnRoute(bool recall)
{
    co_await afterPayment();
    // Cleared so that the next payment does not carry the ID of the finished one. The recall comes
    // last, when afterPayment has let go of orderMutex and the new order is in place.
    paymentModel->paymentRequestID.reset();
    if (recall)
        co_await recallAutoHoldOrder();
}

// Fills paymentModel from the current order and returns false when the pay conditions could not be
// read. It expects the order to be saved already and orderMutex to be held by the caller, as in
// showPayment.
QCoro::Task<bool> HomeController::initPaymentModel()
{
    OrderViewModel &order = *orderModel;
    PaymentViewModel &payment = *paymentModel;
    const std::optional<QList<SettlementBrief>> methods = co_await fetchPaymentMethod();
    const std::optional<QList<PayConBrief>> conditions = co_await fetchPayCons();
    payment.validCoupon.reset();
    payment.paymentStep = PaymentStepEnum::confirm;
    const double total = order.totalOfSum.value();
    // Coupons are looked up only for a positive total; a refund or a zero total stays on the
    // confirm step set above.
    if (NumberCompare::greaterThan(total, 0.0))
        co_await fetchValidCouponInfo(order.customerId.value());
    payment.paymentFrom = PaymentFromEnum::homePage;
    // Only a refund of a sales order refers a card refund to that order; any
    // other order must not carry a reference left by an earlier one.
    if (order.referBillCode.value_or(QString()) != QLatin1String("1220"))
        payment.refundOrderNo.reset();
    const bool refund = NumberCompare::lessThan(total, 0.0);
    PaymentInfoOptions options;
    options.originalEntityCode = order.originalEntityCode;
    options.memberCode = order.memberCode.value();
    options.customerId = order.customerId.value();
    options.isFromOrderConsume = true;
    // The client's own order ID comes first, and the order code stands in when that ID is missing
    // or empty.
    const std::optional<QString> documentId =
        order.clientOrderMainID && !order.clientOrderMainID->isEmpty() ? order.clientOrderMainID : order.orderCode;
    // The amount is passed without its sign and the refund flag carries the direction: a total of
    // -35.5 becomes refund true with 35.5. Missing lists are passed as empty ones.
    co_await payment.initPaymentInfo(methods.value_or(QList<SettlementBrief>()),
                                     conditions.value_or(QList<PayConBrief>()), refund, 0,
                                     order.clientCusID.value(), 0, std::abs(total), documentId,
                                     order.cusCode.value(), order.email.value(), order.cusName.value(),
                                     order.orderCode, options);
    // Without pay conditions the payment screen cannot take the order.
    if (!conditions)
        co_return false;
    payment.payConList = *conditions;
    if (refund)
        payment.isRefund = true;
    co_return true;
}

QCoro::Task<> HomeController::fetchValidCouponInfo(QString customerId)
{
    PaymentViewModel &payment = *paymentModel;
    // Starting again from no coupon and the confirm step means that the early return below leaves
    // showPayment on the plain payment route.
    payment.validCoupon.reset();
    payment.paymentStep = PaymentStepEnum::confirm;
    // An ID of "0" counts as no customer, just like an empty one.
    if (customerId.isEmpty() || customerId == QStringLiteral("0"))
        co_return;
    const OrderViewModel &order = *orderModel;
    CouponValidReq request;
    request.branchId = loyaltyBranchId();
    request.customerId = customerId;
    request.orderNo = order.orderCode;
    request.totalAmount = std::abs(order.totalOfSum.value());
    request.prePayTime = Clock::instance().nowLocal();
    QList<CouponValidMenuItemReq> lines;
    // Uses the shown lines rather than the whole orderItemList; a line without an amount counts as
    // 0.
    for (const OrderLine &line : order.showOrderItemList()) {
        CouponValidMenuItemReq item;
        item.itemCode = line->materialCode;
        item.itemNumber = line->quantity;
        item.amount = JsonNumbers::orZero(line->fAmount);
        lines.append(item);
    }
    request.orderMenuList = lines;
    co_await PaymentLists::fetchValidCoupons(dialogs(), payment, customerId, std::move(request));
}

QCoro::Task<std::optional<QList<SettlementBrief>>> HomeController::fetchPaymentMethod()
{
    co_return co_await PaymentLists::fetchPaymentMethod(dialogs());
}

QCoro::Task<std::optional<QList<PayConBrief>>> HomeController::fetchPayCons()
{
    co_return co_await PaymentLists::fetchPayCons(dialogs());
}

QCoro::Task<ApiResponse<CommonActionResult>> HomeController::doPaymentOrder(SalesPaymentBillReq request)
{
    // The payment part is optional, so the business type is set only when there is one.
    if (request.paymentReq)
        request.paymentReq->buzType = 0;
    SalesOrderDataService orders;
    co_return co_await orders.updatePayment(paymentModel->clientEntityMainID.value_or(QString()),
                                            std::move(request));
}

QCoro::Task<> HomeController::afterPayment()
{
    // Must not be called with orderMutex already held, since it takes the lock for the whole
    // change to a new order.
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    co_await newOrder();
}

// Replaces the current order with a copy of the given one, or recalls the newest automatically
// held order when the pointer is null. Both run under orderMutex from start to end.
QCoro::Task<> HomeController::refundViewModel(std::shared_ptr<OrderViewModel> refund)
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    if (!refund) {
        co_await recallNewestAutoHold();
        co_return;
    }
    co_await newOrder();
    OrderViewModel &order = *orderModel;
    // Each line is copied into a new object, so later edits to the current order do not reach the
    // lines of the order passed in.
    for (const OrderLine &line : refund->orderItemList)
        order.orderItemList.append(std::make_shared<SalesOrderItemDTO>(*line));
    order.afterAddOrderItem();
    // The header fields are copied after newOrder has run, as it would otherwise replace them. The
    // second display is updated last, when lines and customer belong together.
    order.cusCode = refund->cusCode.value();
    order.cusName = refund->cusName.value();
    order.isDefaultCustomer = refund->isDefaultCustomer.value();
    order.clientCusID = refund->clientCusID.value();
    order.memberCode = refund->memberCode.value();
    order.customerId = refund->customerId.value();
    order.email = refund->email.value();
    order.saleType = refund->saleType.value();
    order.referBillCode = refund->referBillCode;
    order.referMainCode = refund->referMainCode;
    order.priceID = refund->priceID.value();
    order.originalEntityCode = refund->originalEntityCode;
    sendOrderToSecond();
}

// Asks for today's unpaid orders of this machine and department, with the same local date as start
// and end. A failed query also answers false, so false does not prove that there are none.
QCoro::Task<bool> HomeController::hasUnPaidOrder()
{
    const ConfigXService &config = configXService();
    const QString today = Clock::instance().nowLocal().date().toString(QStringLiteral("yyyy-MM-dd"));
    SalesOrderQC query;
    query.viewAllOrder = true;
    query.cancelFlag = false;
    query.machineID = config.machineID;
    query.deptCode = config.deptCode;
    query.onlyAccountingEnabled = false;
    query.notIncludeUnChecked = true;
    query.holdOrderFlag = 0;
    query.orderDateStart = today;
    query.orderDateEnd = today;
    query.onlyUnpaidOrders = true;
    SalesOrderDataService orders;
    const ApiResponse<QList<SalesOrderMainDTO>> unpaid = co_await orders.querySalesOrdersAsync(query);
    co_return unpaid.isSuccess() && unpaid.data && !unpaid.data->isEmpty();
}

QCoro::Task<> HomeController::syncBusinessData()
{
    // Without completed authorization, or without a registered sync service, the push is skipped
    // silently.
    if (!configXService().authCompleted())
        co_return;
    const std::shared_ptr<DataBaseSyncXService> sync = ServiceLocator::find<DataBaseSyncXService>();
    if (!sync)
        co_return;
    QString failure;
    try {
        const ApiResponse<int> pushed = co_await sync->pushDefaultBusinessData(true);
        if (!pushed.isSuccess())
            failure = pushed.message;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // A failure ends in the log only; the caller gets neither an exception nor a result.
    if (!failure.isEmpty())
        logD(QStringLiteral("sync business data task error.") + failure);
}

QCoro::Task<ApiResponse<SellPromotionRewardResult>>
HomeController::askPromotionEngine(SellPromotionOfferDTO request)
{
    // A function set in m_promotionEngine takes the place of the calculator service below.
    if (m_promotionEngine)
        co_return co_await m_promotionEngine(std::move(request));
    // The service is a local of the coroutine, so the call is awaited here to keep it alive until
    // the answer arrives.
    PromotionCalculatorService engine;
    co_return co_await engine.calcPromotion(std::move(request));
}
