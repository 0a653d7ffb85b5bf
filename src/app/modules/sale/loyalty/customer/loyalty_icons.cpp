/*
 * Paints the loyalty glyphs as vector shapes and hands each back as a QIcon. loyaltyIcon prepares
 * a transparent pixmap, opens a painter on it and passes both the painter and a box to draw, which
 * picks the shape by the enum value. Positions and lengths are fractions of the box, so one
 * description serves different sizes. Nothing is cached: each call paints a new pixmap in the
 * colour given.
 */
#include "loyalty_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {
namespace loyalty_icons {

// Expects a square box: lengths come from its width, while the anchors come from its centre and
// edges. Pen and brush are set afresh on entry but not restored on return, and the dollar sign
// also leaves its font behind.
void draw(QPainter &p, LoyaltyIcon icon, const QRectF &box, const QColor &colour)
{
    const qreal s = box.width();
    // The stroke is a twelfth of the side, but at least 1.5: a side of 24 gives 2, while a side of
    // 12 would give 1 and is raised to 1.5.
    QPen pen(colour, qMax<qreal>(1.5, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    switch (icon) {
    case LoyaltyIcon::search:
        // The lens sits a little up and left of the centre to leave room for the handle, which
        // starts just outside the rim on the diagonal.
        p.drawEllipse(QPointF(c.x() - s * 0.08, c.y() - s * 0.08), s * 0.28, s * 0.28);
        p.drawLine(QPointF(c.x() + s * 0.14, c.y() + s * 0.14), QPointF(c.x() + s * 0.38, c.y() + s * 0.38));
        break;
    case LoyaltyIcon::star: {
        QPainterPath star;
        // Ten corners 36 degrees apart, even ones on the outer radius and odd ones on the inner.
        // The start at -90 degrees points up, because y grows downwards.
        for (int i = 0; i < 10; ++i) {
            const qreal radius = (i % 2 == 0 ? 0.45 : 0.19) * s;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        p.setBrush(colour);
        p.drawPath(star);
        break;
    }
    case LoyaltyIcon::add:
        p.drawLine(QPointF(c.x(), box.top() + s * 0.15), QPointF(c.x(), box.bottom() - s * 0.15));
        p.drawLine(QPointF(box.left() + s * 0.15, c.y()), QPointF(box.right() - s * 0.15, c.y()));
        break;
    case LoyaltyIcon::edit: {
        QPainterPath pencil;
        pencil.moveTo(box.left() + s * 0.2, box.bottom() - s * 0.2);
        pencil.lineTo(box.left() + s * 0.22, box.bottom() - s * 0.38);
        pencil.lineTo(box.right() - s * 0.32, box.top() + s * 0.14);
        pencil.lineTo(box.right() - s * 0.14, box.top() + s * 0.32);
        pencil.lineTo(box.left() + s * 0.38, box.bottom() - s * 0.22);
        pencil.closeSubpath();
        p.drawPath(pencil);
        break;
    }
    case LoyaltyIcon::dollar: {
        QFont font = p.font();
        // A size in pixels ties the sign to the box and not to the screen's DPI: a side of 24
        // gives 21.6, rounded to 22.
        font.setPixelSize(qRound(s * 0.9));
        font.setBold(true);
        p.setFont(font);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("$"));
        break;
    }
    case LoyaltyIcon::checkCircle: {
        p.drawEllipse(c, s * 0.4, s * 0.4);
        QPainterPath tick;
        tick.moveTo(c.x() - s * 0.18, c.y());
        tick.lineTo(c.x() - s * 0.04, c.y() + s * 0.14);
        tick.lineTo(c.x() + s * 0.2, c.y() - s * 0.12);
        p.drawPath(tick);
        break;
    }
    case LoyaltyIcon::arrowDown: {
        QPainterPath arrow;
        arrow.moveTo(c.x() - s * 0.25, c.y() - s * 0.1);
        arrow.lineTo(c.x() + s * 0.25, c.y() - s * 0.1);
        arrow.lineTo(c.x(), c.y() + s * 0.18);
        arrow.closeSubpath();
        p.setBrush(colour);
        p.drawPath(arrow);
        break;
    }
    case LoyaltyIcon::receipt: {
        const QRectF paper(box.left() + s * 0.22, box.top() + s * 0.12, s * 0.56, s * 0.76);
        p.drawRect(paper);
        for (int i = 1; i <= 3; ++i) {
            // Dividing by 4.5 puts the lines at about 22, 44 and 67 percent of the height, which
            // leaves the wider gap at the bottom.
            const qreal y = paper.top() + paper.height() * i / 4.5;
            p.drawLine(QPointF(paper.left() + s * 0.1, y), QPointF(paper.right() - s * 0.1, y));
        }
        break;
    }
    case LoyaltyIcon::paid:
        p.drawEllipse(c, s * 0.4, s * 0.4);
        // The inner box keeps 60 percent of the side, so 24 becomes 14.4, and the nested call
        // works out pen and font from that. It goes one level deep, as the dollar case does not
        // call draw.
        draw(p, LoyaltyIcon::dollar, box.adjusted(s * 0.2, s * 0.2, -s * 0.2, -s * 0.2), colour);
        break;
    case LoyaltyIcon::phone: {
        const QRectF body(box.left() + s * 0.3, box.top() + s * 0.1, s * 0.4, s * 0.8);
        p.drawRoundedRect(body, s * 0.08, s * 0.08);
        p.drawLine(QPointF(c.x() - s * 0.05, body.bottom() - s * 0.1), QPointF(c.x() + s * 0.05, body.bottom() - s * 0.1));
        break;
    }
    case LoyaltyIcon::mail: {
        const QRectF envelope(box.left() + s * 0.1, box.top() + s * 0.22, s * 0.8, s * 0.56);
        p.drawRect(envelope);
        p.drawLine(envelope.topLeft(), QPointF(c.x(), c.y() + s * 0.04));
        p.drawLine(envelope.topRight(), QPointF(c.x(), c.y() + s * 0.04));
        break;
    }
    case LoyaltyIcon::clear:
        p.drawEllipse(c, s * 0.4, s * 0.4);
        p.drawLine(QPointF(c.x() - s * 0.15, c.y() - s * 0.15), QPointF(c.x() + s * 0.15, c.y() + s * 0.15));
        p.drawLine(QPointF(c.x() + s * 0.15, c.y() - s * 0.15), QPointF(c.x() - s * 0.15, c.y() + s * 0.15));
        break;
    case LoyaltyIcon::creditCard: {
        const QRectF card(box.left() + s * 0.1, box.top() + s * 0.22, s * 0.8, s * 0.56);
        p.drawRoundedRect(card, s * 0.06, s * 0.06);
        p.drawLine(QPointF(card.left(), card.top() + s * 0.16), QPointF(card.right(), card.top() + s * 0.16));
        break;
    }
    }
}

} // namespace loyalty_icons
} // namespace

QIcon loyaltyIcon(LoyaltyIcon icon, int size, const QColor &colour)
{
    // Drawn twice as large, so that the icon stays sharp on a dense screen.
    QPixmap picture(size * 2, size * 2);
    // With the ratio set before the painter opens, drawing stays in logical units: size 24 means
    // 48 pixels a side, yet the box is still 24 by 24.
    picture.setDevicePixelRatio(2);
    // A new pixmap has undefined content, so it is cleared before the strokes go on.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    loyalty_icons::draw(painter, icon, QRectF(0, 0, size, size), colour);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(picture);
}
