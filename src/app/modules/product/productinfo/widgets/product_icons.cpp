/*
 * Draws each icon from lines, boxes and circles into a transparent pixmap and hands it back as a
 * QIcon. Shapes are given as fractions of the icon's side, so one description serves every size,
 * and a single pen supplies the colour and line width for all of them.
 */
#include "product_icons.h"

#include <QPainter>
#include <QPixmap>

QIcon productIcon(ProductIcon icon, int size, const QColor &colour)
{
    // Twice the pixels at a device pixel ratio of 2 keeps the lines sharp on dense screens, while
    // the painter still works in 0 to size. Size 15 gives 30 by 30 pixels.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The line grows with the icon but stays at least 1.3 wide: size 15 would give 1.25 and gets
    // 1.3, size 24 gets 2.
    p.setPen(QPen(colour, qMax<qreal>(1.3, size / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal w = size;
    // Turns fractions into painter coordinates: at size 16, at(0.5, 0.25) is the point (8, 4).
    auto at = [w](qreal fx, qreal fy) { return QPointF(fx * w, fy * w); };
    switch (icon) {
    case ProductIcon::inventory:
        p.drawRect(QRectF(at(0.12, 0.18), at(0.88, 0.38)));
        p.drawPolyline(QPolygonF{at(0.18, 0.38), at(0.18, 0.85), at(0.82, 0.85), at(0.82, 0.38)});
        p.drawLine(at(0.4, 0.52), at(0.6, 0.52));
        break;
    case ProductIcon::work:
        p.drawRoundedRect(QRectF(at(0.1, 0.32), at(0.9, 0.85)), w * 0.06, w * 0.06);
        p.drawPolyline(QPolygonF{at(0.36, 0.32), at(0.36, 0.18), at(0.64, 0.18), at(0.64, 0.32)});
        break;
    case ProductIcon::localShipping:
        p.drawRect(QRectF(at(0.06, 0.25), at(0.6, 0.68)));
        p.drawPolyline(QPolygonF{at(0.6, 0.38), at(0.78, 0.38), at(0.94, 0.55), at(0.94, 0.68), at(0.6, 0.68)});
        p.drawEllipse(at(0.27, 0.76), w * 0.08, w * 0.08);
        p.drawEllipse(at(0.76, 0.76), w * 0.08, w * 0.08);
        break;
    case ProductIcon::trolley:
        p.drawPolyline(QPolygonF{at(0.06, 0.18), at(0.2, 0.18), at(0.32, 0.66), at(0.82, 0.66)});
        p.drawPolyline(QPolygonF{at(0.24, 0.32), at(0.9, 0.32), at(0.82, 0.54), at(0.29, 0.54)});
        p.drawEllipse(at(0.36, 0.8), w * 0.07, w * 0.07);
        p.drawEllipse(at(0.76, 0.8), w * 0.07, w * 0.07);
        break;
    case ProductIcon::edit:
        p.drawPolygon(QPolygonF{at(0.18, 0.82), at(0.22, 0.64), at(0.66, 0.2), at(0.8, 0.34), at(0.36, 0.78)});
        p.drawLine(at(0.58, 0.28), at(0.72, 0.42));
        break;
    case ProductIcon::cancel:
        p.drawEllipse(at(0.5, 0.5), w * 0.38, w * 0.38);
        p.drawLine(at(0.36, 0.36), at(0.64, 0.64));
        p.drawLine(at(0.64, 0.36), at(0.36, 0.64));
        break;
    case ProductIcon::save:
        p.drawPolygon(QPolygonF{at(0.15, 0.15), at(0.72, 0.15), at(0.85, 0.28), at(0.85, 0.85), at(0.15, 0.85)});
        p.drawRect(QRectF(at(0.3, 0.15), at(0.62, 0.36)));
        p.drawRect(QRectF(at(0.3, 0.55), at(0.7, 0.85)));
        break;
    }
    return QIcon(pixmap);
}
