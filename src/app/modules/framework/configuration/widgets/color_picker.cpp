/*
 * Paints a saturation-value square above a hue strip and turns presses and drags on them into an
 * opaque colour. A press decides which of the two areas owns the drag, and later moves go through
 * the same pick step, which stores the colour, refreshes the read-out, repaints and emits the
 * signal. Setting a colour from code refreshes in the same way but emits nothing, so a listener
 * may call it without a loop. The hue is held beside the colour, and both painting and picking
 * read it from there.
 */
#include "color_picker.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kWidth = 300;
constexpr int kSquare = 220;
constexpr int kHue = 20;
constexpr int kGap = 12;
} // namespace

ColorPicker::ColorPicker(QColor start, QWidget *parent)
    : QWidget(parent)
    , m_readout(new QLabel(this))
{
    setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    // The top margin, 220 + 12 + 20 + 12 = 264 pixels, keeps the label below the two areas, which
    // are painted and so unknown to the layout.
    layout->setContentsMargins(0, kSquare + kGap + kHue + kGap, 0, 0);
    m_readout->setObjectName(QStringLiteral("colorReadout"));
    m_readout->setTextFormat(Qt::PlainText);
    layout->addWidget(m_readout);
    setColor(start.isValid() ? start : QColor(Qt::white));
}

void ColorPicker::setColor(QColor color)
{
    color.setAlpha(255);
    m_color = color;
    // Qt reports hue -1 for greys, black and white; the last hue then stays.
    if (color.hsvHue() >= 0)
        m_hue = color.hsvHue();
    m_readout->setText(readout());
    update();
}

QRect ColorPicker::squareRect() const
{
    return QRect(0, 0, kWidth, kSquare);
}

QRect ColorPicker::hueRect() const
{
    return QRect(0, kSquare + kGap, kWidth, kHue);
}

QString ColorPicker::readout() const
{
    const QColor c = m_color;
    return QStringLiteral("RGB %1, %2, %3\nHSV %4°, %5%, %6%\nHSL %7°, %8%, %9%")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(std::max(c.hsvHue(), 0))
        .arg(qRound(c.hsvSaturationF() * 100))
        .arg(qRound(c.valueF() * 100))
        .arg(std::max(c.hslHue(), 0))
        .arg(qRound(c.hslSaturationF() * 100))
        .arg(qRound(c.lightnessF() * 100));
}

void ColorPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect square = squareRect();
    QLinearGradient saturation(square.topLeft(), square.topRight());
    saturation.setColorAt(0, Qt::white);
    saturation.setColorAt(1, QColor::fromHsv(m_hue, 255, 255));
    p.fillRect(square, saturation);
    // Painted second: clear at the top and black at the bottom, it darkens the saturation gradient
    // beneath. Saturation 0.5 and value 0.75 put the marker at x 150, y 55.
    QLinearGradient value(square.topLeft(), square.bottomLeft());
    value.setColorAt(0, Qt::transparent);
    value.setColorAt(1, Qt::black);
    p.fillRect(square, value);
    const QPointF marker(square.left() + m_color.hsvSaturationF() * square.width(),
                         square.top() + (1 - m_color.valueF()) * square.height());
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(marker, 6, 6);

    const QRect hue = hueRect();
    QLinearGradient hues(hue.topLeft(), hue.topRight());
    // Seven stops 60 degrees apart; the modulo turns 360 into 0, as fromHsv takes hues up to 359,
    // so the strip is red at both ends.
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(hues);
    p.drawRoundedRect(hue, 4, 4);
    const qreal x = hue.left() + m_hue / 359.0 * hue.width();
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(x - 3, hue.top() - 2, 6, hue.height() + 4));
}

void ColorPicker::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A press outside both areas sets none, and pick then ignores the moves that follow.
    m_drag = squareRect().contains(at) ? Drag::square : hueRect().contains(at) ? Drag::hue : Drag::none;
    pick(at);
}

void ColorPicker::mouseMoveEvent(QMouseEvent *event)
{
    pick(event->position().toPoint());
}

void ColorPicker::pick(QPoint position)
{
    if (m_drag == Drag::square) {
        const QRect square = squareRect();
        // Clamping lets a drag run past the edge and stay at the limit; value is turned over
        // because y grows downwards.
        const qreal s = std::clamp(qreal(position.x() - square.left()) / square.width(), 0.0, 1.0);
        const qreal v = 1 - std::clamp(qreal(position.y() - square.top()) / square.height(), 0.0, 1.0);
        m_color = QColor::fromHsvF(m_hue / 359.0, s, v);
    } else if (m_drag == Drag::hue) {
        const QRect hue = hueRect();
        // At x 150 the ratio 0.5 gives 179.5, rounded to 180. The hue is stored before the colour
        // is made, so it moves even while the colour is grey.
        m_hue = qRound(std::clamp(qreal(position.x() - hue.left()) / hue.width(), 0.0, 1.0) * 359);
        m_color = QColor::fromHsvF(m_hue / 359.0, m_color.hsvSaturationF(), m_color.valueF());
    } else {
        return;
    }
    changed();
}

void ColorPicker::changed()
{
    m_readout->setText(readout());
    update();
    emit colorChanged(m_color);
}
