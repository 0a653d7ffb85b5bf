/*
 * Turns overshoot at the top of a scroll area into an awaited reload. QScroller supplies the
 * dragging, and the event filter watches its scroll events on the viewport and calls refresh()
 * once the pull is far enough. Two flags work together: m_armed limits a drag to one reload,
 * m_refreshing keeps reloads from overlapping.
 */
#include "pull_to_refresh.h"

#include "spinning_arc.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScroller>
#include <QScrollerProperties>

PullToRefresh::PullToRefresh(QAbstractScrollArea *area, Reload reload, qreal strokeWidth)
    : QObject(area)
    , m_area(area)
    , m_reload(std::move(reload))
    , m_indicator(new SpinningArc(strokeWidth, 40, true, area))
{
    m_indicator->setObjectName(QStringLiteral("pullIndicator"));
    m_indicator->hide();
    QWidget *viewport = area->viewport();
    QScroller::grabGesture(viewport, QScroller::TouchGesture);
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScrollerProperties properties = QScroller::scroller(viewport)->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QScrollerProperties::OvershootAlwaysOn);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QScrollerProperties::OvershootAlwaysOff);
    // A tap reaches the list's items at once, not after a drag could have begun.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    QScroller::scroller(viewport)->setScrollerProperties(properties);
    // The scroller's events go to the viewport, which hands them to the area
    // directly: only a filter on the viewport sees them.
    viewport->installEventFilter(this);
    area->installEventFilter(this);
    // Rearms only when the scroller has come to rest, since one pull sends many scroll events past
    // the threshold.
    connect(QScroller::scroller(viewport), &QScroller::stateChanged, this,
            [this](QScroller::State state) {
                if (state == QScroller::Inactive)
                    m_armed = true;
            });
}

PullToRefresh::~PullToRefresh() = default;

QWidget *PullToRefresh::indicator() const
{
    return m_indicator;
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (m_area && watched == m_area->viewport() && event->type() == QEvent::Scroll) {
        const auto *scroll = static_cast<QScrollEvent *>(event);
        const bool atTop = !m_area->verticalScrollBar() ||
                           m_area->verticalScrollBar()->value() ==
                               m_area->verticalScrollBar()->minimum();
        // Pulled down past the top: the content is shifted by a negative overshoot.
        if (atTop && m_armed && scroll->overshootDistance().y() <= -threshold) {
            m_armed = false;
            // The returned task can be dropped: a QCoro task starts at once and runs on without
            // its handle.
            refresh();
        }
    } else if (watched == m_area && event->type() == QEvent::Resize) {
        // Keeps the indicator centred: in an area 400 wide, the 40 wide indicator goes to x = 180.
        m_indicator->move((m_area->width() - m_indicator->width()) / 2, 12);
    }
    return QObject::eventFilter(watched, event);
}

QCoro::Task<> PullToRefresh::refresh()
{
    if (m_refreshing || !m_reload)
        co_return;
    m_refreshing = true;
    // The area, and this object with it, may be destroyed during the reload. The members,
    // including the indicator, may be touched after co_await only if this pointer is still set.
    QPointer<PullToRefresh> self = this;
    auto *indicator = static_cast<SpinningArc *>(m_indicator);
    indicator->move((m_area->width() - indicator->width()) / 2, 12);
    indicator->start();
    co_await m_reload();
    if (!self)
        co_return;
    indicator->stop();
    m_refreshing = false;
}
