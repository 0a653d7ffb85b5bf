#include "router_auth.h"

#include "core/main_window.h"
#include "core/snack_bar.h"
#include "global_widgets/dialog/app_dialog.h"
#include "routes/app_routes.h"
#include "core/guarded_zone.h"

#include "common/clock.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "utils/text_tables.h"

namespace {

const InfrastructureAuthSettings *authSettings()
{
    const std::shared_ptr<InfrastructureOptions> options =
        ServiceLocator::find<InfrastructureOptions>();
    return options ? &options->authSettings : nullptr;
}

// The tip waits for the login screen to be up, and is dropped when the
// cashier window has gone by then.
void scheduleSignInTip()
{
    Clock::instance().startTimer(RouteAuthMiddleware::tipDelayMs, [] {
        MainWindow *window = MainWindow::primary();
        if (!window)
            return;
        SnackBar::show(window->overlays(), Texts::lookup(QStringLiteral("tips_title")),
                       Texts::lookup(QStringLiteral("auth_tips_message")));
    });
}

} // namespace

RouteAuthMiddleware::RouteAuthMiddleware(QString functionCode, SignedOutRule openSignedOut)
    : m_functionCode(std::move(functionCode))
    , m_openSignedOut(std::move(openSignedOut))
{
}

std::optional<RouteSettings> RouteAuthMiddleware::redirect(const RouteSettings &requested)
{
    const InfrastructureAuthSettings *auth = authSettings();
    if (!auth || !auth->logined) {
        if (m_openSignedOut && m_openSignedOut(requested))
            return std::nullopt;
        scheduleSignInTip();
        return RouteSettings{QString::fromLatin1(AppRoutes::login.name), {}};
    }
    if (m_functionCode.isEmpty() || auth->inPermission(m_functionCode))
        return std::nullopt;
    // Not awaited: the guard answers at once, the dialog closes on its own.
    GuardedZone::start(AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("no_permission"))));
    return RouteSettings::stay();
}
