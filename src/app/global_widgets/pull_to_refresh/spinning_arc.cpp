/*
 * Draws a three-quarter arc and turns it with a timer that restarts itself until stop().
 */
#include "spinning_arc.h"

#include "core/theme/app_styles.h"

#include <QPainter>
#include <QtMath>

SpinningArc::SpinningArc(qreal stroke, int diameter, bool badge, QWidget *parent)
    : QWidget(parent)
    , m_stroke(stroke)
    , m_badge(badge)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(diameter, diameter);
}

void SpinningArc::start()
{
    // A second start() must not begin another chain of steps; it only shows and raises the arc
    // again.
    if (!m_turning) {
        m_turning = true;
        turn();
    }
    show();
    raise();
}

void SpinningArc::stop()
{
    m_turning = false;
    m_turn.stop();
    hide();
}

void SpinningArc::turn()
{
    // A step of 30 degrees each 50 ms makes a full turn in 12 steps, about 600 ms.
    m_turn.start(50, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
        turn();
    });
}

void SpinningArc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The badge leaves a ring of a quarter of its size round the arc.
    int inset = qCeil(m_stroke);
    if (m_badge) {
        painter.setPen(QPen(QColor(0, 0, 0, 30), 1));
        painter.setBrush(Qt::white);
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        inset = width() / 4;
    }
    painter.setPen(QPen(AppColorStyle::primary(), m_stroke, Qt::SolidLine, Qt::RoundCap));
    // drawArc() counts in sixteenths of a degree, anticlockwise, so the negated angle turns the
    // arc clockwise.
    painter.drawArc(rect().adjusted(inset, inset, -inset, -inset), -m_angle * 16, 270 * 16);
}
