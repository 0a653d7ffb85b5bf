/*
 * Draws a payment method as an outlined button with a round badge that can slide in at a corner.
 * The card lays out both children by hand: placeBadge() stretches the button over the card and
 * puts the badge at the spot badgeRestingGeometry() works out. Resizing, a new parent, showing and
 * a screen scale change lead back there and end any slide under way. The badge holds either a
 * widget from the caller's factory or a check mark, and its size follows that content, so content
 * is rebuilt before the badge is placed.
 */
#include "payment_card.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "core/responsive.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// Shared by all cards; at 0 the badge is placed without sliding.
int g_badgeSlideMs = 200;
constexpr qreal kCardRadius = 8;
constexpr int kBadgePadding = 5;
const QColor kCardBorder = QColor::fromRgb(0x4C, 0xAF, 0x50);

// Serves both as the button's shape and as the path of the green edge, so the two have the same
// corners.
QPainterPath cardOutline(const QRectF &box)
{
    QPainterPath path;
    path.addRoundedRect(box, kCardRadius, kCardRadius);
    return path;
}

// The outlined button with the card's green edge in place of the line colour.
class PaymentCardButton final : public AppButton {
public:
    using AppButton::AppButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first, so the green edge lies on top of its line.
        AppButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kCardBorder, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel line on the outermost pixels: on a card 100
        // wide it runs from 0.5 to 99.5. Without it, half of the line would be cut off.
        painter.drawPath(cardOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
    }
};

// The colour is fixed when this is called, so the card applies the style again on each theme
// change.
TextStyle cardTextStyle()
{
    return AppTextStyle::normalRegular().withColor(AppColorStyle::onBackground());
}

} // namespace

// The badge's circle with a soft shadow under it, its content centred.
class PaymentCardBadge final : public QWidget {
public:
    explicit PaymentCardBadge(QWidget *parent)
        : QWidget(parent)
    {
        // Taps on the badge go through to the button below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(AppTheme::notifier(), &AppTheme::changed, this, [this] { update(); });
    }

    void setColour(QColor colour)
    {
        m_colour = colour;
        update();
    }
    // Takes ownership of the widget and deletes the one before it, so the current content must not
    // be passed in again. A check mark of 10 gives a circle of 10 + 2 × 5 = 20, a badge of 20 by
    // 21 and the mark at 5, 5.
    void setContent(QWidget *content)
    {
        delete m_content;
        m_content = content;
        if (m_content) {
            m_content->setParent(this);
            m_content->show();
        }
        // A widget without a layout has an invalid size hint, so the minimum size, which
        // setFixedSize() also sets, stands in for it.
        const QSize inner = m_content ? m_content->sizeHint().expandedTo(m_content->minimumSize())
                                      : QSize();
        // Room of one pixel below for the shadow.
        const int side = qMax(inner.width(), inner.height()) + 2 * kBadgePadding;
        setFixedSize(side, side + 1);
        if (m_content)
            m_content->setGeometry((side - inner.width()) / 2, (side - inner.height()) / 2,
                                   inner.width(), inner.height());
    }
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = width();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 50));
        // The shadow is the same circle one pixel lower and is drawn first, so only its lower rim
        // stays visible.
        painter.drawEllipse(QRectF(0.5, 1.5, side - 1, side - 1));
        // An unset colour falls back to the theme's primary colour, looked up at each paint so
        // that a theme change needs only an update.
        painter.setBrush(m_colour.isValid() ? m_colour : AppColorStyle::primary());
        painter.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    }

private:
    QColor m_colour;
    QPointer<QWidget> m_content;
};

RoundedCheckMark::RoundedCheckMark(int side, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(AppTheme::notifier(), &AppTheme::changed, this, [this] { update(); });
}

void RoundedCheckMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = width();
    // The stroke is a sixth of the side but at least 1.5: side 12 gives 2, while side 6 would give
    // 1 and is raised to 1.5.
    QPen pen(AppColorStyle::onPrimary(), qMax<qreal>(1.5, s / 6.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath tick;
    tick.moveTo(s * 0.18, s * 0.54);
    tick.lineTo(s * 0.40, s * 0.76);
    tick.lineTo(s * 0.84, s * 0.28);
    painter.drawPath(tick);
}

PaymentCard::PaymentCard(PaymentCardSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
{
    AppButtonSettings button;
    // The callback is looked up at the time of the press, so setOnPressed() only has to replace
    // the stored one.
    button.onPressed = [this] {
        if (m_settings.onPressed)
            m_settings.onPressed();
    };
    button.shape = cardOutline;
    button.text = m_settings.text;
    button.padding = QMargins();
    button.radius = kCardRadius;
    button.width = m_settings.width;
    button.height = m_settings.height;
    button.backgroundColor = m_settings.backgroundColor;
    button.textStyle = cardTextStyle();
    m_button = new PaymentCardButton(Buttons::thirdly, std::move(button), this);
    m_button->setObjectName(QStringLiteral("paymentCardButton"));

    // Created after the button, so it is stacked above it.
    m_badge = new PaymentCardBadge(this);
    m_badge->setObjectName(QStringLiteral("paymentCardBadge"));
    m_badge->setColour(m_settings.badgeColor);
    m_badge->setVisible(false);
    rebuildBadgeContent();

    // placeBadge() stops or starts this animation, so it has to exist before the first call
    // further down.
    m_slide = new QVariantAnimation(this);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_badge->move(value.toPoint());
    });

    // Without a width in the settings, the surrounding layout decides it.
    if (m_settings.width)
        setFixedWidth(qRound(*m_settings.width));
    setFixedHeight(qRound(m_settings.height));
    connect(AppTheme::notifier(), &AppTheme::changed, this,
            [this] { m_button->setTextStyle(cardTextStyle()); });
    connect(ScreenUnits::instance(), &ScreenUnits::changed, this, [this] {
        rebuildBadgeContent();
        placeBadge(false);
    });
    if (m_settings.showBadge) {
        m_badge->setVisible(true);
        placeBadge(false);
    }
}

QWidget *PaymentCard::badge() const
{
    return m_badge;
}

QSize PaymentCard::sizeHint() const
{
    return m_button->sizeHint();
}

int PaymentCard::badgeSlideMs()
{
    return g_badgeSlideMs;
}

// Negative values become 0. A slide already running keeps its duration, which is read when it
// starts.
void PaymentCard::setBadgeSlideMs(int ms)
{
    g_badgeSlideMs = qMax(0, ms);
}

void PaymentCard::setText(const QString &text)
{
    m_settings.text = text;
    m_button->setLabel(text);
}

void PaymentCard::setOnPressed(std::function<void()> onPressed)
{
    m_settings.onPressed = std::move(onPressed);
}

// The flag is stored before placing, because placeBadge() leaves the badge alone while it is off.
// Repeating the current state does nothing, so a slide under way is not restarted.
void PaymentCard::setShowBadge(bool show)
{
    if (show == m_settings.showBadge)
        return;
    m_settings.showBadge = show;
    m_slide->stop();
    m_badge->setVisible(show);
    if (show) {
        m_badge->raise();
        placeBadge(true);
    }
}

// An empty function brings the check mark back. The new content may change the badge's size, so it
// is placed again.
void PaymentCard::setBadgeContent(std::function<QWidget *()> makeContent)
{
    m_settings.badgeContent = std::move(makeContent);
    rebuildBadgeContent();
    placeBadge(false);
}

// The factory runs on each call, including every show and change of parent, so it must return a
// new widget each time: setContent() deletes the previous one.
void PaymentCard::rebuildBadgeContent()
{
    if (m_settings.badgeContent) {
        m_badge->setContent(m_settings.badgeContent());
        return;
    }
    const int side = Responsive::isMobile(this) ? 10 : qMax(6, qRound(ScreenUnits::h(12)));
    // A check mark that already has the right size is kept. Custom content fails the cast and is
    // replaced.
    if (auto *mark = qobject_cast<RoundedCheckMark *>(m_badge->content());
        mark && mark->width() == side)
        return;
    m_badge->setContent(new RoundedCheckMark(side));
}

// Start and end swap sides in a right-to-left layout. On a card 120 wide, a badge of 20 with an
// end offset of 8 sits at x = 120 - 20 - 8 = 92, or at x = 8 from right to left. If both sides are
// given, the right one wins, and top wins over bottom; with neither, the coordinate is 0.
QRect PaymentCard::badgeRestingGeometry() const
{
    const BadgePosition position =
        m_settings.badgePosition.value_or(BadgePosition::topEnd(ScreenUnits::w(8), 8));
    const QSize size = m_badge->size();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const std::optional<qreal> right = rightToLeft ? position.start : position.end;
    const std::optional<qreal> left = rightToLeft ? position.end : position.start;
    int x = 0;
    if (right)
        x = width() - size.width() - qRound(*right);
    else if (left)
        x = qRound(*left);
    int y = 0;
    if (position.top)
        y = qRound(*position.top);
    else if (position.bottom)
        y = height() - size.height() - qRound(*position.bottom);
    return {QPoint(x, y), size};
}

void PaymentCard::placeBadge(bool slide)
{
    // Done before the badge test, since the button must fill the card whether or not a badge
    // shows.
    m_button->setGeometry(rect());
    if (!m_settings.showBadge)
        return;
    const QRect target = badgeRestingGeometry();
    // A card that is not visible gets its badge in place at once, as nobody would see the slide.
    if (!slide || g_badgeSlideMs == 0 || !isVisible()) {
        m_slide->stop();
        m_badge->move(target.topLeft());
        return;
    }
    // Slides down from above its place.
    m_slide->setDuration(g_badgeSlideMs);
    // The slide starts one badge height higher: a badge 21 high resting at y 8 starts at -13. It
    // is also moved there directly, so it does not appear at an old place first.
    m_slide->setStartValue(target.topLeft() - QPoint(0, target.height()));
    m_slide->setEndValue(target.topLeft());
    m_badge->move(target.topLeft() - QPoint(0, target.height()));
    m_slide->start();
}

void PaymentCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBadge(false);
}

bool PaymentCard::event(QEvent *event)
{
    // The check mark's size follows the window the card lands in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        rebuildBadgeContent();
        placeBadge(false);
    }
    return QWidget::event(event);
}
