/*
 * Paints small line icons in a given colour at run time and returns them as a QIcon, choosing the
 * strokes by the enum value.
 */
#include "sales_icons.h"

#include <QPainter>
#include <QPixmap>

QIcon salesIcon(SalesIcon icon, int size, const QColor &colour)
{
    // Twice the pixels with a device pixel ratio of 2, so drawing still uses logical units from 0
    // to size while the result stays sharp on dense screens.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the icon but not below 1.5: size 22 gives about 1.83, while size 12
    // would give 1 and gets 1.5.
    p.setPen(QPen(colour, qMax<qreal>(1.5, size / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal w = size;
    // Turns fractions of the side into points, so shapes scale with size; at(0.5, 0.2) in a 22
    // icon is (11, 4.4).
    auto at = [w](qreal fx, qreal fy) { return QPointF(fx * w, fy * w); };
    switch (icon) {
    case SalesIcon::print:
        p.drawRect(QRectF(at(0.3, 0.12), at(0.7, 0.38)));
        p.drawPolyline(QPolygonF{at(0.3, 0.7), at(0.12, 0.7), at(0.12, 0.38), at(0.88, 0.38), at(0.88, 0.7),
                                 at(0.7, 0.7)});
        p.drawRect(QRectF(at(0.3, 0.56), at(0.7, 0.88)));
        break;
    case SalesIcon::doubleLeft:
        p.drawPolyline(QPolygonF{at(0.5, 0.2), at(0.2, 0.5), at(0.5, 0.8)});
        p.drawPolyline(QPolygonF{at(0.8, 0.2), at(0.5, 0.5), at(0.8, 0.8)});
        break;
    case SalesIcon::left:
        p.drawPolyline(QPolygonF{at(0.65, 0.15), at(0.3, 0.5), at(0.65, 0.85)});
        break;
    case SalesIcon::right:
        p.drawPolyline(QPolygonF{at(0.35, 0.15), at(0.7, 0.5), at(0.35, 0.85)});
        break;
    case SalesIcon::close:
        p.drawLine(at(0.2, 0.2), at(0.8, 0.8));
        p.drawLine(at(0.8, 0.2), at(0.2, 0.8));
        break;
    case SalesIcon::minusCircle:
        p.drawEllipse(QRectF(at(0.1, 0.1), at(0.9, 0.9)));
        p.drawLine(at(0.3, 0.5), at(0.7, 0.5));
        break;
    case SalesIcon::clean:
        p.drawLine(at(0.7, 0.1), at(0.5, 0.45));
        p.drawPolygon(QPolygonF{at(0.3, 0.45), at(0.75, 0.55), at(0.6, 0.9), at(0.15, 0.8)});
        break;
    }
    return QIcon(pixmap);
}
