/*
 * Takes the selected order to the payment screen and shows the outcome in the list. showPayment
 * finds the order by its id, then checks in turn that it is unpaid, that the user holds the right
 * and that its bills are complete, and opens the screen only when all three hold. The work of
 * opening, storing and updating the row is left to OpenOrderPayment, and paymentViewModel carries
 * the payment between these calls.
 */
#include "sales_order_controller.h"

#include "config/config_x_service.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/salesorder/open_order_payment.h"
#include "modules/sale/salesorder/order_listing.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"

#include <QPointer>

#include <exception>

Navigator *SalesOrderController::navigator() const
{
    return OpenOrderPayment::navigatorOr(m_navigator);
}

std::optional<SalesOrderMainDTO> SalesOrderController::listedSelection() const
{
    const QList<SalesOrderMainDTO> orders = state.orders.value();
    const int index = OrderListing::indexOf(orders, state.selectedOrderId.value());
    // indexOf answers 9999 and not -1 for an id that is not listed, so the upper bound is the test
    // that catches it.
    if (index >= orders.size())
        return std::nullopt;
    return orders.at(index);
}

// Whether the order's bills, read through its own provider (a node client
// keeps none), are as many as it counts.
QCoro::Task<bool> SalesOrderController::billsMatch(SalesOrderMainDTO listed)
{
    // An order that counts no bills has nothing to compare and passes without a request.
    const qint64 accounted = listed.eAccountedCount.value_or(0);
    if (accounted < 1)
        co_return true;
    ArNeedQC query;
    query.referMainCode = listed.orderCode;
    try {
        ArNeedBillService service;
        const ApiResponse<QList<ArNeedBillDTO>> bills = co_await service.queryArNeeds(query);
        // A count of 2 with one bill read gives false. A failed read gives false as well, so a
        // payment does not start on bills that could not be checked.
        co_return bills.isSuccess() && bills.data && bills.data->size() == accounted;
    } catch (const std::exception &) {
        co_return false;
    }
}

std::shared_ptr<SalesDialogs> SalesOrderController::dialogsHandle()
{
    // Called for its side effect of filling m_dialogs, so the handle is resolved before it is
    // shared.
    dialogs();
    return m_dialogs;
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
    // The controller may have been closed while the right was asked for, and billsMatch is a
    // member call.
    if (!self || !permitted)
        co_return false;
    const bool matches = co_await billsMatch(*listed);
    if (!self)
        co_return false;
    if (!matches) {
        co_await dialogs().message(SalesText("sales_eaccount_not_match_local_ar"));
        co_return false;
    }
    OpenOrderPayment::Options options;
    options.salesAmount = JsonNumbers::orZero(listed->totalFAmount);
    options.paidAmount = listed->realPayAmount().toDouble();
    const SalesOrderMainDTO order = *listed;
    const bool opened = co_await OpenOrderPayment::openFor(this, order, options);
    co_return opened;
}

// No coroutine itself: it passes on the task of the store call, and the request is moved into that
// call.
QCoro::Task<ApiResponse<CommonActionResult>> SalesOrderController::doPaymentOrder(SalesPaymentBillReq request)
{
    return OpenOrderPayment::store(paymentViewModel, std::move(request));
}

QCoro::Task<> SalesOrderController::afterPayment()
{
    state.orders = OpenOrderPayment::withPayment(state.orders.value(), state.selectedOrderId.value(), *paymentViewModel);
    // Up by one and down again: the number ends as it was, yet it has changed, although the list
    // is as long as before.
    state.orderCount = state.orderCount.value() + 1;
    state.orderCount = state.orderCount.value() - 1;
    co_return;
}
