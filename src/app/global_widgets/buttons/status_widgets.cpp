/*
 * Holds a cart button with a count badge, a row of exclusive choices, a countdown label and a
 * clock label. The cart button replaces the painting of its base class. The choice row swaps whole
 * buttons when the mark moves, because a button's kind is fixed when it is built. The two labels
 * schedule their next tick from the current one, through their own timer.
 */
#include "status_widgets.h"

#include "core/screen_units.h"
#include "core/responsive.h"

#include "utils/time/brannix_date_time.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

void paintBag(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.setPen(QPen(colour, 2));
    // The caller's brush still holds the button's fill here, so it is cleared to leave the bag as
    // an outline.
    painter.setBrush(Qt::NoBrush);
    const QRectF body(box.left() + box.width() * 0.15, box.top() + box.height() * 0.35,
                      box.width() * 0.7, box.height() * 0.6);
    painter.drawRoundedRect(body, 2, 2);
    QPainterPath handle;
    handle.moveTo(body.left() + body.width() * 0.3, body.top());
    // Both control points lie on the top edge of the box, but the curve covers only three quarters
    // of the way to them: it starts at 0.35 of the height and peaks at about 0.09.
    handle.cubicTo(body.left() + body.width() * 0.3, box.top(), body.right() - body.width() * 0.3,
                   box.top(), body.right() - body.width() * 0.3, body.top());
    painter.drawPath(handle);
}

} // namespace

ShoppingCartIconButton::ShoppingCartIconButton(qreal count, qreal width, qreal height,
                                               std::function<void()> onPressed, QColor fillColor,
                                               const TextStyle &textStyle, const QString &text,
                                               QWidget *parent)
    : AppButton(Buttons::primary,
                {.onPressed = std::move(onPressed),
                 .text = text,
                 .radius = 8,
                 .width = width,
                 .height = height,
                 .backgroundColor = fillColor,
                 .textStyle = textStyle},
                parent)
    , m_count(count)
{
    setObjectName(QStringLiteral("shoppingCart"));
}

void ShoppingCartIconButton::setCount(qreal count)
{
    m_count = count;
    update();
}

QString ShoppingCartIconButton::formatCount(qreal count)
{
    // At least one fractional digit, and no more than the count has.
    QString text = QString::number(count, 'f', 6);
    // Stops at ".0", which keeps one decimal: 2 goes from "2.000000" to "2.0", and 1.25 from
    // "1.250000" to "1.25".
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

QString ShoppingCartIconButton::badgeText() const
{
    // A zero or negative count gives an empty text, which paintEvent() takes as the sign to draw
    // no badge.
    return m_count > 0 ? formatCount(m_count) : QString();
}

void ShoppingCartIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? fillColor().darker(112) : fillColor());
    painter.drawRoundedRect(QRectF(rect()), 8, 8);

    const TextStyle style = labelStyle();
    const QColor ink = style.color.isValid() ? style.color : QColor(Qt::white);
    // The bag takes half the height, up to 28: a height of 48 gives 24, a height of 60 gives 28.
    const qreal iconSide = qMin<qreal>(height() * 0.5, 28);
    QRectF iconBox(width() - iconSide - 16, (height() - iconSide) / 2, iconSide, iconSide);
    if (!text().isEmpty()) {
        painter.setFont(style.font());
        painter.setPen(ink);
        // The label is centred in the room left of the bag, not in the whole button, so the two do
        // not share space.
        painter.drawText(QRectF(0, 0, iconBox.left(), height()), Qt::AlignCenter, text());
    } else {
        iconBox.moveLeft((width() - iconSide) / 2);
    }
    paintBag(painter, iconBox, ink);
    const QString badge = badgeText();
    if (badge.isEmpty())
        return;
    QFont font = style.font();
    font.setPixelSize(qMax(8, qRound(ScreenUnits::w(12))));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // One side serves both directions, so the ellipse is a circle that fits the longer measure
    // plus 10. A badge text 20 wide and 14 high gives 30, centred on the bag's top right corner.
    const qreal side = qMax(metrics.height(), metrics.horizontalAdvance(badge)) + 10;
    const QRectF badgeBox(iconBox.right() - side / 2, iconBox.top() - side / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::red));
    painter.drawEllipse(badgeBox);
    painter.setPen(Qt::white);
    painter.drawText(badgeBox, Qt::AlignCenter, badge);
}

ButtonSelect::ButtonSelect(ButtonSelectSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
    , m_given(m_settings.selected)
    , m_marked(m_settings.selected)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    setFixedHeight(qRound(m_settings.height));
    for (qsizetype i = 0; i < m_settings.items.size(); ++i) {
        const QString item = m_settings.items.at(i);
        AppButtonSettings look{.onPressed =
                                   [this, item] {
                                       // The owner is told first and the mark is set afterwards,
                                       // so the pressed item ends up marked even if the handler
                                       // calls setSelected() with another value. The item is
                                       // captured by value because the loop variable is gone by
                                       // then.
                                       if (m_settings.onChanged)
                                           m_settings.onChanged(item);
                                       m_marked = item;
                                       rebuild();
                                   },
                               .text = item,
                               .padding = m_settings.padding,
                               .radius = ScreenUnits::r(8),
                               .height = m_settings.height,
                               .backgroundColor = m_settings.otherFill,
                               .textStyle = AppTextStyle::smallRegular().withColor(
                                   m_settings.otherLabel)};
        // The list of widths may be shorter than the items; an item without an entry keeps its
        // width unset.
        if (i < m_settings.widths.size())
            look.width = m_settings.widths.at(i);
        auto *button = new AppButton(Buttons::thirdly, look, this);
        button->setObjectName(item);
        m_buttons.append(button);
        m_row->addWidget(button);
        m_row->addSpacing(qRound(ScreenUnits::w(8)));
    }
    m_row->addStretch();
    // The buttons all start as thirdly ones, and this call turns the selected one into a primary
    // one.
    rebuild();
}

void ButtonSelect::setSelected(const QString &value)
{
    // The comparison is with the last value given, not with the mark. After the owner gave "a" and
    // the user pressed "b", giving "a" again leaves "b" marked, while giving "c" moves the mark.
    if (value == m_given)
        return;
    m_given = value;
    m_marked = value;
    rebuild();
}

AppButton *ButtonSelect::button(const QString &item) const
{
    // The first match wins when items repeat. The pointer should not be kept, since rebuild()
    // replaces the button once its kind changes.
    for (AppButton *button : m_buttons)
        if (button->objectName() == item)
            return button;
    return nullptr;
}

void ButtonSelect::rebuild()
{
    // The kind decides the look, so the marked one is a new primary button
    // in place of its thirdly one.
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        AppButton *old = m_buttons.at(i);
        const bool marked = old->objectName() == m_marked;
        const Buttons kind = marked ? Buttons::primary : Buttons::thirdly;
        if (old->kind() == kind)
            continue;
        // Copying the settings carries over the press handler, text, padding and size, so only the
        // colours need setting again.
        AppButtonSettings look = old->settings();
        look.backgroundColor = marked ? m_settings.selectedFill : m_settings.otherFill;
        look.textStyle = AppTextStyle::smallRegular().withColor(marked ? m_settings.selectedLabel
                                                                       : m_settings.otherLabel);
        auto *replacement = new AppButton(kind, look, this);
        replacement->setObjectName(old->objectName());
        m_row->replaceWidget(old, replacement);
        m_buttons[i] = replacement;
        old->hide();
        // The old button may be the one whose press handler is running right now, so it is hidden
        // at once but destroyed only after control is back in the event loop.
        old->deleteLater();
        // A child added to a parent that is already visible stays hidden until it is shown.
        replacement->show();
    }
}

CountdownTimerView::CountdownTimerView(CountdownSettings settings, QWidget *parent)
    : QLabel(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("countdown"));
    setAlignment(Qt::AlignCenter);
    setFixedWidth(Responsive::isMobile(parent) ? 80 : qRound(ScreenUnits::w(80)));
    redraw();
}

void CountdownTimerView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // The countdown starts only if onTap is set and answers true. The handler is also asked while
    // a countdown runs, but start() then returns without effect.
    if (m_settings.onTap && m_settings.onTap())
        start();
}

void CountdownTimerView::start()
{
    if (m_counting)
        return;
    // Set before onChanged runs, so a handler that leads back here cannot start a second
    // countdown.
    m_counting = true;
    m_timer.stop();
    if (m_settings.onChanged)
        m_settings.onChanged(true);
    m_left = m_settings.seconds;
    redraw();
    m_timer.start(1000, [this] { tick(); });
}

void CountdownTimerView::tick()
{
    if (m_left > 0) {
        --m_left;
        m_timer.start(1000, [this] { tick(); });
    }
    if (m_left == 0) {
        // The step from 1 to 0 has just armed the timer again; stopping it here ends the ticks.
        // With 3 seconds the label reads 3S, 2S, 1S and is back to its idle text on the third
        // tick.
        m_timer.stop();
        m_counting = false;
    }
    redraw();
}

void CountdownTimerView::redraw()
{
    const QColor colour = m_counting ? m_settings.countingColor : m_settings.idleColor;
    TextStyle{m_settings.fontSize, m_settings.fontWeight, colour, {}}.applyTo(this);
    setText(m_counting ? QString::number(m_left) + QStringLiteral("S") : m_settings.label);
}

CurrentTimeWidget::CurrentTimeWidget(const TextStyle &style, bool elapsed,
                                     std::chrono::milliseconds offset, QWidget *parent)
    : QLabel(parent)
    , m_elapsed(elapsed)
    , m_offset(offset)
{
    setObjectName(QStringLiteral("currentTime"));
    style.applyTo(this);
    m_timer.start(1000, [this] { tick(); });
}

void CurrentTimeWidget::tick()
{
    const QDateTime now = Clock::instance().nowLocal();
    if (m_elapsed) {
        const qint64 since = now.time().msecsSinceStartOfDay() - m_offset.count();
        // QTime wraps at midnight. At 10:15:30 an offset of 9 hours shows 01:15:30; at 01:00 an
        // offset of 23 hours gives minus 22 hours, which wraps to 02:00:00.
        setText(QTime(0, 0).addMSecs(since).toString(QStringLiteral("HH:mm:ss")));
    } else {
        setText(BrannixDateTime::getWeekSecondDetailString(now));
    }
    m_timer.start(1000, [this] { tick(); });
}
