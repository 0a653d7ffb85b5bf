/*
 * Turns the filter fields into a query, publishes the listed orders in `state` and starts the
 * loading of a tapped order. onReady begins the first listing and the payment-method choices side
 * by side. A listing and a selection each draw a ticket from their own generation, and an answer
 * whose ticket is no longer current is dropped. selectOrder empties the old detail before
 * loadSelection starts, so answers fill a blank detail rather than mix with the previous one.
 */
#include "sales_order_controller.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/sales_order_data_service.h"
#include "dataservices/settlement_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/salesorder/open_order_payment.h"
#include "modules/sale/salesorder/order_listing.h"
#include "startup/infra_global.h"
#include "utils/strict_number.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

namespace {

// Empty or unreadable text gives no bound at all instead of a bound of 0, so a half-typed price
// does not narrow the listing.
std::optional<JsonNumber> priceBound(const QString &text)
{
    const std::optional<Decimal> value = StrictNumber::readTyped(text, true);
    if (!value)
        return std::nullopt;
    return JsonNumber(value->toDouble());
}

// Answers at once from the loaded settings and shows nothing, unlike the awaited checkPermission
// that the refund and payment presses go through.
bool permitted(const char *functionCode)
{
    return infraOptions().authSettings.inPermission(QString::fromLatin1(functionCode));
}

} // namespace

SalesOrderController::SalesOrderController()
    : paymentViewModel(ServiceLocator::putIfAbsent<PaymentViewModel>(std::make_shared<PaymentViewModel>()))
    , orderViewModel(ServiceLocator::putIfAbsent<OrderViewModel>(std::make_shared<OrderViewModel>()))
{
}

SalesOrderController::~SalesOrderController() = default;

SalesDialogs &SalesOrderController::dialogs()
{
    if (!m_dialogs)
        m_dialogs = ServiceLocator::find<SalesDialogs>();
    if (!m_dialogs)
        m_dialogs = SalesDialogs::unanswered();
    return *m_dialogs;
}

void SalesOrderController::onReady()
{
    GuardedZone::start(fetchData());
    // The lambda captures nothing and takes the pointer as a parameter, because a coroutine copies
    // its parameters into its frame while captures would die with the temporary lambda. The
    // wrapper also drops the bool that refreshSettlements returns.
    GuardedZone::start([](QPointer<SalesOrderController> self) -> QCoro::Task<> {
        if (self)
            co_await self->refreshSettlements();
    }(QPointer<SalesOrderController>(this)));
}

void SalesOrderController::onClose()
{
    // An answer still under way belongs to a closed screen.
    m_listings.invalidate();
    m_selections.invalidate();
    searchText.clear();
    priceMinText.clear();
    priceMaxText.clear();
    refundInputText.clear();
}

// Static and fed by QueryInputs alone, so the same inputs give the same query without a controller
// or its state.
SalesOrderQC SalesOrderController::salesOrderQuery(const QueryInputs &inputs)
{
    SalesOrderQC query;
    query.viewAllOrder = true;
    query.cancelFlag = false;
    query.deptCode = inputs.deptCode;
    query.onlyAccountingEnabled = false;
    query.notIncludeUnChecked = true;
    query.searchText = inputs.searchText.trimmed();
    query.holdOrderFlag = 0;
    // An invalid date becomes an empty string here, as QDate formats it.
    query.orderDateStart = inputs.startDate.toString(QStringLiteral("yyyy-MM-dd"));
    query.orderDateEnd = inputs.endDate.toString(QStringLiteral("yyyy-MM-dd"));
    query.priceMin = priceBound(inputs.priceMinText);
    query.priceMax = priceBound(inputs.priceMaxText);
    query.settlementCode = inputs.settlementCode;
    query.onlyUnpaidOrders = inputs.onlyUnpaidOrders;
    return query;
}

SalesOrderController::QueryInputs SalesOrderController::queryInputs() const
{
    QueryInputs inputs;
    inputs.deptCode = configXService().deptCode;
    inputs.searchText = searchText;
    inputs.startDate = state.startDate.value().date();
    inputs.endDate = state.endDate.value().date();
    inputs.priceMinText = priceMinText;
    inputs.priceMaxText = priceMaxText;
    inputs.settlementCode = state.settlementCode.value();
    inputs.onlyUnpaidOrders = state.onlyUnpaidOrders.value();
    return inputs;
}

// Listings may overlap, for instance when a filter changes while one is under way; the last one
// started wins, whatever order the answers come in.
QCoro::Task<> SalesOrderController::fetchData()
{
    const LoadGeneration::Ticket ticket = m_listings.next();
    QPointer<SalesOrderController> self(this);
    const SalesOrderQC query = salesOrderQuery(queryInputs());
    const ApiResponse<QList<SalesOrderMainDTO>> answer = co_await OrderListing::query(query);
    // `self` is tested first, since m_listings is a member and may not be touched once the
    // controller is gone.
    if (!self || !m_listings.isCurrent(ticket))
        co_return;
    if (answer.isSuccess() && answer.data) {
        state.orders = *answer.data;
        // Passing through 0 makes the count change even when the new listing has as many orders as
        // the old one, say 20 and 20.
        state.orderCount = 0;
        state.orderCount = int(answer.data->size());
    } else {
        state.orders = QList<SalesOrderMainDTO>();
        state.orderCount = 0;
    }
    // The row follows the selected order, wherever this listing put it.
    state.selectedIndex = OrderListing::indexOf(state.orders.value(), state.selectedOrderId.value());
    // Read silently: the right is asked for, with its message, on the press.
    state.refundAllowed = permitted(kRefundRight);
    state.checkOutAllowed = permitted(kCheckOutRight);
    // The message comes last because it is awaited: the emptied list and the rights are already in
    // place while it is open.
    if (!(answer.isSuccess() && answer.data))
        co_await dialogs().message(SalesText(answer.message));
}

// A method is refused when it is stopped, when its kind is in the excluded list, or when
// linkToDevice is 7. A missing kind passes the second test and a missing linkToDevice counts as 0,
// so incomplete records stay offered.
bool SalesOrderController::offeredAsFilter(const SettlementBrief &method)
{
    if (method.stopFlag)
        return false;
    static const QList<qint64> excludedKinds{1, 2, 4, 5, 7, 9};
    if (method.kind && excludedKinds.contains(*method.kind))
        return false;
    return method.linkToDevice.value_or(0) != 7;
}

QCoro::Task<bool> SalesOrderController::refreshSettlements()
{
    QPointer<SalesOrderController> self(this);
    // The text is carried out of the handler because C++ does not allow co_await inside a catch
    // block.
    QString failure;
    try {
        SettlementDataService service;
        const ApiResponse<QList<SettlementBrief>> listed = co_await service.queryListAsync();
        if (!self)
            co_return false;
        if (!listed.data) {
            co_await dialogs().message(SalesText(listed.message));
            co_return false;
        }
        // Cleared after the answer has arrived, so a query that brings no data leaves the earlier
        // choices standing. The blank choice goes in first and stands for no restriction.
        settlementItems.clear();
        settlementItems.append(SettlementChoice{});
        for (const SettlementBrief &method : *listed.data) {
            if (!offeredAsFilter(method))
                continue;
            // Caught below and shown as a message, with false as the result.
            if (!method.ssName)
                throw std::runtime_error("a payment method without a name");
            settlementItems.append(SettlementChoice{method.ssCode.value_or(QString()), *method.ssName});
        }
        co_return true;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (self)
        co_await dialogs().message(SalesText(failure));
    co_return false;
}

// The search text, the dates and the unpaid-only flag survive a reset; the price bounds and the
// payment method do not.
QCoro::Task<> SalesOrderController::resetFilter()
{
    priceMinText.clear();
    priceMaxText.clear();
    state.settlementCode = QString();
    co_await fetchData();
}

QCoro::Task<> SalesOrderController::selectOrder(int index)
{
    const QList<SalesOrderMainDTO> listed = state.orders.value();
    if (index < 0 || index >= listed.size())
        co_return;
    // A copy, because a new listing may replace state.orders while the loads below are awaited.
    const SalesOrderMainDTO order = listed.at(index);
    state.selectedIndex = index;
    state.selectedOrderId = order.clientOrderMainID.value_or(QString());
    const LoadGeneration::Ticket ticket = m_selections.next();
    // Must be set before loadSelection, as its fetches read this member to learn which selection
    // they belong to.
    m_selectionTicket = ticket;
    clearSelectionDetail(order);
    co_await loadSelection(order, ticket);
}

void SalesOrderController::clearSelectionDetail(const SalesOrderMainDTO &order)
{
    // Nothing of the previous order may stay: a refund would take its customer.
    state.selectedCustomer = std::nullopt;
    resetBillFigures();
    // A first figure from the listed row; fetchArNeedAndPayments adds the surcharges once the
    // bills are known.
    state.totalAmount = JsonNumbers::orZero(order.totalFAmount);
    couponPayActivity.reset();
    state.refundItemIndex = SalesOrderState::noSelection;
    m_lineRefundable.clear();
}

// Shared by a new selection and by each bill load. The total is left out, as its two callers set
// it themselves.
void SalesOrderController::resetBillFigures()
{
    state.needBills = QList<ArNeedBillDTO>();
    payActivities.clear();
    state.paymentCount = 0;
    state.paidAmount = 0;
    state.surchargeAmount = 0;
    state.specialChargeAmount = 0;
    state.roundingAmount = 0;
}
