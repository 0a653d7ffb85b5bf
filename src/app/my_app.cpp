#include "my_app.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "flavor_service.h"
#include "modules/framework/intro/intro_page.h"
#include "root_look.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "routes/gl_observer.h"
#include "config/shell_settings.h"
#include "startup/ready_line.h"

#include "common/logging/log_util.h"

#include <QGuiApplication>
#include <QScreen>
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "utils/text_tables.h"

namespace {

// The data layer's accept-language ("en", "zh_CN", "ja") names the table.
QString interfaceLanguage()
{
    const std::shared_ptr<InfrastructureOptions> options =
        ServiceLocator::find<InfrastructureOptions>();
    const QString language = options ? options->deviceSettings.acceptLanguage : QString();
    const QString table = language.section(QLatin1Char('_'), 0, 0);
    return table.isEmpty() ? QStringLiteral("en") : table;
}

} // namespace

MyApp::MyApp()
    : m_window(std::make_unique<MainWindow>())
{
    logI(QStringLiteral("POS Start"));
    const ShellSettings settings = ShellSettings::current();
    RootLook::applyTheme(m_window.get(), settings.theme());
    Texts::setCurrentLocale(interfaceLanguage());
    m_window->setWindowTitle(FlavorService::getAppTitle() + QLatin1Char(' '));

    Navigator *nav = m_window->navigator();
    std::vector<RouteEntry> routes = AppPages::routes();
    routes.push_back(makeRouteEntry(
        AppRoutes::intro, [nav](const NoArguments &) -> QWidget * { return new IntroPage(nav); }));
    nav->setRoutes(std::move(routes));
    new GLObserver(nav);
    ReadyLine::watch(m_window.get());
    // The first page is there from the start: it does not enter.
    const int entryMsecs = nav->transitionDuration();
    nav->setTransitionDuration(0);
    nav->offAll(AppRoutes::intro);
    nav->setTransitionDuration(entryMsecs);
}

MyApp::~MyApp() = default;

void MyApp::show()
{
    // Without a window manager the full-screen request alone keeps the
    // window's own size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(screen->geometry());
    m_window->showFullScreen();
}

Navigator *MyApp::navigator() const
{
    return m_window->navigator();
}
