/*
 * Paints a cloud mark that reflects the monitor's count of rows to push and opens a route when
 * clicked. The monitor's property drives it: each change schedules a repaint, and paintEvent()
 * reads the count afresh through uploading(). Without a monitor the widget still works and shows
 * the resting mark.
 */
#include "push_data_progress_widget.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_styles.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "core/responsive.h"
#include "routes/app_routes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

PushDataProgressWidget::PushDataProgressWidget(QWidget *parent)
    : QWidget(parent)
    , m_monitor(ServiceLocator::find<DataSyncMonitorXService>())
{
    setObjectName(QStringLiteral("pushDataProgress"));
    setProperty("takesTaps", true);
    setCursor(Qt::PointingHandCursor);
    // The notifier lives as long as m_rows. That member is declared after m_monitor, so it is
    // destroyed first and the callback ends before the monitor can be released.
    if (m_monitor)
        m_rows = m_monitor->bindableToPushDataRows().addNotifier([this] { update(); });
}

bool PushDataProgressWidget::placed()
{
    const auto config = ServiceLocator::find<ConfigXService>();
    return config && config->providerType == ProviderTypes::local;
}

bool PushDataProgressWidget::uploading() const
{
    return m_monitor && m_monitor->toPushDataRows() != 0;
}

QSize PushDataProgressWidget::sizeHint() const
{
    const int side = Responsive::isMobile(this) ? 30 : 32;
    return {side, side};
}

void PushDataProgressWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    // The mark stays square and centred in whatever size the layout gives: at 40 x 30 the side is
    // 30 and the box starts at x = 5, y = 0. The shapes below are fractions of that side, so they
    // scale together.
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    // A cloud with an arrow up; busy, the arrow is drawn in the warning colour.
    const QColor colour = uploading() ? AppColorStyle::accentWarning() : AppColorStyle::primary();
    QPainterPath cloud;
    cloud.addEllipse(QRectF(box.left() + side * 0.08, box.top() + side * 0.38, side * 0.38, side * 0.38));
    cloud.addEllipse(QRectF(box.left() + side * 0.28, box.top() + side * 0.2, side * 0.46, side * 0.46));
    cloud.addEllipse(QRectF(box.left() + side * 0.54, box.top() + side * 0.38, side * 0.38, side * 0.38));
    cloud.addRect(QRectF(box.left() + side * 0.27, box.top() + side * 0.5, side * 0.46, side * 0.26));
    p.setPen(Qt::NoPen);
    p.setBrush(uploading() ? AppColorStyle::line() : colour);
    p.drawPath(cloud.simplified());
    // The stroke thins with the mark but not below 1.5: a side of 32 gives about 2.3, while 21 or
    // less gives 1.5.
    p.setPen(QPen(uploading() ? colour : AppColorStyle::onPrimary(), qMax(1.5, side / 14), Qt::SolidLine, Qt::RoundCap));
    const QPointF foot(box.center().x(), box.top() + side * 0.7);
    const QPointF head(box.center().x(), box.top() + side * 0.38);
    p.drawLine(foot, head);
    p.drawLine(head, head + QPointF(-side * 0.1, side * 0.1));
    p.drawLine(head, head + QPointF(side * 0.1, side * 0.1));
}

void PushDataProgressWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the widget, so dragging off before letting go cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (MainWindow *main = MainWindow::primary())
        if (Navigator *nav = main->navigator())
        {
            RouteSettings settings;
            settings.name = QString::fromLatin1(AppRoutes::dataexplore.name);
            nav->pushNamed(std::move(settings));
        }
}
