/*
 * Draws each icon of the menu from lines and curves on a 24 by 24 grid, all with one round-ended
 * pen and no fill.
 */
#include "setting_icons.h"

#include "global_widgets/icons/drawn_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace SettingIcons {

QIcon icon(Kind kind, int size, const QColor &colour)
{
    // The kind and colour are captured by value, so the drawing function does not lean on the
    // caller's colour reference.
    return drawnIcon(size, 24, [kind, colour](QPainter &p) {
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        switch (kind) {
        case Kind::heart: {
            QPainterPath heart;
            // Starts at the lower tip, goes up the left side to the notch at (12, 7.5) and comes
            // down the right, whose points mirror the left ones: x becomes 24 - x, so 4 turns into
            // 20.
            heart.moveTo(12, 20);
            heart.cubicTo(4, 14, 2, 10, 4, 7);
            heart.cubicTo(6, 3.5, 10.5, 4, 12, 7.5);
            heart.cubicTo(13.5, 4, 18, 3.5, 20, 7);
            heart.cubicTo(22, 10, 20, 14, 12, 20);
            p.drawPath(heart);
            break;
        }
        case Kind::travelCase:
            p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
            p.drawRoundedRect(QRectF(8.5, 3.5, 7, 3.5), 1, 1);
            p.drawLine(QPointF(3, 12.5), QPointF(21, 12.5));
            break;
        case Kind::checkCircle:
            p.drawEllipse(QRectF(3, 3, 18, 18));
            p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)}));
            break;
        case Kind::alarmClock:
            p.drawEllipse(QRectF(4.5, 5.5, 15, 15));
            // The hands meet at (12, 13), the centre of the clock's circle.
            p.drawPolyline(QPolygonF({QPointF(12, 9), QPointF(12, 13), QPointF(14.5, 15)}));
            p.drawLine(QPointF(3, 5.5), QPointF(6, 3));
            p.drawLine(QPointF(21, 5.5), QPointF(18, 3));
            break;
        case Kind::openLock:
            p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
            // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half turn, from
            // (16.5, 8) over the top to (7.5, 8). The left leg then reaches the body at y 11 while
            // the right one stops at 8.5, which makes the lock look open.
            p.drawArc(QRectF(7.5, 3, 9, 10), 0 * 16, 180 * 16);
            p.drawLine(QPointF(16.5, 8), QPointF(16.5, 8.5));
            p.drawLine(QPointF(7.5, 8), QPointF(7.5, 11));
            break;
        case Kind::crossedCircle:
            p.drawEllipse(QRectF(3, 3, 18, 18));
            p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
            break;
        case Kind::list:
            for (qreal y : {6.0, 12.0, 18.0}) {
                // A point drawn with the round pen of width 2 comes out as a dot, the bullet of
                // its line.
                p.drawPoint(QPointF(4.5, y));
                p.drawLine(QPointF(8.5, y), QPointF(20, y));
            }
            break;
        case Kind::plus:
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            break;
        }
    });
}

} // namespace SettingIcons
