/*
 * Draws an icon for a connection kind and a rounded picture for the current flavour. Setting the
 * kind or the ink only stores the value and schedules a repaint; the icon and its colour are
 * worked out again at each paint. Each widget fixes its size once, in its constructor, from its
 * own sizeHint(), and the paint code scales to the size it finds.
 */
#include "connectivity_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "flavor_service.h"

#include <QPainter>
#include <QPainterPath>

ConnectivityWidget::ConnectivityWidget(ConnectionKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("connectivity"));
    setFixedSize(sizeHint());
}

void ConnectivityWidget::setKind(ConnectionKind kind)
{
    m_kind = kind;
    update();
}

ConnectivityWidget::Icon ConnectivityWidget::iconFor(ConnectionKind kind)
{
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later. The return after the switch covers a value that matches no enumerator.
    switch (kind) {
    case ConnectionKind::wifi:
        return Icon::wireless;
    case ConnectionKind::ethernet:
        return Icon::signalBars;
    case ConnectionKind::mobile:
        return Icon::mobileData;
    case ConnectionKind::vpn:
        return Icon::key;
    case ConnectionKind::bluetooth:
    case ConnectionKind::none:
    case ConnectionKind::other:
        return Icon::wirelessOff;
    }
    return Icon::wirelessOff;
}

void ConnectivityWidget::setInk(const QColor &ink)
{
    m_ink = ink;
    update();
}

// A default-constructed QColor is invalid and stands for "not set", so passing one to setInk()
// goes back to the theme colour. That colour is looked up at each call.
QColor ConnectivityWidget::ink() const
{
    return m_ink.isValid() ? m_ink : AppColorStyle::onBackground();
}

QSize ConnectivityWidget::sizeHint() const
{
    const int side = ScreenUnits::instance()->isMobile() ? 20 : qRound(ScreenUnits::h(20));
    return {side, side};
}

void ConnectivityWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The icon is drawn in the largest centred square: a 30 by 20 widget gives a side of 20 and a
    // box starting at x 5, y 0.
    const qreal side = qMin(width(), height());
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    const QColor ink = this->ink();
    // The stroke is a tenth of the side but never thinner than 1.5: a side of 20 gives 2, a side
    // of 12 gives 1.5 instead of 1.2.
    painter.setPen(QPen(ink, qMax<qreal>(1.5, side / 10), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QPointF base(box.center().x(), box.bottom() - side * 0.12);
    const auto arcs = [&] {
        for (int i = 1; i <= 3; ++i) {
            const qreal r = side * 0.28 * i;
            // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so this
            // is the quarter from 45 to 135 degrees, opening upwards. With a side of 20 the radii
            // are 5.6, 11.2 and 16.8.
            painter.drawArc(QRectF(base.x() - r, base.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
        }
    };
    switch (icon()) {
    case Icon::wireless:
        arcs();
        break;
    case Icon::wirelessOff:
        arcs();
        painter.drawLine(box.topLeft() + QPointF(side * 0.1, side * 0.1),
                         box.bottomRight() - QPointF(side * 0.1, side * 0.1));
        break;
    case Icon::signalBars:
        for (int i = 0; i < 4; ++i) {
            // The bars stand at 0.15, 0.37, 0.59 and 0.81 of the side, and their tops rise from
            // 0.25 to 0.85 of it above the bottom edge.
            const qreal x = box.left() + side * (0.15 + 0.22 * i);
            painter.drawLine(QPointF(x, box.bottom() - side * 0.1),
                             QPointF(x, box.bottom() - side * (0.25 + 0.2 * i)));
        }
        break;
    case Icon::mobileData:
        painter.drawLine(QPointF(box.left() + side * 0.3, box.top() + side * 0.15),
                         QPointF(box.left() + side * 0.3, box.bottom() - side * 0.15));
        painter.drawLine(QPointF(box.right() - side * 0.3, box.top() + side * 0.15),
                         QPointF(box.right() - side * 0.3, box.bottom() - side * 0.15));
        painter.drawLine(QPointF(box.left() + side * 0.15, box.top() + side * 0.35),
                         QPointF(box.left() + side * 0.3, box.top() + side * 0.15));
        painter.drawLine(QPointF(box.right() - side * 0.15, box.bottom() - side * 0.35),
                         QPointF(box.right() - side * 0.3, box.bottom() - side * 0.15));
        break;
    case Icon::key:
        painter.drawEllipse(QRectF(box.left() + side * 0.1, box.top() + side * 0.3, side * 0.4,
                                   side * 0.4));
        // The shaft starts where the ring ends: the ring runs from 0.1 to 0.5 of the side and is
        // centred on the same height.
        painter.drawLine(QPointF(box.left() + side * 0.5, box.center().y()),
                         QPointF(box.right() - side * 0.1, box.center().y()));
        painter.drawLine(QPointF(box.right() - side * 0.2, box.center().y()),
                         QPointF(box.right() - side * 0.2, box.center().y() + side * 0.2));
        break;
    }
}

Logo::Logo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("logo"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QString Logo::imagePath()
{
    return QStringLiteral(":/assets/images/") + FlavorService::flavor() +
           QStringLiteral("/menu.png");
}

QSize Logo::sizeHint() const
{
    const int side = qRound(ScreenUnits::h(32));
    return {side, side};
}

void Logo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const qreal radius = ScreenUnits::w(8);
    clip.addRoundedRect(QRectF(rect()), radius, radius);
    // The clip must be set before the picture is drawn. The picture is then stretched to the whole
    // widget and loses its corners.
    painter.setClipPath(clip);
    painter.drawPixmap(rect(), QPixmap(imagePath()));
}
