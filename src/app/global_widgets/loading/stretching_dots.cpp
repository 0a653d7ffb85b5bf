/*
 * Draws three dots and keeps them moving: a tick advances a counter, asks for a repaint and
 * schedules the next tick, and painting reads the counter to pick the tall dot.
 */
#include "stretching_dots.h"

#include <QPainter>

StretchingDots::StretchingDots(QColor colour, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
{
    setFixedHeight(qRound(size));
    setMinimumWidth(qRound(size));
    tick();
}

void StretchingDots::tick()
{
    // Six steps give each dot two ticks, so steps 2 and 3 stretch the middle one.
    m_step = (m_step + 1) % 6;
    update();
    m_timer.start(160, [this] { tick(); });
}

void StretchingDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    const qreal dot = height() / 5.0;
    qreal x = (width() - 5 * dot) / 2;
    for (int i = 0; i < 3; ++i) {
        // One dot at a time grows taller, then settles.
        const qreal stretch = (m_step / 2 == i) ? 2.2 : 1.0;
        const qreal tall = dot * stretch;
        painter.drawRoundedRect(QRectF(x, (height() - tall) / 2, dot, tall), dot / 2, dot / 2);
        x += 2 * dot;
    }
}
