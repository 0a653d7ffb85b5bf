/*
 * Draws the receivable screens' icons with QPainter instead of loading image files. Each drawing
 * function takes a blank pixmap from canvas and a pen from stroke, then places its shapes as
 * fractions of size, so one set of factors serves any icon size.
 */
#include "ar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
namespace ar_icons {

// The pixmap has twice the pixels of the icon but a ratio of 2, so drawing code still works in 0
// to size: for 20 it holds 40 by 40 pixels. The fill is needed because a new pixmap's content is
// undefined.
QPixmap canvas(int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A tenth of the size, but at least 2: size 40 gives 4, and anything below 20 stays at 2.
QPen stroke(const QColor &colour, int size)
{
    return QPen(colour, qMax(2.0, size / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace ar_icons
} // namespace

namespace ArIcons {

QIcon search(int size, const QColor &colour)
{
    QPixmap pixmap = ar_icons::canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(ar_icons::stroke(colour, size));
    const qreal radius = size * 0.3;
    const QPointF centre(size * 0.42, size * 0.42);
    painter.drawEllipse(centre, radius, radius);
    // The handle starts at 0.72 of the radius along both axes, just past the rim (cos 45° is about
    // 0.71). At size 100 it runs from 63.6 to 88.
    painter.drawLine(centre + QPointF(radius * 0.72, radius * 0.72), QPointF(size * 0.88, size * 0.88));
    return QIcon(pixmap);
}

QIcon refresh(int size, const QColor &colour)
{
    QPixmap pixmap = ar_icons::canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(ar_icons::stroke(colour, size));
    const QRectF ring(size * 0.18, size * 0.18, size * 0.64, size * 0.64);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: it
    // starts at 60° and sweeps 290°, leaving a 70° gap.
    painter.drawArc(ring, 60 * 16, 290 * 16);
    // The arrow head at the arc's open end.
    QPainterPath head;
    // At size 100 the arc starts near (66, 22); the head's corners (66, 12), (82, 24) and (64, 32)
    // surround that point.
    const QPointF tip(size * 0.66, size * 0.12);
    head.moveTo(tip);
    head.lineTo(tip + QPointF(size * 0.16, size * 0.12));
    head.lineTo(tip + QPointF(-size * 0.02, size * 0.2));
    head.closeSubpath();
    painter.setBrush(colour);
    painter.drawPath(head);
    return QIcon(pixmap);
}

QIcon arrowCircle(int size, const QColor &colour, bool down)
{
    QPixmap pixmap = ar_icons::canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(ar_icons::stroke(colour, size));
    // The origin moves to the centre first, so that the rotation turns the arrow in place and not
    // around the top left corner.
    painter.translate(size / 2.0, size / 2.0);
    // With y growing downwards a positive angle turns clockwise, so the right-pointing arrow ends
    // up pointing down.
    if (down)
        painter.rotate(90);
    painter.drawEllipse(QPointF(0, 0), size * 0.4, size * 0.4);
    painter.drawLine(QPointF(-size * 0.2, 0), QPointF(size * 0.18, 0));
    painter.drawLine(QPointF(size * 0.04, -size * 0.14), QPointF(size * 0.18, 0));
    painter.drawLine(QPointF(size * 0.04, size * 0.14), QPointF(size * 0.18, 0));
    return QIcon(pixmap);
}

} // namespace ArIcons
