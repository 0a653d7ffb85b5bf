#include "app_button.h"

#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "core/responsive.h"

#include <QEvent>
#include <QPainter>

AppButton::AppButton(Buttons kind, AppButtonSettings settings, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_settings(std::move(settings))
{
    setText(m_settings.text);
    setIcon(m_settings.icon);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_settings.onPressed)
            m_settings.onPressed();
    });
    connect(AppTheme::notifier(), &AppTheme::changed, this, [this] { update(); });
    connect(ScreenUnits::instance(), &ScreenUnits::changed, this, &AppButton::refreshSize);
    refreshSize();
}

void AppButton::setOnPressed(std::function<void()> onPressed)
{
    m_settings.onPressed = std::move(onPressed);
}

void AppButton::setLabel(const QString &text)
{
    m_settings.text = text;
    setText(text);
    refreshSize();
}

void AppButton::setOperateDisabled(bool operateDisabled)
{
    m_settings.operateDisabled = operateDisabled;
    update();
}

void AppButton::setBackgroundColor(QColor colour)
{
    m_settings.backgroundColor = colour;
    update();
}

void AppButton::setTextStyle(const TextStyle &style)
{
    m_settings.textStyle = style;
    refreshSize();
    update();
}

QColor AppButton::fillColor() const
{
    const QColor given = m_settings.backgroundColor;
    switch (m_kind) {
    case Buttons::primary:
        if (m_settings.operateDisabled)
            return AppColorStyle::hint();
        return given.isValid() ? given : AppTheme::current().elevatedButton.normal;
    case Buttons::secondary:
    case Buttons::thirdly:
        if (m_settings.operateDisabled)
            return AppColorStyle::hint();
        return given.isValid() ? given : QColor(Qt::transparent);
    case Buttons::action:
    case Buttons::actionDisabled:
        return given.isValid() ? given : AppColorStyle::backgroundNormal();
    }
    return given;
}

QColor AppButton::labelColor() const
{
    const ThemeData &theme = AppTheme::current();
    switch (m_kind) {
    case Buttons::primary:
        return theme.elevatedButton.foreground;
    case Buttons::secondary:
    case Buttons::thirdly:
        // Outlined buttons write in the scheme's primary colour.
        return theme.colorScheme.primary;
    case Buttons::action:
        return m_settings.operateDisabled ? AppColorStyle::hint() : AppColorStyle::onBackground();
    case Buttons::actionDisabled:
        return AppColorStyle::hint();
    }
    return theme.textColor;
}

QColor AppButton::borderColor() const
{
    switch (m_kind) {
    case Buttons::primary:
        return {};
    case Buttons::secondary:
        return AppColorStyle::primary();
    case Buttons::thirdly:
    case Buttons::action:
    case Buttons::actionDisabled:
        return AppColorStyle::line();
    }
    return {};
}

TextStyle AppButton::labelStyle() const
{
    const TextStyle style = m_settings.textStyle.value_or(AppTextStyle::normalMedium());
    // A style with its own colour keeps it; the kind's colour fills the gap,
    // except where the kind fixes the hint colour.
    const bool kindDecides = m_kind == Buttons::actionDisabled ||
                             (m_kind == Buttons::action && m_settings.operateDisabled);
    if (style.color.isValid() && !kindDecides)
        return style;
    return style.withColor(labelColor());
}

int AppButton::resolvedHeight() const
{
    if (m_settings.height)
        return qRound(*m_settings.height);
    return Responsive::isMobile(this) ? 40 : qRound(ScreenUnits::h(48));
}

QSize AppButton::sizeHint() const
{
    const int height = resolvedHeight();
    if (m_settings.width)
        return {qRound(*m_settings.width), height};
    const QFontMetrics metrics(labelStyle().font());
    int width = metrics.horizontalAdvance(text()) + m_settings.padding.left() +
                m_settings.padding.right();
    if (!icon().isNull())
        width += iconSize().width() + (text().isEmpty() ? 0 : 8);
    // Room for the round ends of the default shape.
    width += qMin(height, 2 * qRound(qMin<qreal>(m_settings.radius, height / 2.0)));
    return {qMax(width, height), height};
}

void AppButton::refreshSize()
{
    const QSize hint = sizeHint();
    setFixedHeight(hint.height());
    if (m_settings.width)
        setFixedWidth(hint.width());
    else
        setMinimumWidth(hint.width());
    updateGeometry();
}

bool AppButton::event(QEvent *event)
{
    // The layout test follows the window the button lands in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        refreshSize();
    return QAbstractButton::event(event);
}

void AppButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    if (m_settings.shape) {
        outline = m_settings.shape(box);
    } else {
        const qreal radius = qMin(m_settings.radius, qMin(box.width(), box.height()) / 2);
        outline.addRoundedRect(box, radius, radius);
    }
    QColor fill = fillColor();
    if (isDown() && fill.alpha() > 0)
        fill = fill.darker(112);
    else if (isDown())
        fill = QColor(0, 0, 0, 20);
    painter.fillPath(outline, fill);
    if (const QColor border = borderColor(); border.isValid()) {
        painter.setPen(QPen(border, 1));
        painter.drawPath(outline);
    }

    const TextStyle style = labelStyle();
    QFont font = style.font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    painter.setFont(font);
    painter.setPen(style.color);
    const QRect inner = rect().marginsRemoved(m_settings.padding);
    if (icon().isNull()) {
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    const QSize iconBox = iconSize();
    const int gap = text().isEmpty() ? 0 : 8;
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const int total = iconBox.width() + gap + textWidth;
    int x = inner.left() + (inner.width() - total) / 2;
    const int iconY = inner.top() + (inner.height() - iconBox.height()) / 2;
    if (m_settings.iconOnRight) {
        painter.drawText(QRect(x, inner.top(), textWidth, inner.height()),
                         Qt::AlignCenter | Qt::TextSingleLine, text());
        icon().paint(&painter, QRect(QPoint(x + textWidth + gap, iconY), iconBox));
    } else {
        icon().paint(&painter, QRect(QPoint(x, iconY), iconBox));
        painter.drawText(QRect(x + iconBox.width() + gap, inner.top(), textWidth, inner.height()),
                         Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}
