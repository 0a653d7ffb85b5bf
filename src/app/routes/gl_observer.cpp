/*
 * Asks the registered HomeController for scanner focus when a pop uncovers "/tabs"; without a
 * registered controller the pop passes unnoticed.
 */
#include "gl_observer.h"

#include "core/navigator.h"
#include "modules/sale/home/home_controller.h"
#include "routes/app_routes.h"

#include "common/service_locator.h"

// The navigator is the parent, so it deletes the observer.
GLObserver::GLObserver(Navigator *navigator)
    : QObject(navigator)
{
    connect(navigator, &Navigator::routePopped, this, &GLObserver::didPop);
}

void GLObserver::didPop(const QString &popped, const QString &uncovered)
{
    Q_UNUSED(popped);
    if (uncovered != QLatin1String(AppRoutes::tabs.name))
        return;
    if (const std::shared_ptr<HomeController> home = ServiceLocator::find<HomeController>())
        home->requestScannerFocusNode();
}
