/*
 * Draws the four icons as vector shapes on a 24-unit grid, which drawnIcon turns into a QIcon of
 * the requested size. All coordinates are fractions of the grid side, so the shapes keep their
 * proportions.
 */
#include "sync_icons.h"

#include "global_widgets/icons/drawn_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace SyncIcons {

// The painting lambda holds copies of kind and colour, so it does not depend on the caller's
// objects.
QIcon icon(Kind kind, int size, const QColor &colour)
{
    // Drawn on a grid of 24 units.
    return drawnIcon(size, 24, [kind, colour](QPainter &p) {
        const qreal side = 24;
        // The pen is 24 / 12 = 2 units wide. Insetting the box by 2 gives a 20-unit circle whose
        // stroke, reaching 1 unit outwards, stays inside the grid.
        const qreal pen = side / 12.0;
        const QRectF box(pen, pen, side - 2 * pen, side - 2 * pen);
        p.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        switch (kind) {
        case Kind::checkCircle: {
            p.drawEllipse(box);
            QPainterPath tick;
            tick.moveTo(side * 0.3, side * 0.52);
            tick.lineTo(side * 0.45, side * 0.66);
            tick.lineTo(side * 0.71, side * 0.38);
            p.drawPath(tick);
            break;
        }
        case Kind::errorOutline:
            p.drawEllipse(box);
            p.drawLine(QPointF(side / 2.0, side * 0.28), QPointF(side / 2.0, side * 0.56));
            // With a round cap, a single point paints as a dot as wide as the pen.
            p.drawPoint(QPointF(side / 2.0, side * 0.72));
            break;
        case Kind::play: {
            QPainterPath triangle;
            triangle.moveTo(side * 0.3, side * 0.2);
            triangle.lineTo(side * 0.8, side * 0.5);
            triangle.lineTo(side * 0.3, side * 0.8);
            triangle.closeSubpath();
            p.setBrush(colour);
            p.drawPath(triangle);
            break;
        }
        case Kind::pause:
            p.setBrush(colour);
            // Without an outline each bar keeps its exact width, 24 * 0.16 = 3.84 units.
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(side * 0.24, side * 0.2, side * 0.16, side * 0.6), pen / 2,
                              pen / 2);
            p.drawRoundedRect(QRectF(side * 0.6, side * 0.2, side * 0.16, side * 0.6), pen / 2,
                              pen / 2);
            break;
        }
    });
}

} // namespace SyncIcons
