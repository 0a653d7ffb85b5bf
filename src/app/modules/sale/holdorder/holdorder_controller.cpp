#include "holdorder_controller.h"

#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/sale/holdorder/hold_print_process.h"
#include "core/guarded_zone.h"

#include <algorithm>
#include <exception>

namespace {
namespace holdorder_print {

QCoro::Task<> printTicket(QString billNumber, QString clientOrderMainID)
{
    std::optional<QString> id;
    if (!clientOrderMainID.isEmpty())
        id = clientOrderMainID;
    co_await doHoldPrint(std::move(billNumber), std::move(id));
}

} // namespace holdorder_print
} // namespace

HoldorderController::HoldorderController()
    : holdPrint(&holdorder_print::printTicket)
{
}

void HoldorderController::onReady()
{
    GuardedZone::start(fetchHoldOrdersData());
}

SalesOrderQC HoldorderController::heldOrderQuery(qint64 holdOrderFlag)
{
    SalesOrderQC query;
    query.viewAllOrder = true;
    query.cancelFlag = false;
    query.deptCode = configXService().deptCode;
    query.closeState = 2;
    query.onlyAccountingEnabled = true;
    query.holdOrderFlag = holdOrderFlag;
    return query;
}

QCoro::Task<> HoldorderController::fetchHoldOrdersData()
{
    const SalesOrderQC query = heldOrderQuery(1);
    QList<SalesOrderMainDTO> orders;
    try {
        SalesOrderDataService service;
        const ApiResponse<QList<SalesOrderMainDTO>> answer = co_await service.querySalesOrdersAsync(query);
        if (answer.isSuccess() && answer.data)
            orders = *answer.data;
    } catch (const std::exception &error) {
        logE(QStringLiteral("held orders query failed"), error);
    }
    // ISO 8601 UTC texts sort as the times do.
    std::stable_sort(orders.begin(), orders.end(), [](const SalesOrderMainDTO &a, const SalesOrderMainDTO &b) {
        return a.makeTime.value_or(QString()) > b.makeTime.value_or(QString());
    });
    state.holdOrders = orders;
}

void HoldorderController::selectRow(int index)
{
    state.selectedIndex = index;
}

std::optional<SalesOrderMainDTO> HoldorderController::chosenOrder() const
{
    const int index = state.selectedIndex.value();
    const QList<SalesOrderMainDTO> orders = state.holdOrders.value();
    if (index < 0 || index >= orders.size())
        return std::nullopt;
    return orders.at(index);
}

QCoro::Task<> HoldorderController::doHoldPrint(QString billNumber, QString clientOrderMainID)
{
    if (holdPrint)
        co_await holdPrint(std::move(billNumber), std::move(clientOrderMainID));
}
