#include "pin_input_widget.h"

#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "core/responsive.h"
#include "modules/framework/login/login_controller.h"
#include "modules/framework/login/pin_user_widget.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int gridSpacing = 8;

QCoro::Task<> reloadGrid(QPointer<LoginController> controller)
{
    if (!controller)
        co_return;
    co_await controller->resetAttendanceState();
    if (!controller)
        co_return;
    co_await controller->refreshQuickUser(controller->state().userFilter(), true);
}

QCoro::Task<bool> pinEntered(QPointer<LoginController> controller, PersonAttendance person,
                             QString pin)
{
    if (!controller)
        co_return false;
    const int filter = controller->state().userFilter();
    if (filter != -1 && filter != 0) {
        // Attendance: kept for the footer's buttons.
        controller->state().setPin(pin);
        co_return true;
    }
    const bool signedIn = co_await controller->login(person.userCode.value_or(QString()), pin, 1,
                                                     person.personCode.value_or(QString()));
    co_return signedIn;
}

QCoro::Task<qint64> waitOf(QPointer<LoginController> controller, PersonAttendance person)
{
    if (!controller)
        co_return 0;
    const qint64 seconds = co_await controller->pinWait(person);
    co_return seconds;
}

std::function<void(PersonAttendance)> attendanceAction(QPointer<LoginController> controller,
                                                       int action, bool fromHomeAttendance)
{
    return [controller, action, fromHomeAttendance](PersonAttendance person) {
        // The controller writes the action's log line.
        if (controller) {
            [[maybe_unused]] auto recording = controller->attendance(
                std::move(person), controller->state().pin(), action, fromHomeAttendance);
        }
    };
}

} // namespace

PinInputWidget::PinInputWidget(LoginController *controller,
                               std::optional<bool> fromHomeAttendance,
                               std::optional<bool> fromLock, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_fromHomeAttendance(fromHomeAttendance.value_or(false))
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_grid(new QGridLayout(m_content))
{
    setObjectName(QStringLiteral("pinInput"));
    if (m_controller) {
        m_controller->fromLock = fromLock.value_or(false);
        if (m_fromHomeAttendance)
            m_controller->state().setUserFilter(1);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 32, 0, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(gridSpacing);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_scroll->setWidget(m_content);
    column->addWidget(m_scroll);
    m_pull = new PullToRefresh(m_scroll, [controller = m_controller] {
        return reloadGrid(controller);
    });
    if (m_controller)
        connect(&m_controller->state(), &LoginState::quickUserCountChanged, this,
                &PinInputWidget::rebuild);
    rebuild();
}

QList<PinUserWidget *> PinInputWidget::tiles() const
{
    return m_content->findChildren<PinUserWidget *>();
}

void PinInputWidget::rebuild()
{
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (!m_controller)
        return;
    const LoginState &state = m_controller->state();
    const int filter = state.userFilter();
    const QPointer<LoginController> controller = m_controller;
    PinUserCallbacks callbacks;
    callbacks.onPinEntered = [controller](PersonAttendance person, QString pin) {
        return pinEntered(controller, std::move(person), std::move(pin));
    };
    callbacks.waitOf = [controller](PersonAttendance person) {
        return waitOf(controller, std::move(person));
    };
    callbacks.onClockInCallBack =
        attendanceAction(controller, 1, m_fromHomeAttendance);
    callbacks.onClockOutCallBack =
        attendanceAction(controller, 3, m_fromHomeAttendance);
    callbacks.onStartBreakCallBack =
        attendanceAction(controller, 2, m_fromHomeAttendance);
    callbacks.onEndBreakCallBack =
        attendanceAction(controller, 4, m_fromHomeAttendance);
    const QList<PersonAttendance> &users = state.quickUsers();
    for (int i = 0; i < state.quickUserCount() && i < users.size(); ++i) {
        auto *tile = new PinUserWidget(users.at(i), callbacks, filter != 1, filter == 1, m_content);
        m_grid->addWidget(tile, 0, 0);
    }
    m_columns = 0;
    relayout();
}

void PinInputWidget::relayout()
{
    const int columns = LoginController::calGridAxisCount(window() ? window()->size() : size());
    const QList<PinUserWidget *> placed = [this] {
        QList<PinUserWidget *> list;
        for (int i = 0; i < m_grid->count(); ++i)
            if (auto *tile = qobject_cast<PinUserWidget *>(m_grid->itemAt(i)->widget()))
                list << tile;
        return list;
    }();
    const bool mobile = Responsive::isMobile(window() ? window()->size() : size());
    // The widget's own width: the viewport is sized only after this runs.
    const int available = qMax(1, width() - 2 * gridSpacing);
    const int cell = qBound(72, (available - gridSpacing * (columns - 1)) / columns, 180);
    // Tiles are square on larger screens and taller than wide on a phone.
    const int tileHeight = qRound(cell / (mobile ? 0.8 : 1.0));
    for (PinUserWidget *tile : placed)
        m_grid->removeWidget(tile);
    for (int i = 0; i < placed.size(); ++i) {
        placed.at(i)->setFixedSize(cell, tileHeight);
        m_grid->addWidget(placed.at(i), i / columns, i % columns);
    }
    m_columns = columns;
}

void PinInputWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}
