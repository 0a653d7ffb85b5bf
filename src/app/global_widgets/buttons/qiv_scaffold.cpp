/*
 * Frames a page as a column of app bar and body, and restarts the idle lock when the body is
 * pressed. An event filter sits on the body and on the widgets below it, including those added
 * later. The restart function is one hook shared by all frames.
 */
#include "qiv_scaffold.h"

#include "core/idle_activity.h"

#include <QChildEvent>
#include <QEvent>
#include <QInputEvent>
#include <QVBoxLayout>

namespace {

// A function-local static is built on first use, so the hook can be set or read at any point of
// start-up.
QivScaffold::IdleRestart &idleRestartHook()
{
    static QivScaffold::IdleRestart hook;
    return hook;
}

void restartIdleLock()
{
    if (const auto &hook = idleRestartHook())
        hook();
}

bool isPress(QEvent::Type type)
{
    // A double click's second press comes as a press too.
    return type == QEvent::MouseButtonPress || type == QEvent::TouchBegin;
}

} // namespace

QivScaffold::QivScaffold(QWidget *body, QivScaffoldSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_body(body)
    , m_settings(std::move(settings))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("qivScaffold"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, m_settings.backgroundColor);
    setPalette(colours);
    // The application-wide idle filter reads this too, so it leaves such a
    // page alone as well.
    setProperty(IdleActivity::updateTimerProperty, m_settings.updateTimer);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (m_settings.appBar)
        m_column->addWidget(m_settings.appBar);
    if (m_body) {
        m_body->setParent(this);
        m_column->addWidget(m_body, 1);
        watch(m_body);
    }
}

void QivScaffold::setIdleRestart(IdleRestart restart)
{
    idleRestartHook() = std::move(restart);
}

void QivScaffold::setBottomInset(int height)
{
    // The inset is stored even when the frame does not avoid it, so bottomInset() still reports
    // it.
    m_inset = qMax(0, height);
    m_column->setContentsMargins(0, 0, 0, m_settings.resizeToAvoidBottomInset ? m_inset : 0);
}

void QivScaffold::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watch(child);
}

bool QivScaffold::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        // Covers widgets added after construction. Installing the filter twice on one object does
        // no harm, as Qt keeps a single entry.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watch(child);
    } else if (isPress(event->type()) && m_settings.updateTimer) {
        // A press reaches the widget under it first and then each parent it
        // propagates to: count it once, where it landed.
        const auto *input = static_cast<const QInputEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        // A press on a label in a panel is counted at the label; the panel then sees the same
        // timestamp and is an ancestor of the label, so it is skipped.
        const bool propagated = m_lastPressReceiver && m_lastPressReceiver != widget &&
                                input->timestamp() == m_lastPressTimestamp &&
                                widget->isAncestorOf(m_lastPressReceiver);
        if (!propagated) {
            m_lastPressReceiver = widget;
            m_lastPressTimestamp = input->timestamp();
            restartIdleLock();
        }
    }
    // The base class answers false, so the press still reaches its widget.
    return QWidget::eventFilter(watched, event);
}
