#include "page_service.h"

#include "common/clock.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"

#include <QApplication>
#include <QInputEvent>
#include <QLoggingCategory>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcPageService, "pos.app.page_service")

const QString idleInitialRoute = QStringLiteral("/initial");
const QString idleLockRoute = QStringLiteral("/lock");
const QStringList idlePaymentRoutes = {QStringLiteral("/payment"),
                                       QStringLiteral("/couponpayment")};

struct IdleTimerState {
    // Made once and never destroyed: it may outlive every service at exit.
    ClockTimer *timer = new ClockTimer;
    QPointer<PageService> owner;
    bool screenLocked = false;
    bool locking = false;
};

IdleTimerState &idleState()
{
    static IdleTimerState state;
    return state;
}

bool isIdlePressEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::TouchBegin || type == QEvent::TabletPress;
}

// The initial load must finish, and a payment half done must never be torn
// down: the lock waits for a later period.
bool mustKeepTheScreen(const Navigator &navigator)
{
    const QStringList stack = navigator.routeNames();
    const bool paying =
        std::any_of(idlePaymentRoutes.begin(), idlePaymentRoutes.end(),
                    [&stack](const QString &route) { return stack.contains(route); });
    return paying || navigator.currentRoute() == idleInitialRoute;
}

bool asksForIdleTimerUpdates(QObject *watched)
{
    for (auto *widget = qobject_cast<QWidget *>(watched); widget; widget = widget->parentWidget()) {
        const QVariant update = widget->property(PageService::updateTimerProperty);
        if (update.isValid() && !update.toBool())
            return false;
    }
    return true;
}
} // namespace

PageService::PageService(Navigator *navigator, QObject *parent)
    : QObject(parent)
    , m_navigator(navigator)
{
    if (qApp)
        qApp->installEventFilter(this);
}

PageService::~PageService()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The timer's tick calls into the instance that started it.
    if (idleState().owner == this)
        cancelTimer();
}

void PageService::setIdleLockSettings(std::function<IdleLockSettings()> settings)
{
    m_settings = std::move(settings);
}

void PageService::setIdleLockSettings(IdleLockSettings settings)
{
    m_settings = [settings] { return settings; };
}

IdleLockSettings PageService::idleLockSettings() const
{
    return m_settings ? m_settings() : IdleLockSettings{};
}

Navigator *PageService::navigator() const
{
    if (m_navigator)
        return m_navigator;
    MainWindow *window = MainWindow::primary();
    return window ? window->navigator() : nullptr;
}

bool PageService::isScreenLocked()
{
    return idleState().screenLocked;
}

void PageService::setScreenLocked(bool locked)
{
    idleState().screenLocked = locked;
}

bool PageService::isTimerActive() const
{
    return idleState().timer->isActive();
}

void PageService::cancelTimer()
{
    ClockTimer &timer = *idleState().timer;
    if (timer.isActive())
        timer.stop();
}

void PageService::startTimer()
{
    cancelTimer();
    if (m_closed)
        return;
    const IdleLockSettings settings = idleLockSettings();
    if (!settings.lockScreenTimeEnable)
        return;
    const auto seconds = qint64(std::trunc(settings.lockScreenTime * 60));
    if (seconds <= 0)
        return;
    IdleTimerState &state = idleState();
    state.owner = this;
    QPointer<PageService> self = this;
    state.timer->start(seconds * 1000, [self] {
        if (self)
            self->lockQivPosScreen();
    });
}

QCoro::Task<> PageService::lockQivPosScreen()
{
    IdleTimerState &state = idleState();
    if (state.screenLocked || state.locking)
        co_return;
    const auto options = ServiceLocator::find<InfrastructureOptions>();
    if (!options || !options->authSettings.logined)
        co_return;
    QPointer<Navigator> navigator = this->navigator();
    if (!navigator)
        co_return;
    if (mustKeepTheScreen(*navigator)) {
        startTimer();
        co_return;
    }

    QPointer<PageService> self = this;
    if (const auto sale = ServiceLocator::find<SaleHold>()) {
        state.locking = true;
        bool held = false;
        try {
            held = co_await sale->holdSales(2);
        } catch (const std::exception &error) {
            qCWarning(lcPageService)
                << "Holding the sale for the idle lock failed:" << error.what();
        }
        state.locking = false;
        if (!self || !navigator)
            co_return;
        // Someone else may have locked, or signed out, while the hold ran.
        if (state.screenLocked || !options->authSettings.logined)
            co_return;
        if (!held || mustKeepTheScreen(*navigator)) {
            startTimer();
            co_return;
        }
    }

    state.screenLocked = true;
    cancelTimer();
    if (OverlayLayer *overlays = navigator->overlays())
        overlays->closeAll();
    navigator->offAllNamed(RouteSettings{idleLockRoute, {}});
}

void PageService::onClose()
{
    m_closed = true;
    cancelTimer();
}

bool PageService::eventFilter(QObject *watched, QEvent *event)
{
    if (!isIdlePressEvent(event->type()) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    // A press goes to the widget under it, then on to each parent the widget
    // leaves it to: the first delivery decides, so a page that asks for no
    // updates is not overruled by the frame around it.
    const auto *press = static_cast<const QInputEvent *>(event);
    auto *widget = static_cast<QWidget *>(watched);
    const bool propagated = m_lastPressReceiver && m_lastPressReceiver != widget &&
                            press->timestamp() == m_lastPressTimestamp &&
                            widget->isAncestorOf(m_lastPressReceiver);
    if (propagated)
        return QObject::eventFilter(watched, event);
    m_lastPressReceiver = widget;
    m_lastPressTimestamp = press->timestamp();
    if (asksForIdleTimerUpdates(watched))
        startTimer();
    return QObject::eventFilter(watched, event);
}
