/*
 * Paints small line icons with QPainter primitives and wraps them in a flat button of fixed size.
 * Shapes are laid out as fractions of the box's width and the stroke scales with it, so one
 * description serves several sizes. The button centres a square drawing box in its touch area and
 * passes it to the painting function on each repaint. Changing the icon therefore needs just the
 * stored value and an update, never a new layout.
 */
#include "login_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Sixteen points, 22.5 degrees apart, alternate between the outer and the inner radius, which
// gives eight teeth. In a box 100 wide the radii are 46 and 34, and the hub circle's is 13. Pen
// and brush are the caller's, so the gear stays an outline.
void gearPath(QPainter &p, const QRectF &b)
{
    const QPointF c = b.center();
    const qreal outer = b.width() * 0.46;
    const qreal inner = b.width() * 0.34;
    QPainterPath path;
    for (int i = 0; i < 16; ++i) {
        const qreal a = i * M_PI / 8;
        const qreal r = (i % 2 == 0) ? outer : inner;
        const QPointF point(c.x() + r * qCos(a), c.y() + r * qSin(a));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    p.drawPath(path);
    p.drawEllipse(c, b.width() * 0.13, b.width() * 0.13);
}

// A head circle over a half-ellipse for the shoulders. The shift moves the figure sideways without
// changing its scale; heights too are fractions of the width, so the box should be square.
void personPath(QPainter &p, const QRectF &b, qreal shift = 0)
{
    const qreal w = b.width();
    p.drawEllipse(QPointF(b.center().x() + shift, b.top() + w * 0.3), w * 0.18, w * 0.18);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half. It peaks at 0.56 of the width and ends at 0.91.
    p.drawArc(QRectF(b.center().x() + shift - w * 0.33, b.top() + w * 0.56, w * 0.66, w * 0.7),
              0, 180 * 16);
}

} // namespace

// The painter is saved and restored, so the pen, brush and render hint set here do not leak to the
// caller.
void paintLoginIcon(QPainter &p, LoginIcon icon, const QRectF &b, const QColor &colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A twelfth of the width, but at least 1.5: a box of 48 gets a stroke of 4, one of 12 gets 1.5
    // instead of 1.
    QPen pen(colour, qMax<qreal>(1.5, b.width() / 12), Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal w = b.width();
    const qreal x = b.left();
    const qreal y = b.top();
    auto at = [&](qreal fx, qreal fy) { return QPointF(x + fx * w, y + fy * w); };
    switch (icon) {
    case LoginIcon::exit:
        p.drawPolyline(QPolygonF{at(0.55, 0.15), at(0.15, 0.15), at(0.15, 0.85), at(0.55, 0.85)});
        p.drawLine(at(0.4, 0.5), at(0.9, 0.5));
        p.drawPolyline(QPolygonF{at(0.72, 0.32), at(0.9, 0.5), at(0.72, 0.68)});
        break;
    case LoginIcon::gear:
    case LoginIcon::settings:
        gearPath(p, b);
        break;
    case LoginIcon::pinPad:
        // Solid dots, unlike the outlined icons: with the pen on, its stroke would make each dot
        // larger.
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawEllipse(at(0.2 + col * 0.3, 0.2 + row * 0.3), w * 0.08, w * 0.08);
        break;
    case LoginIcon::person:
        personPath(p, b);
        break;
    case LoginIcon::close:
        p.drawLine(at(0.2, 0.2), at(0.8, 0.8));
        p.drawLine(at(0.8, 0.2), at(0.2, 0.8));
        break;
    case LoginIcon::home:
        p.drawPolyline(QPolygonF{at(0.1, 0.5), at(0.5, 0.12), at(0.9, 0.5)});
        p.drawPolyline(QPolygonF{at(0.22, 0.42), at(0.22, 0.88), at(0.78, 0.88), at(0.78, 0.42)});
        break;
    case LoginIcon::dashboard:
        p.drawRect(QRectF(at(0.12, 0.12), at(0.45, 0.55)));
        p.drawRect(QRectF(at(0.55, 0.12), at(0.88, 0.38)));
        p.drawRect(QRectF(at(0.12, 0.65), at(0.45, 0.88)));
        p.drawRect(QRectF(at(0.55, 0.48), at(0.88, 0.88)));
        break;
    case LoginIcon::shop:
        p.drawRect(QRectF(at(0.15, 0.35), at(0.85, 0.88)));
        p.drawArc(QRectF(at(0.32, 0.1), at(0.68, 0.55)), 0, 180 * 16);
        break;
    case LoginIcon::receipt:
        p.drawPolyline(QPolygonF{at(0.2, 0.1), at(0.2, 0.9), at(0.35, 0.82), at(0.5, 0.9),
                                 at(0.65, 0.82), at(0.8, 0.9), at(0.8, 0.1), at(0.2, 0.1)});
        p.drawLine(at(0.33, 0.35), at(0.67, 0.35));
        p.drawLine(at(0.33, 0.55), at(0.67, 0.55));
        break;
    case LoginIcon::money:
        p.drawRoundedRect(QRectF(at(0.08, 0.25), at(0.92, 0.75)), w * 0.08, w * 0.08);
        p.drawEllipse(b.center(), w * 0.13, w * 0.13);
        break;
    case LoginIcon::groups:
        // Two figures at 0.8 scale, their centres at 0.22 and 0.78 of the width, evenly placed
        // about the middle.
        personPath(p, QRectF(x - w * 0.18, y + w * 0.1, w * 0.8, w * 0.8));
        personPath(p, QRectF(x + w * 0.38, y + w * 0.1, w * 0.8, w * 0.8));
        break;
    case LoginIcon::people:
        personPath(p, QRectF(x, y, w * 0.7, w * 0.7), w * 0.05);
        personPath(p, QRectF(x + w * 0.3, y + w * 0.25, w * 0.7, w * 0.7));
        break;
    case LoginIcon::info:
        p.drawEllipse(b.center(), w * 0.42, w * 0.42);
        p.drawLine(at(0.5, 0.45), at(0.5, 0.72));
        // A single point shows as a dot as wide as the pen, because the pen has round caps.
        p.drawPoint(at(0.5, 0.3));
        break;
    case LoginIcon::menu:
        for (qreal fy : {0.25, 0.5, 0.75})
            p.drawLine(at(0.15, fy), at(0.85, fy));
        break;
    case LoginIcon::back:
        p.drawLine(at(0.15, 0.5), at(0.85, 0.5));
        p.drawPolyline(QPolygonF{at(0.45, 0.2), at(0.15, 0.5), at(0.45, 0.8)});
        break;
    }
    p.restore();
}

// The size is fixed once, from the icon size, which must be set before sizeHint() reads it.
// Without a focus policy, a tap leaves the keyboard focus in the field that has it.
LoginIconButton::LoginIconButton(LoginIcon icon, qreal iconSize, QColor colour, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_iconSize(iconSize)
    , m_colour(colour)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    const QSize size = sizeHint();
    setFixedSize(size);
}

void LoginIconButton::setLoginIcon(LoginIcon icon)
{
    m_icon = icon;
    update();
}

// Six pixels of margin on each side, with a floor of 44: an icon of 48 gives 60, one of 18 gives
// 30 and is raised to 44.
QSize LoginIconButton::sizeHint() const
{
    // The touch target stays finger-sized whatever the drawing's size.
    const int side = qMax(44, qRound(m_iconSize) + 12);
    return {side, side};
}

void LoginIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(QPointF((width() - m_iconSize) / 2, (height() - m_iconSize) / 2),
                     QSizeF(m_iconSize, m_iconSize));
    // The button base class repaints on press and release, so the darker shade needs no state of
    // its own.
    paintLoginIcon(painter, m_icon, box, isDown() ? m_colour.darker(130) : m_colour);
}
