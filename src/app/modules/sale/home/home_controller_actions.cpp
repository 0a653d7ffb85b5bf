#include "home_controller.h"

#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "core/await_finished.h"
#include "data/services/page_service.h"
#include "dataservices/application/auth_app_service.h"
#include "dataservices/cash_declaration_data_service.h"
#include "modules/sale/cashdeclaration/cash_declaration_controller.h"
#include "modules/sale/home/sales_dialogs.h"
#include "routes/app_routes.h"

#include <exception>

namespace {

QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The till's latest declaration; empty data when there is none.
QCoro::Task<ApiResponse<CashDeclarationReq>> latestTillDeclaration()
{
    const ConfigXService &config = configXService();
    CashDeclarationOpeningQC query;
    query.deptCode = config.deptCode;
    query.machineID = config.machineID;
    CashDeclarationDataService declarations;
    ApiResponse<CashDeclarationReq> answer =
        co_await declarations.queryLatestCashDeclaration(std::move(query));
    co_return answer;
}

} // namespace

QCoro::Task<> HomeController::onShiftActionPress(OrderButtonActions action)
{
    using Action = OrderButtonActions;
    if (action == Action::exit) {
        co_await exit();
    } else if (action == Action::lock) {
        co_await lock();
    } else if (action == Action::orderNotes) {
        co_await orderNotes();
    } else if (action == Action::cashFloat) {
        const bool allowed = co_await checkPermission(QStringLiteral("Pos_CashFloat"));
        if (allowed)
            co_await cashFloat();
    } else if (action == Action::skuInfo) {
        co_await showSkuInfo();
    } else if (action == Action::onHoldOrder) {
        (void)co_await onHoldOrders();
    } else if (action == Action::showPayment) {
        (void)co_await showPayment();
    } else if (action == Action::creditSales) {
        (void)co_await creditSales();
    }
}

QCoro::Task<> HomeController::lock()
{
    const bool held = co_await holdSales(2);
    if (!held)
        co_return;
    PageService::setScreenLocked(true);
    if (Navigator *nav = navigator())
        nav->replace(AppRoutes::lock);
}

QCoro::Task<> HomeController::exit()
{
    const bool mayLeave = co_await closingCashDeclaration();
    if (mayLeave)
        co_await directlyExit();
    dialogs().dismissLoading();
}

QCoro::Task<> HomeController::directlyExit()
{
    dialogs().showLoading();
    // Leaving with an order that could not be held would lose it.
    const bool held = co_await holdSales(2);
    QString failure;
    if (held) {
        co_await syncBusinessData();
        try {
            AuthAppService().clearLoginInfo();
            if (Navigator *nav = navigator())
                nav->replace(AppRoutes::login);
        } catch (...) {
            failure = failureText(std::current_exception());
        }
    }
    dialogs().dismissLoading();
    if (!failure.isEmpty())
        co_await dialogs().message(SalesText(failure));
}

// The declaration services answer their failures; they do not throw.
QCoro::Task<bool> HomeController::closingCashDeclaration()
{
    if (layoutMobile)
        co_return true;
    const ApiResponse<CashDeclarationReq> latest = co_await latestTillDeclaration();
    if (!latest.isSuccess()) {
        co_await dialogs().message(SalesText(latest.message));
        co_return false;
    }
    int answer = 0;
    if (cashDeclarationPhase(latest.data) == CashDeclarationPhase::countedNotFinished)
        answer = co_await dialogs().cashDeclarationClosingSummary(latest.data->requestID.value_or(QString()));
    else
        answer = co_await dialogs().cashDeclarationClosing(SalesText("closing_cash_declaration_control"),
                                                           SalesText("closing_cash"));
    co_return answer == 1 || answer == 2;
}

QCoro::Task<> HomeController::openingCashDeclaration()
{
    if (layoutMobile)
        co_return;
    const ApiResponse<CashDeclarationReq> latest = co_await latestTillDeclaration();
    if (!latest.isSuccess()) {
        co_await dialogs().message(SalesText(latest.message));
        co_return;
    }
    const CashDeclarationPhase phase = cashDeclarationPhase(latest.data);
    if (phase == CashDeclarationPhase::neverOpened || phase == CashDeclarationPhase::closed)
        co_await dialogs().cashDeclarationOpening(SalesText("opening_cash_declaration_control"),
                                                  SalesText("opening_cash"));
}

QCoro::Task<> HomeController::cashFloat()
{
    QString failure;
    try {
        dialogs().openCashFloatForm();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!failure.isEmpty())
        co_await dialogs().message(SalesText(failure));
}

QCoro::Task<> HomeController::orderNotes()
{
    const QString current = orderModel->remark.value_or(QString());
    const std::optional<QString> typed = co_await dialogs().textInput(SalesText("order_notes"), current);
    orderModel->remark = typed.value_or(current);
    requestScannerFocusNode();
}

QCoro::Task<> HomeController::showSkuInfo()
{
    OrderViewModel &order = *orderModel;
    const int index = order.orderItemSelectedIndex.value();
    if (index == OrderViewModel::kNoSelection)
        co_return;
    const QList<OrderLine> live = order.showOrderItemList();
    if (index < 0 || index >= live.size())
        co_return;
    const OrderLine line = live.at(index);
    co_await openProductInfo(line->matInCode.value_or(QString()), line->materialCode.value_or(QString()));
}
