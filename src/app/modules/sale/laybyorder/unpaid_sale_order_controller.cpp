/*
 * Lists orders by the filters in the state, remembers the selected one by its id and starts the
 * payment of its rest. fetchData() turns the filters into a query, awaits the answer and writes it
 * into the state, whose notifiers carry it to the view. showPayment() looks the selection up among
 * the listed orders and hands it to OpenOrderPayment; afterPayment() then brings the list up to
 * date from paymentViewModel. After an await, the controller may be gone, so members are touched
 * only once that is checked.
 */
#include "unpaid_sale_order_controller.h"

#include "common/service_locator.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/salesorder/open_order_payment.h"
#include "modules/sale/salesorder/order_listing.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"

#include <exception>

UnPaidSaleOrderController::UnPaidSaleOrderController()
    : paymentViewModel(ServiceLocator::putIfAbsent<PaymentViewModel>(std::make_shared<PaymentViewModel>()))
    , orderViewModel(ServiceLocator::putIfAbsent<OrderViewModel>(std::make_shared<OrderViewModel>()))
{
}

UnPaidSaleOrderController::~UnPaidSaleOrderController() = default;

SalesDialogs &UnPaidSaleOrderController::dialogs()
{
    // The result is kept in the member, so the returned reference stays valid while m_dialogs
    // holds it.
    m_dialogs = TakingsPageFrame::dialogsOr(m_dialogs);
    return *m_dialogs;
}

void UnPaidSaleOrderController::onReady()
{
    GuardedZone::start(fetchData());
}

void UnPaidSaleOrderController::onClose()
{
    // An answer still under way belongs to a closed screen.
    m_listings.invalidate();
}

// Depends on its inputs alone. The dates go out as plain days without a time, and a name of blanks
// only sets no searchText.
SalesOrderQC UnPaidSaleOrderController::salesOrderQuery(const QueryInputs &inputs)
{
    SalesOrderQC query;
    query.viewAllOrder = true;
    query.cancelFlag = false;
    query.deptCode = inputs.deptCode;
    query.onlyAccountingEnabled = inputs.onlyPendingOrders;
    query.notIncludeUnChecked = true;
    query.cusCode = inputs.cusCode;
    query.holdOrderFlag = 0;
    query.orderDateStart = inputs.startDate.toString(QStringLiteral("yyyy-MM-dd"));
    query.orderDateEnd = inputs.endDate.toString(QStringLiteral("yyyy-MM-dd"));
    // The typed customer name finds the orders as the order search does.
    const QString name = inputs.customerText.trimmed();
    if (!name.isEmpty())
        query.searchText = name;
    return query;
}

UnPaidSaleOrderController::QueryInputs UnPaidSaleOrderController::queryInputs() const
{
    // A copy of the filters, so edits made while a listing is under way count for the next one
    // only.
    QueryInputs inputs;
    inputs.deptCode = configXService().deptCode;
    inputs.cusCode = state.cusCode.value();
    inputs.customerText = state.customerText.value();
    inputs.startDate = state.startDate.value().date();
    inputs.endDate = state.endDate.value().date();
    inputs.onlyPendingOrders = state.onlyPendingOrders.value();
    return inputs;
}

// The subtraction is done in Decimal because doubles leave a residue: 0.3 - 0.1 gives
// 0.19999999999999998. A total of 250 with 100 invoiced leaves 150; with more invoiced than the
// total the result is negative, as nothing clamps it.
double UnPaidSaleOrderController::toInvoice(const SalesOrderMainDTO &order)
{
    const Decimal total = Decimal::fromDouble(JsonNumbers::orZero(order.totalFAmount));
    const Decimal invoiced = Decimal::fromDouble(JsonNumbers::orZero(order.eAccountedAmount));
    return (total - invoiced).toDouble();
}

QCoro::Task<> UnPaidSaleOrderController::fetchData()
{
    // The ticket is taken before the query is sent. If the search is pressed twice and the first
    // answer comes last, its ticket is no longer current and the answer is dropped.
    const LoadGeneration::Ticket ticket = m_listings.next();
    QPointer<UnPaidSaleOrderController> self(this);
    const SalesOrderQC query = salesOrderQuery(queryInputs());
    const ApiResponse<QList<SalesOrderMainDTO>> answer = co_await OrderListing::query(query);
    // The order matters: m_listings is a member and may be read only once self is known to live.
    if (!self || !m_listings.isCurrent(ticket))
        co_return;
    const bool listed = answer.isSuccess() && answer.data;
    // A failed listing empties the list instead of leaving rows that do not match the filters. The
    // selected id is kept, so a later listing can find the order again.
    state.orders = listed ? *answer.data : QList<SalesOrderMainDTO>();
    // A QProperty does not notify when an int is set to the value it has. Going through 0 makes
    // the count change even if the new listing is as long as the old: 5, 0, 5.
    state.orderCount = 0;
    state.orderCount = int(state.orders.value().size());
    // The row follows the selected order, wherever this listing put it.
    state.selectedIndex = OrderListing::indexOf(state.orders.value(), state.selectedOrderId.value());
    // Read silently: the right is asked for, with its message, on the press.
    state.checkOutAllowed = infraOptions().authSettings.inPermission(QString::fromLatin1(kCheckOutRight));
    if (!listed)
        co_await dialogs().message(SalesText(answer.message));
}

void UnPaidSaleOrderController::selectOrder(int index)
{
    const QList<SalesOrderMainDTO> orders = state.orders.value();
    if (index < 0 || index >= orders.size())
        return;
    // The id is set before the index, so whoever is notified of the new index already finds the
    // matching id.
    state.selectedOrderId = orders.at(index).clientOrderMainID.value_or(QString());
    state.selectedIndex = index;
}

std::optional<SalesOrderMainDTO> UnPaidSaleOrderController::listedSelection() const
{
    const QList<SalesOrderMainDTO> orders = state.orders.value();
    // The row is looked up by id rather than taken from selectedIndex. An index past the end, such
    // as noSelection in a short list, means there is no such order.
    const int index = OrderListing::indexOf(orders, state.selectedOrderId.value());
    if (index >= orders.size())
        return std::nullopt;
    return orders.at(index);
}

Navigator *UnPaidSaleOrderController::paymentNavigator() const
{
    return OpenOrderPayment::navigatorOr(m_navigator);
}

std::shared_ptr<SalesDialogs> UnPaidSaleOrderController::dialogsHandle()
{
    dialogs();
    return m_dialogs;
}

QCoro::Task<bool> UnPaidSaleOrderController::showPayment()
{
    QPointer<UnPaidSaleOrderController> self(this);
    const std::optional<SalesOrderMainDTO> listed = listedSelection();
    if (!listed)
        co_return false;
    // A settled order is turned away before the permission is asked for, so nobody is prompted for
    // a right that would not be used.
    if (consideredAsZero(toInvoice(*listed))) {
        co_await dialogs().message(SalesText("order_has_paid"));
        co_return false;
    }
    const bool permitted = co_await configXService().checkPermission(QString::fromLatin1(kCheckOutRight));
    if (!self || !permitted)
        co_return false;
    // The rest of a down payment: no coupons, no bill count, no refer codes.
    OpenOrderPayment::Options options;
    // The full total and the part already invoiced are passed separately, not the rest computed by
    // toInvoice().
    options.salesAmount = JsonNumbers::orZero(listed->totalFAmount);
    options.paidAmount = JsonNumbers::orZero(listed->eAccountedAmount);
    options.couponStep = false;
    options.referCodes = false;
    options.billQuery = false;
    const SalesOrderMainDTO order = *listed;
    const bool opened = co_await OpenOrderPayment::openFor(this, order, options);
    co_return opened;
}

QCoro::Task<ApiResponse<CommonActionResult>> UnPaidSaleOrderController::doPaymentOrder(SalesPaymentBillReq request)
{
    return OpenOrderPayment::store(paymentViewModel, std::move(request));
}

QCoro::Task<> UnPaidSaleOrderController::afterPayment()
{
    // The listed orders are updated in place of a new query, so the filters are not applied again
    // here.
    state.orders = OpenOrderPayment::withPayment(state.orders.value(), state.selectedOrderId.value(), *paymentViewModel);
    // The number of orders is meant to end as it was, so it is raised and lowered to make the
    // count's notifiers run: 8, 9, 8.
    state.orderCount = state.orderCount.value() + 1;
    state.orderCount = state.orderCount.value() - 1;
    co_return;
}
