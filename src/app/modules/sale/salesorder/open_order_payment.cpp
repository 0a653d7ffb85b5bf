#include "open_order_payment.h"

#include "common/clock.h"
#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/common/document_amounts.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/sale/home/payment_lists.h"
#include "modules/sale/home/sales_dialogs.h"
#include "routes/app_routes.h"
#include "utils/number_extensions.h"

#include <cmath>
#include <exception>

OpenOrderPayment::OpenOrderPayment(std::shared_ptr<SalesDialogs> dialogs, std::shared_ptr<PaymentViewModel> payment,
                                   std::shared_ptr<OrderViewModel> order)
    : m_dialogs(std::move(dialogs))
    , m_payment(std::move(payment))
    , m_order(std::move(order))
{
}

QCoro::Task<std::optional<QString>> OpenOrderPayment::referencedOrderId(QString orderCode)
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

QCoro::Task<> OpenOrderPayment::untilPaymentClosed(QPointer<Navigator> navigator)
{
    if (!navigator || navigator->currentRoute() != QLatin1String(AppRoutes::payment.name))
        co_return;
    const QPointer<QWidget> page = navigator->currentPage();
    if (!page)
        co_return;
    // A closed route's page is deleted; the notifier resumes on a later turn,
    // never inside the page's destructor.
    RouteResult closed;
    QObject::connect(page.data(), &QObject::destroyed, &closed, [&closed] { closed.finish({}); });
    const QPointer<RouteResult> notifier(&closed);
    (void)co_await awaitFinished(notifier);
}

QCoro::Task<bool> OpenOrderPayment::open(SalesOrderMainDTO listed, Options options, QPointer<Navigator> navigator,
                                         PaymentArgs arguments, std::function<QCoro::Task<>()> relist)
{
    const QString documentKey = listed.clientOrderMainID.value_or(listed.orderCode.value_or(QString()));
    m_payment->ensureRequestId(documentKey);
    const bool prepared = co_await prepare(listed, options);
    if (!prepared)
        co_return false;
    m_order->orderCode = listed.orderCode;
    m_order->cusCode = listed.cusCode.value_or(QString());
    if (options.referCodes) {
        m_order->referBillCode = listed.referBillCode;
        m_order->referMainCode = listed.referMainCode;
    }
    co_await fetchCustomer();
    if (!navigator)
        co_return false;
    if (options.couponStep && m_payment->paymentStep == PaymentStepEnum::coupon) {
        (void)co_await navigator->push(AppRoutes::couponpayment, std::move(arguments));
        // The step ends by replacing itself with the payment screen: the
        // order model and the list stay as they are until that closes too.
        co_await untilPaymentClosed(navigator);
    } else {
        (void)co_await navigator->push(AppRoutes::payment, std::move(arguments));
    }
    if (relist)
        co_await relist();
    co_await m_order->newOrder();
    co_return true;
}

QCoro::Task<bool> OpenOrderPayment::prepare(SalesOrderMainDTO listed, Options options)
{
    SalesOrderIdSet idSet;
    idSet.clientOrderMainID = listed.clientOrderMainID;
    ApiResponse<SalesOrderMainDTO> full;
    try {
        SalesOrderDataService orders;
        full = co_await orders.getSalesOrderByIdSet(idSet);
    } catch (const std::exception &error) {
        full = ApiResponse<SalesOrderMainDTO>::failure(QString::fromUtf8(error.what()));
    }
    if (!full.data) {
        co_await m_dialogs->message(SalesText(full.message));
        co_return false;
    }
    const SalesOrderMainDTO order = *full.data;
    OrderViewModel &model = *m_order;
    co_await model.newOrder();
    int visible = 0;
    for (const SalesOrderItemDTO &line : order.items.value_or(QList<SalesOrderItemDTO>())) {
        model.orderItemList.append(std::make_shared<SalesOrderItemDTO>(line));
        if (!line.voidFlag)
            ++visible;
    }
    model.afterAddOrderItem();
    model.visibleItemCount = visible;

    PaymentViewModel &payment = *m_payment;
    // No member data of an earlier payment reaches this one.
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
    const double salesAmount = options.salesAmount;
    const double paidAmount = options.paidAmount;
    if (options.couponStep && customer && !customer->memberCode.value_or(QString()).isEmpty() && salesAmount > 0)
        co_await fetchValidCouponInfo(customer->customerId.value_or(QString()), order, paidAmount);
    const std::optional<QList<SettlementBrief>> methods = co_await PaymentLists::fetchPaymentMethod(*m_dialogs);
    const std::optional<QList<PayConBrief>> conditions = co_await PaymentLists::fetchPayCons(*m_dialogs);

    const std::optional<QString> referenced = co_await referencedOrderId(order.referMainCode.value_or(QString()));
    payment.paymentFrom = PaymentFromEnum::salesPage;
    const bool refund = NumberCompare::lessThan(salesAmount, 0.0);
    PaymentInfoOptions infoOptions;
    infoOptions.originalEntityCode = referenced;
    // The version is the amount already paid.
    infoOptions.entityVersion = PaymentViewModel::versionText(paidAmount);
    infoOptions.shippingLater = order.shippingLater.value_or(false);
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
                                std::abs(salesAmount), entityId, cusCode, email, cusName, order.orderCode, infoOptions);
    co_await std::move(initialising);
    if (conditions)
        payment.payConList = *conditions;
    if (refund)
        payment.isRefund = true;
    if (!options.billQuery)
        co_return true;
    ArNeedQC bills;
    bills.referMainCode = listed.orderCode;
    try {
        ArNeedBillService service;
        const ApiResponse<QList<ArNeedBillDTO>> listedBills = co_await service.queryArNeeds(bills);
        if (listedBills.data && !listedBills.data->isEmpty())
            payment.originalEntityCode = listedBills.data->first().needBillCode;
    } catch (const std::exception &) {
        // The payment goes on without the bill it tops up.
    }
    co_return true;
}

QCoro::Task<> OpenOrderPayment::fetchCustomer()
{
    const QString code = m_payment->cusCode;
    if (code.isEmpty())
        co_return;
    CustomerUniqueQuery query;
    query.cusCode = code;
    CustomerDataService customers;
    const ApiResponse<CustomerBrief> found = co_await customers.queryUniqueCustomer(query);
    if (!found.data)
        co_return;
    QString customerId = found.data->customerId.value_or(QString());
    QString memberCode = found.data->memberCode.value_or(QString());
    if (customerId.isEmpty())
        customerId = QStringLiteral("0");
    if (memberCode.isEmpty())
        memberCode = QStringLiteral("0");
    m_order->customerId = customerId;
    m_order->memberCode = memberCode;
    m_payment->memberCode = memberCode;
}

QCoro::Task<> OpenOrderPayment::fetchValidCouponInfo(QString customerId, SalesOrderMainDTO order, double paidAmount)
{
    PaymentViewModel &payment = *m_payment;
    payment.validCoupon.reset();
    payment.paymentStep = PaymentStepEnum::confirm;
    if (JsonNumbers::orZero(order.totalBillAmount) <= 0 || customerId.isEmpty() || customerId == QLatin1String("0"))
        co_return;
    CouponValidReq request;
    request.branchId = configXService().branchID;
    request.customerId = customerId;
    request.orderNo = order.orderCode;
    // Currency amounts: the request writes them as cents itself.
    request.totalAmount = (DocumentAmounts::of(order.totalBillAmount) - Decimal::fromDouble(paidAmount)).toDouble();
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
    co_await PaymentLists::fetchValidCoupons(*m_dialogs, payment, customerId, std::move(request));
}

QList<SalesOrderMainDTO> OpenOrderPayment::withPayment(QList<SalesOrderMainDTO> orders, const QString &id,
                                                       const PaymentViewModel &payment)
{
    const Decimal paid = Decimal::fromDouble(payment.getTotalPaidAmount());
    if (paid.rounded(2).isZero() || id.isEmpty())
        return orders;
    const int noteType = payment.paymentNoteType.value();
    for (SalesOrderMainDTO &order : orders) {
        if (order.clientOrderMainID.value_or(QString()) != id)
            continue;
        if (order.eAccountedCount.value_or(0) == 0)
            order.eAccountedCount = 1;
        order.eAccountedAmount = DocumentAmounts::money(DocumentAmounts::of(order.eAccountedAmount) + paid);
        if (noteType == 2 || noteType == 3)
            order.eDownPaymentAmount = DocumentAmounts::money(DocumentAmounts::of(order.eDownPaymentAmount) + paid);
    }
    return orders;
}

QCoro::Task<ApiResponse<CommonActionResult>> OpenOrderPayment::store(std::shared_ptr<PaymentViewModel> payment,
                                                                     SalesPaymentBillReq request)
{
    const QString orderId = payment->clientEntityMainID.value_or(QString());
    SalesOrderDataService orders;
    co_return co_await orders.updatePayment(orderId, std::move(request));
}

Navigator *OpenOrderPayment::navigatorOr(const QPointer<Navigator> &given)
{
    if (given)
        return given;
    MainWindow *window = MainWindow::primary();
    return window ? window->navigator() : nullptr;
}
