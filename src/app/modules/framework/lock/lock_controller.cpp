/*
 * Checks the PIN of the locked user and moves on from the lock screen. onReady must run first,
 * because it keeps the user code that both the login request and the waiting time depend on.
 * validate sends the PIN as a login unless a wait is running; unlocked then lifts the lock and
 * opens the tabs.
 */
#include "lock_controller.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "config/pin_attempt_limiter.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/services/page_service.h"
#include "dataservices/application/auth_app_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/secondscreen/second_send_service.h"
#include "routes/app_routes.h"
#include "startup/infra_global.h"

LockController::LockController(Navigator *navigator)
    : m_navigator(navigator)
{
    m_config = ServiceLocator::find<ConfigXService>();
    // validate uses m_config unchecked, so a service is registered here if none is found.
    if (!m_config)
        m_config = ServiceLocator::putIfAbsent<ConfigXService>(std::make_shared<ConfigXService>());
}

Navigator *LockController::navigator() const
{
    // The pointer turns null when the given navigator is destroyed; then the primary window's is
    // used, or none if there is no window.
    if (m_navigator)
        return m_navigator;
    MainWindow *window = MainWindow::primary();
    return window ? window->navigator() : nullptr;
}

void LockController::unlocked()
{
    PageService::setScreenLocked(false);
    if (const auto pages = ServiceLocator::find<PageService>())
        pages->startTimer();
    // Last: leaving the route ends this controller.
    if (Navigator *nav = navigator())
        nav->offAll(AppRoutes::tabs, FromLockArgs{.fromLock = true});
}

void LockController::switchUser()
{
    if (Navigator *nav = navigator())
        nav->push(AppRoutes::switchuser, FromLockArgs{.fromLock = true});
}

void LockController::onReady()
{
    // Only the first call counts. A later one could replace the kept user code with an empty one.
    if (m_ready)
        return;
    m_ready = true;
    SecondSendService::instance().sendBackIdle();
    if (const auto options = ServiceLocator::find<InfrastructureOptions>())
        m_userCode = options->authSettings.userCode.value_or(QString());
}

QCoro::Task<qint64> LockController::pinWait() const
{
    co_return co_await PinAttemptLimiter::instance().remainingWait(
        PinAttemptLimiter::userKey(m_userCode));
}

QCoro::Task<bool> LockController::validate(QString pin)
{
    // A running wait is the pad's to show; nothing is sent meanwhile.
    const auto waiting = co_await pinWait();
    if (waiting > 0)
        co_return false;
    LoginReq request;
    request.merchantID = m_config->merchantID;
    request.deptCode = m_config->deptCode;
    request.userCode = m_userCode;
    request.password = pin;
    request.application = QStringLiteral("POS");
    request.byPin = 1;
    request.machineCode = m_config->machineID;
    request.personCode = infraOptions().authSettings.personCode;
    pin.fill(QChar(u'\0'));
    AuthAppService auth;
    ApiResponse<LoginResp> response = co_await auth.login(std::move(request));
    if (response.isSuccess())
        co_return true;
    // Asked again because the refused PIN may have started a wait. The message appears only
    // without one; otherwise the pad shows the wait.
    const auto remaining = co_await pinWait();
    if (remaining == 0)
        co_await AppDialog::showMessageDialog(response.message);
    co_return false;
}
