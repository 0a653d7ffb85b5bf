/*
 * Sets up the customer display as a separate process with its own window, routes and link to the
 * cashier's window. The constructor applies look and language, installs the routes, opens the
 * first page and then joins the parent's channel if the arguments name one. The window stays
 * hidden until show(), which uses the frame parsed during construction.
 */
#include "sub_app.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "flavor_service.h"
#include "modules/sale/secondscreen/second_screen_page.h"
#include "modules/sale/secondscreen/secondscreen_binding.h"
#include "modules/sale/secondscreen/windows_cds_service.h"
#include "root_look.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"

#include "utils/text_tables.h"

#include <QCoreApplication>

SubApp::SubApp(QStringList arguments)
    : m_window(std::make_unique<MainWindow>())
    , m_frame(frameFromArguments(arguments))
{
    RootLook::applyTheme(m_window.get(), QStringLiteral("blue"), true);
    Texts::setCurrentLocale(QStringLiteral("en"));
    m_window->setWindowTitle(FlavorService::getAppTitle() + QLatin1Char(' '));

    Navigator *nav = m_window->navigator();
    std::vector<RouteEntry> routes = AppPages::secondRoutes();
    // The display's binding lives with its home for the whole process.
    routes.push_back(makeRouteEntry(
        AppRoutes::intro, [](const NoArguments &) -> QWidget * { return new SecondScreenPage; },
        {&SecondscreenBinding::dependencies}));
    nav->setRoutes(std::move(routes));
    // The first page is there from the start: it does not enter.
    const int entryMsecs = nav->transitionDuration();
    // offAll() must run while the duration is zero; the saved value is put back at once so later
    // page changes animate as usual.
    nav->setTransitionDuration(0);
    nav->offAll(AppRoutes::intro);
    nav->setTransitionDuration(entryMsecs);

    // The cashier's window feeds the display over its channel; when it closes
    // the channel the display ends.
    const auto [channel, token] = WindowsCDSService::channelFromArguments(arguments);
    // Without a channel the display still runs, but nothing here ends it when another window
    // closes.
    if (!channel.isEmpty()) {
        WindowsCDSService &service = WindowsCDSService::instance();
        // Set before the channel is joined, so a parent that closes straight away already finds
        // the handler.
        service.setOnParentClosed([] { QCoreApplication::quit(); });
        service.setParentChannel(channel, token);
    }
}

SubApp::~SubApp()
{
    // Runs before the members are destroyed, so m_window still exists during this call.
    WindowsCDSService::instance().closeWindowsSubScreen();
}

void SubApp::show()
{
    if (!m_frame) {
        m_window->showFullScreen();
        return;
    }
    // Changing a window flag hides a visible window, so show() has to come last.
    m_window->setWindowFlag(Qt::FramelessWindowHint);
    m_window->setGeometry(*m_frame);
    m_window->show();
}

Navigator *SubApp::navigator() const
{
    return m_window->navigator();
}

// "--frame=1920,0,1280,800" gives a rectangle at (1920, 0), 1280 wide and 800 high. The first
// argument with the prefix decides: if it is malformed, later ones are not tried.
std::optional<QRect> SubApp::frameFromArguments(const QStringList &arguments)
{
    const QString prefix = QStringLiteral("--frame=");
    for (const QString &argument : arguments) {
        if (!argument.startsWith(prefix))
            continue;
        const QStringList parts = argument.mid(prefix.size()).split(QLatin1Char(','));
        if (parts.size() != 4)
            return std::nullopt;
        int values[4] = {};
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            values[i] = parts.at(i).trimmed().toInt(&ok);
            if (!ok)
                return std::nullopt;
        }
        // Only width and height must be positive; x and y may be negative, as for a monitor left
        // of the primary one.
        if (values[2] <= 0 || values[3] <= 0)
            return std::nullopt;
        return QRect(values[0], values[1], values[2], values[3]);
    }
    return std::nullopt;
}
