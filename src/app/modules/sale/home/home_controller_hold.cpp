/*
 * Stores the open order as a held one, counts held orders and brings them back. holdOrder and
 * recallOrder do the work without locking; holdSales, onHoldOrders and recallAutoHoldOrder wrap
 * them in orderMutex. Holding saves the order and then starts a fresh one. Recalling copies the
 * stored lines and header into an empty open order and afterwards removes the stored row. Hold
 * kind 2 is used when leaving the screen and is the kind that recallAutoHoldOrder looks for.
 */
#include "home_controller.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/main_window.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/sale/holdorder/holdorder_controller.h"
#include "modules/sale/home/sales_dialogs.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"

#include <exception>

std::shared_ptr<PaymentViewModel> HomeController::newPaymentModel()
{
    return ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
}

// A navigator set on the controller wins over the primary window's. The result is null when there
// is neither, so callers have to test it.
Navigator *HomeController::navigator() const
{
    if (m_navigator)
        return m_navigator;
    MainWindow *window = MainWindow::primary();
    return window ? window->navigator() : nullptr;
}

QCoro::Task<bool> HomeController::holdSales(int kind)
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    co_return co_await holdOrder(kind);
}

// True means the order is out of the way, which includes an order with no visible lines that is
// never saved. False leaves it open after a message. The caller must hold orderMutex.
QCoro::Task<bool> HomeController::holdOrder(int kind)
{
    OrderViewModel &order = *orderModel;
    if (order.countVisibleLines() == 0)
        co_return true;
    // Held, a refund would lose the link to the sale it returns; the caller
    // stays on the screen with it.
    const bool refund = order.referBillCode.value_or(QString()) == QStringLiteral("1220")
        || NumberCompare::lessThan(order.totalOfSum.value(), 0.0);
    if (refund) {
        co_await dialogs().message(SalesText("refund_order_cannot_hold"));
        co_return false;
    }
    const ApiResponse<SaveBillOperationResult> saved = co_await saveOrder(order, kind);
    if (!saved.isSuccess() || !saved.data) {
        co_await dialogs().message(SalesText(saved.message));
        co_return false;
    }
    if (kind == 1)
        offerHoldTicket(saved.data->billNumberCode.value_or(QString()));
    // Kind 2 is passed on as forExit, which spares the product reload when the screen is being
    // left.
    co_await newOrder(kind == 2);
    co_return true;
}

QCoro::Task<bool> HomeController::holdBeforeLeaving()
{
    const bool held = co_await holdSales(2);
    co_return held;
}

SalesOrderQC HomeController::heldOrderQuery(qint64 holdOrderFlag) const
{
    return HoldorderController::heldOrderQuery(holdOrderFlag);
}

// A failed query or an exception leaves the last known count in place and shows the user nothing.
QCoro::Task<> HomeController::holdOrderCount()
{
    try {
        SalesOrderDataService orders;
        const ApiResponse<QList<SalesOrderMainDTO>> held =
            co_await orders.querySalesOrdersAsync(heldOrderQuery(1));
        if (held.isSuccess())
            state.heldOrderCount = int(held.data.value_or(QList<SalesOrderMainDTO>()).size());
    } catch (const std::exception &error) {
        logE(QStringLiteral("held order count failed"), error);
    }
}

// One button with two uses: with visible lines it holds the order, without them it opens the list
// of held orders. True comes back after a successful recall, or when the chosen order carries no
// id. The mutex stays locked during the visit to that list.
QCoro::Task<bool> HomeController::onHoldOrders()
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    OrderViewModel &order = *orderModel;
    if (order.countVisibleLines() > 0) {
        (void)co_await holdOrder(1);
        co_await holdOrderCount();
        co_return false;
    }
    Navigator *nav = navigator();
    std::optional<SalesOrderMainDTO> chosen;
    if (nav)
        chosen = co_await nav->push(AppRoutes::holdorder);
    if (!chosen) {
        co_await holdOrderCount();
        co_return false;
    }
    // C++ allows no co_await inside a catch handler, so the text is kept here and shown after the
    // try block.
    QString failure;
    try {
        OverlayUp overlay(dialogs());
        if (chosen->clientOrderMainID && !chosen->clientOrderMainID->isEmpty())
            co_return co_await recallOrder(*chosen);
        co_return true;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    co_await dialogs().message(SalesText(failure));
    co_await holdOrderCount();
    co_return false;
}

// Takes the row by value because the fully loaded order may replace it. The caller must hold
// orderMutex. Every refusal comes before the open order is touched.
QCoro::Task<bool> HomeController::recallOrder(SalesOrderMainDTO held)
{
    OrderViewModel &order = *orderModel;
    // Two orders merged would clash in their line numbers.
    if (order.countVisibleLines() > 0) {
        logI(QStringLiteral("recall refused: the open order has live lines"));
        co_return false;
    }
    // A row without items is loaded in full by its id, and the accounting check below then reads
    // the loaded row.
    if (!held.items) {
        SalesOrderDataService orders;
        SalesOrderIdSet idSet;
        idSet.clientOrderMainID = held.clientOrderMainID;
        const ApiResponse<SalesOrderMainDTO> full = co_await orders.getSalesOrderByIdSet(idSet);
        if (!full.isSuccess() || !full.data) {
            co_await dialogs().message(SalesText(full.message));
            co_return false;
        }
        held = *full.data;
    }
    // Copied, a paid order would be sold twice while its stored row stays.
    if (held.eAccountedCount.value_or(0) > 0 || JsonNumbers::orZero(held.eAccountedAmount) != 0) {
        co_await dialogs().message(SalesText("order_processed_message"));
        co_return false;
    }
    // Void-only leftovers go with a fresh order.
    if (!order.orderItemList.isEmpty())
        co_await newOrder();

    // Each line gets its own new object, so later edits do not reach the held record.
    for (const SalesOrderItemDTO &line : held.items.value_or(QList<SalesOrderItemDTO>()))
        order.orderItemList.append(std::make_shared<SalesOrderItemDTO>(line));
    order.cusCode = held.cusCode.value_or(QString());
    order.cusName = held.cusName.value_or(QString());
    order.clientCusID = held.clientCusID.value_or(QString());
    order.memberCode = held.memberCode.value_or(QString());
    order.customerId = held.customerId.value_or(QStringLiteral("0"));
    order.isDefaultCustomer = order.cusCode.value() == configXService().defaultCustomerCode;
    order.setOrderDiscount(JsonNumbers::orZero(held.orderDiscount));
    order.setOrderDiscountRate(JsonNumbers::orZero(held.orderDiscountRate));
    order.promotionDiscount = JsonNumbers::orZero(held.promotionDiscount);
    order.rewardResult = held.rewardResult;
    order.memberDiscountRate = JsonNumbers::orZero(held.memberDiscountRate);
    order.saleType = held.wholesale.value_or(false) ? 1 : 0;
    order.clientOrderMainID = held.clientOrderMainID;
    order.afterAddOrderItem();

    const QString id = held.clientOrderMainID.value_or(QString());
    SalesOrderDataService orders;
    // Removal comes after the lines are in the open order, so an exception further up leaves the
    // stored row alone. A failed removal is only logged and the recall still counts as done.
    const ApiResponse<BooleanResult> removed = co_await orders.removeHoldOrder(id);
    if (!removed.isSuccess())
        logE(QStringLiteral("held order not removed: ") + removed.message);
    logI(QStringLiteral("======Remove Hold Order====== ClientOrderMainID:") + id + QStringLiteral(", MachineID:")
         + configXService().machineID + QStringLiteral(", OperateUser:")
         + infraOptions().authSettings.userCode.value_or(QString()));
    co_await holdOrderCount();

    // The price list id is not copied from the held order but read from the customer. A failed
    // lookup leaves order.priceID as it was.
    if (!order.cusCode.value().isEmpty()) {
        CustomerDataService customers;
        CustomerUniqueQuery query;
        query.cusCode = order.cusCode.value();
        if (!order.clientCusID.value().isEmpty())
            query.clientCusID = order.clientCusID.value();
        const ApiResponse<CustomerBrief> customer = co_await customers.queryUniqueCustomer(query);
        if (customer.isSuccess() && customer.data)
            order.priceID = customer.data->priceID.value_or(0);
    }
    sendOrderToSecond();
    co_return true;
}

QCoro::Task<> HomeController::recallAutoHoldOrder()
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    co_await recallNewestAutoHold();
}

// Takes the first order the query returns. recallOrder refreshes the held count itself on success,
// so the count at the end serves the cases where no order was found, the query failed or an
// exception was thrown.
QCoro::Task<> HomeController::recallNewestAutoHold()
{
    try {
        SalesOrderDataService orders;
        const ApiResponse<QList<SalesOrderMainDTO>> held =
            co_await orders.querySalesOrdersAsync(heldOrderQuery(2));
        if (held.isSuccess() && held.data && !held.data->isEmpty()) {
            (void)co_await recallOrder(held.data->first());
            co_return;
        }
    } catch (const std::exception &error) {
        logE(QStringLiteral("recall of the held order failed"), error);
    }
    startKeptAlive(holdOrderCount());
}
