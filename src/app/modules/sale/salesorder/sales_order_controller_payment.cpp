#include "sales_order_controller.h"

#include "common/clock.h"
#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/sale/home/payment_lists.h"
#include "modules/sale/home/sales_dialogs.h"
#include "routes/app_routes.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"

#include <QPointer>

#include <cmath>
#include <exception>

Navigator *SalesOrderController::navigator() const
{
    if (m_navigator)
        return m_navigator;
    MainWindow *window = MainWindow::primary();
    return window ? window->navigator() : nullptr;
}

std::optional<SalesOrderMainDTO> SalesOrderController::listedSelection() const
{
    const QString id = state.selectedOrderId.value();
    if (id.isEmpty())
        return std::nullopt;
    for (const SalesOrderMainDTO &order : state.orders.value())
        if (order.clientOrderMainID.value_or(QString()) == id)
            return order;
    return std::nullopt;
}

// Whether the order's bills, read through its own provider (a node client
// keeps none), are as many as it counts.
QCoro::Task<bool> SalesOrderController::billsMatch(SalesOrderMainDTO listed)
{
    const qint64 accounted = listed.eAccountedCount.value_or(0);
    if (accounted < 1)
        co_return true;
    ArNeedQC query;
    query.referMainCode = listed.orderCode;
    try {
        ArNeedBillService service;
        const ApiResponse<QList<ArNeedBillDTO>> bills = co_await service.queryArNeeds(query);
        co_return bills.isSuccess() && bills.data && bills.data->size() == accounted;
    } catch (const std::exception &) {
        co_return false;
    }
}

// The id of the order a refund order refers to; nothing without one.
QCoro::Task<std::optional<QString>> SalesOrderController::referencedOrderId(QString orderCode)
{
    if (orderCode.isEmpty())
        co_return std::nullopt;
    SalesOrderIdSet referring;
    referring.orderCode = orderCode;
    SalesOrderDataService orders;
    const ApiResponse<SalesOrderMainDTO> found = co_await orders.getSalesOrderByIdSet(referring);
    if (!found.data)
        co_return std::nullopt;
    co_return found.data->clientOrderMainID ? found.data->clientOrderMainID : found.data->orderCode;
}

QCoro::Task<bool> SalesOrderController::showPayment()
{
    QPointer<SalesOrderController> self(this);
    // By identity: a listing since the tap may have moved the row.
    const std::optional<SalesOrderMainDTO> listed = listedSelection();
    if (!listed)
        co_return false;
    if (listed->isPaid()) {
        co_await dialogs().message(SalesText("order_has_paid"));
        co_return false;
    }
    const bool permitted = co_await configXService().checkPermission(QString::fromLatin1(kCheckOutRight));
    if (!self || !permitted)
        co_return false;
    const bool matches = co_await billsMatch(*listed);
    if (!self)
        co_return false;
    if (!matches) {
        co_await dialogs().message(SalesText("sales_eaccount_not_match_local_ar"));
        co_return false;
    }
    const QString documentKey = listed->clientOrderMainID.value_or(listed->orderCode.value_or(QString()));
    paymentViewModel->ensureRequestId(documentKey);
    const double sales = JsonNumbers::orZero(listed->totalFAmount);
    const double paid = listed->realPayAmount().toDouble();
    const bool prepared = co_await initPaymentModel(*listed, sales, paid);
    if (!self || !prepared)
        co_return false;
    orderViewModel->orderCode = listed->orderCode;
    orderViewModel->cusCode = listed->cusCode.value_or(QString());
    orderViewModel->referBillCode = listed->referBillCode;
    orderViewModel->referMainCode = listed->referMainCode;
    co_await fetchCustomer();
    Navigator *nav = navigator();
    if (!self || !nav)
        co_return false;
    PaymentArgs arguments;
    // Plain lambdas handing out the members' tasks: "/sales" stays under the
    // payment screen, so the controller outlives them.
    arguments.onPaymentConfirm = [this](SalesPaymentBillReq request) { return doPaymentOrder(std::move(request)); };
    arguments.onAfterPayment = [this]() { return afterPayment(); };
    if (paymentViewModel->paymentStep == PaymentStepEnum::coupon)
        (void)co_await nav->push(AppRoutes::couponpayment, std::move(arguments));
    else
        (void)co_await nav->push(AppRoutes::payment, std::move(arguments));
    if (!self)
        co_return true;
    co_await fetchData();
    if (self)
        co_await orderViewModel->newOrder();
    co_return true;
}

QCoro::Task<bool> SalesOrderController::initPaymentModel(SalesOrderMainDTO listed, double salesAmount,
                                                         double paidAmount)
{
    QPointer<SalesOrderController> self(this);
    SalesOrderIdSet idSet;
    idSet.clientOrderMainID = listed.clientOrderMainID;
    ApiResponse<SalesOrderMainDTO> full;
    try {
        SalesOrderDataService orders;
        full = co_await orders.getSalesOrderByIdSet(idSet);
    } catch (const std::exception &error) {
        full = ApiResponse<SalesOrderMainDTO>::failure(QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return false;
    if (!full.data) {
        co_await dialogs().message(SalesText(full.message));
        co_return false;
    }
    const SalesOrderMainDTO order = *full.data;
    OrderViewModel &model = *orderViewModel;
    co_await model.newOrder();
    if (!self)
        co_return false;
    int visible = 0;
    for (const SalesOrderItemDTO &line : order.items.value_or(QList<SalesOrderItemDTO>())) {
        model.orderItemList.append(std::make_shared<SalesOrderItemDTO>(line));
        if (!line.voidFlag)
            ++visible;
    }
    model.afterAddOrderItem();
    model.visibleItemCount = visible;

    PaymentViewModel &payment = *paymentViewModel;
    payment.validCoupon.reset();
    payment.paymentStep = PaymentStepEnum::confirm;
    CustomerUniqueQuery customerQuery;
    customerQuery.cusCode = listed.cusCode;
    customerQuery.clientCusID = listed.clientCusID;
    std::optional<CustomerBrief> customer;
    try {
        CustomerDataService customers;
        const ApiResponse<CustomerBrief> found = co_await customers.queryUniqueCustomer(customerQuery);
        customer = found.data;
    } catch (const std::exception &) {
        // Paid without the customer's details, as for a walk-in.
    }
    if (!self)
        co_return false;
    if (customer && !customer->memberCode.value_or(QString()).isEmpty() && salesAmount > 0)
        co_await fetchValidCouponInfo(customer->customerId.value_or(QString()), order, paidAmount);
    const std::optional<QList<SettlementBrief>> methods = co_await PaymentLists::fetchPaymentMethod(dialogs());
    const std::optional<QList<PayConBrief>> conditions = co_await PaymentLists::fetchPayCons(dialogs());
    if (!self)
        co_return false;

    const std::optional<QString> referenced = co_await referencedOrderId(order.referMainCode.value_or(QString()));
    if (!self)
        co_return false;
    payment.paymentFrom = PaymentFromEnum::salesPage;
    const bool refund = NumberCompare::lessThan(salesAmount, 0.0);
    PaymentInfoOptions options;
    options.originalEntityCode = referenced;
    // The version is the amount already paid.
    options.entityVersion = PaymentViewModel::versionText(paidAmount);
    options.shippingLater = order.shippingLater.value_or(false);
    const std::optional<QString> entityId = order.clientOrderMainID ? order.clientOrderMainID : order.orderCode;
    // Every argument a named local: GCC 12 destroys a conditional's temporary
    // in a coroutine's call twice.
    const QList<SettlementBrief> methodList = methods.value_or(QList<SettlementBrief>());
    const QList<PayConBrief> conditionList = conditions.value_or(QList<PayConBrief>());
    const QString clientCusID = listed.clientCusID.value_or(QString());
    const QString cusCode = listed.cusCode.value_or(QString());
    QString email;
    if (customer)
        email = customer->email.value_or(QString());
    const QString cusName = listed.cusName.value_or(QString());
    QCoro::Task<> initialising =
        payment.initPaymentInfo(methodList, conditionList, refund, 0, clientCusID, std::abs(paidAmount),
                                std::abs(salesAmount), entityId, cusCode, email, cusName, order.orderCode, options);
    co_await std::move(initialising);
    if (!self)
        co_return false;
    if (conditions)
        payment.payConList = *conditions;
    if (refund)
        payment.isRefund = true;
    ArNeedQC bills;
    bills.referMainCode = listed.orderCode;
    try {
        ArNeedBillService service;
        const ApiResponse<QList<ArNeedBillDTO>> listedBills = co_await service.queryArNeeds(bills);
        if (self && listedBills.data && !listedBills.data->isEmpty())
            paymentViewModel->originalEntityCode = listedBills.data->first().needBillCode;
    } catch (const std::exception &) {
        // The payment goes on without the bill it tops up.
    }
    co_return bool(self);
}

QCoro::Task<> SalesOrderController::fetchCustomer()
{
    QPointer<SalesOrderController> self(this);
    const QString code = paymentViewModel->cusCode;
    if (code.isEmpty())
        co_return;
    CustomerUniqueQuery query;
    query.cusCode = code;
    CustomerDataService customers;
    const ApiResponse<CustomerBrief> found = co_await customers.queryUniqueCustomer(query);
    if (!self || !found.data)
        co_return;
    QString customerId = found.data->customerId.value_or(QString());
    QString memberCode = found.data->memberCode.value_or(QString());
    if (customerId.isEmpty())
        customerId = QStringLiteral("0");
    if (memberCode.isEmpty())
        memberCode = QStringLiteral("0");
    orderViewModel->customerId = customerId;
    orderViewModel->memberCode = memberCode;
    paymentViewModel->memberCode = memberCode;
}

QCoro::Task<> SalesOrderController::fetchValidCouponInfo(QString customerId, SalesOrderMainDTO order,
                                                         double paidAmount)
{
    QPointer<SalesOrderController> self(this);
    PaymentViewModel &payment = *paymentViewModel;
    payment.validCoupon.reset();
    payment.paymentStep = PaymentStepEnum::confirm;
    if (JsonNumbers::orZero(order.totalBillAmount) <= 0 || customerId.isEmpty() || customerId == QLatin1String("0"))
        co_return;
    CouponValidReq request;
    request.branchId = configXService().branchID;
    request.customerId = customerId;
    request.orderNo = order.orderCode;
    // Currency amounts: the request writes them as cents itself.
    request.totalAmount = JsonNumbers::orZero(order.totalBillAmount) - paidAmount;
    request.prePayTime = Clock::instance().nowLocal();
    QList<CouponValidMenuItemReq> lines;
    for (const SalesOrderItemDTO &line : order.items.value_or(QList<SalesOrderItemDTO>())) {
        CouponValidMenuItemReq item;
        item.itemCode = line.materialCode;
        item.itemNumber = line.quantity;
        item.amount = JsonNumbers::orZero(line.fAmount);
        lines.append(item);
    }
    request.orderMenuList = lines;
    co_await PaymentLists::fetchValidCoupons(dialogs(), payment, customerId, std::move(request));
    Q_UNUSED(self);
}

QCoro::Task<ApiResponse<CommonActionResult>> SalesOrderController::doPaymentOrder(SalesPaymentBillReq request)
{
    SalesOrderDataService orders;
    co_return co_await orders.updatePayment(paymentViewModel->clientEntityMainID.value_or(QString()),
                                            std::move(request));
}

QCoro::Task<> SalesOrderController::afterPayment()
{
    const double paid = paymentViewModel->getTotalPaidAmount();
    const QString id = state.selectedOrderId.value();
    if (!consideredAsZero(paid) && !id.isEmpty()) {
        QList<SalesOrderMainDTO> orders = state.orders.value();
        for (SalesOrderMainDTO &order : orders) {
            if (order.clientOrderMainID.value_or(QString()) != id)
                continue;
            if (order.eAccountedCount.value_or(0) == 0)
                order.eAccountedCount = 1;
            order.eAccountedAmount = JsonNumbers::orZero(order.eAccountedAmount) + paid;
            const int noteType = paymentViewModel->paymentNoteType.value();
            if (noteType == 2 || noteType == 3)
                order.eDownPaymentAmount = JsonNumbers::orZero(order.eDownPaymentAmount) + paid;
        }
        state.orders = orders;
    }
    state.orderCount = state.orderCount.value() + 1;
    state.orderCount = state.orderCount.value() - 1;
    co_return;
}
