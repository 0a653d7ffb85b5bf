/*
 * Draws the category and product buttons and loads the product pictures. bind() gives a card its
 * data, style and handlers and can be called again on the same card, since taps and painting read
 * the current members. A picture comes from a cache shared by the cards or from an asynchronous
 * load, and the title is painted as long as there is none. A generation number, raised by each
 * product bind, keeps a late picture off a card that has since been bound again.
 */
#include "product_item_card.h"

#include "common/service_locator.h"
#include "core/screen_units.h"
#include "core/text_lines.h"
#include "dataservices/application/image_data_service.h"
#include "modules/framework/configuration/picker_color_widget.h"
#include "core/guarded_zone.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
namespace product_card {

// One cache for the whole process, created on first use. It has no lock, so it must be used from
// one thread.
QHash<QString, QImage> &imageCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// Counted in pictures, not bytes. The cache is emptied as a whole when full: with 256 held, the
// next one loaded leaves just itself.
constexpr int imageCacheLimit = 256;

// The text cut to at most maxLines lines inside box, the last one elided.
void drawLines(QPainter &p, const QRectF &box, const QString &text, const QFont &font, int maxLines,
               Qt::Alignment align)
{
    const QFontMetricsF metrics(font);
    const QStringList lines = TextLines::cut(text, font, box.width(), maxLines);
    const qreal height = metrics.lineSpacing() * lines.size();
    // Centres the block of lines: in a box 60 high, two lines of 20 start 10 below the top. Text
    // taller than the box starts above it, as nothing is clipped here.
    qreal y = box.top() + (box.height() - height) / 2;
    p.setFont(font);
    for (const QString &line : lines) {
        p.drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()), int(align) | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

void drawOutline(QPainter &p, const QRectF &box, const QColor &fill, bool enabled)
{
    const qreal radius = ScreenUnits::w(8);
    p.setPen(QPen(AppColorStyle::line(), 1));
    QColor colour = fill;
    if (!enabled)
        colour.setAlphaF(colour.alphaF() * 0.6);
    p.setBrush(colour);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace product_card
} // namespace

using namespace product_card;

// A setting of 0 leaves the base style's value alone. The font family changes only for a control
// cell whose weight is set; a size alone does not switch it.
TextStyle ProductTextStyles::apply(TextStyle base, double size, int weight, bool controlCell)
{
    if (weight != 0) {
        base.weight = PickerColorWidget::fromWeightInt(weight);
        if (controlCell)
            base.family = QStringLiteral("Roboto");
    }
    if (size != 0)
        base.size = AppFontSizeExtension::asp(size);
    return base;
}

TextStyle ProductTextStyles::control(double size, int weight)
{
    return apply(AppTextStyle::normalRegular().withColor(AppColorStyle::onBackground()), size, weight, true);
}

TextStyle ProductTextStyles::category(double size, int weight)
{
    TextStyle base;
    base.size = AppFontSize::small();
    base.weight = 700;
    return apply(base, size, weight);
}

TextStyle ProductTextStyles::product(double size, int weight)
{
    return apply(AppTextStyle::smallRegular(), size, weight);
}

CategoryItemCard::CategoryItemCard(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("categoryCard"));
    // Connected once; the handler looks up the category and the callback at click time, so a later
    // bind() needs no new connection.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_category && m_onTap)
            m_onTap(*m_category);
    });
}

void CategoryItemCard::bind(std::optional<MaterialSortBrief> category, QString name, QColor colour,
                            TextStyle style, std::function<void(const MaterialSortBrief &)> onTap)
{
    m_category = std::move(category);
    setText(name);
    m_colour = colour;
    m_style = std::move(style);
    m_onTap = std::move(onTap);
    // A filler has no category and is therefore disabled, which also gives it the paler fill.
    setEnabled(m_category.has_value() && m_onTap);
    update();
}

void CategoryItemCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawOutline(p, rect(), m_colour.isValid() ? m_colour : AppColorStyle::backgroundNormal(), isEnabled());
    if (text().isEmpty())
        return;
    p.setPen(AppColorStyle::onBackground());
    const qreal side = ScreenUnits::w(8);
    drawLines(p, QRectF(rect()).adjusted(side, 2, -side, -2), text(), m_style.font(), 2, Qt::AlignHCenter);
}

ProductItemCard::ProductItemCard(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("productCard"));
}

void ProductItemCard::clearImageCache()
{
    imageCache().clear();
}

void ProductItemCard::bind(std::optional<MaterialInfoBrief> product, QString title, TextStyle style,
                           Handler onTap, Handler onLongPress)
{
    m_product = std::move(product);
    m_title = std::move(title);
    setText(m_title);
    m_style = std::move(style);
    m_onTap = std::move(onTap);
    m_onLongPress = std::move(onLongPress);
    setEnabled(m_product.has_value() && (m_onTap || m_onLongPress));
    // The old picture goes at once, so a reused card never shows the previous product's picture
    // while the new one loads.
    m_image = QImage();
    // Raised even when there is no picture to load, so that a load still running for the earlier
    // product is ignored when it ends.
    ++m_generation;
    const QString url = m_product ? m_product->imagePathUrl.value_or(QString()) : QString();
    if (!url.isEmpty()) {
        const auto cached = imageCache().constFind(url);
        if (cached != imageCache().constEnd())
            m_image = *cached;
        else
            GuardedZone::start(loadImage(url, m_generation));
    }
    update();
}

// A miss gives a null image and adds no entry.
QImage ProductItemCard::cachedImage(const QString &url)
{
    return imageCache().value(url);
}

QCoro::Task<QImage> ProductItemCard::fetchImage(QString url)
{
    const auto images = ServiceLocator::find<ImageDataService>();
    if (!images)
        co_return QImage();
    // The cached copy when there is one; else the download, then the copy.
    QImage image = co_await images->getLocalImage(url);
    if (image.isNull()) {
        // The download's own result is not looked at; whether it worked shows in the second local
        // read.
        co_await images->downloadImage(url);
        image = co_await images->getLocalImage(url);
    }
    // A failure is not cached, so a later call for the same address tries again.
    if (image.isNull())
        co_return image;
    if (imageCache().size() >= imageCacheLimit)
        imageCache().clear();
    imageCache().insert(url, image);
    co_return image;
}

QCoro::Task<> ProductItemCard::loadImage(QString url, int generation)
{
    // The card may be deleted during the wait, so it is reached only through this pointer
    // afterwards. The picture is still cached in that case, because fetchImage() does not use the
    // card.
    QPointer<ProductItemCard> self = this;
    const QImage image = co_await fetchImage(url);
    if (image.isNull())
        co_return;
    if (self && self->m_generation == generation) {
        self->m_image = image;
        self->update();
    }
}

void ProductItemCard::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    // Cleared on each press, otherwise a long press would also swallow the next tap.
    m_longPressed = false;
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    QPointer<ProductItemCard> self = this;
    m_longPress.start(longPressMs, [self] {
        if (!self || !self->isDown())
            return;
        // Set before the handler runs, so the release that ends this press is not taken as a tap.
        self->m_longPressed = true;
        if (self->m_product && self->m_onLongPress)
            self->m_onLongPress(*self->m_product);
    });
}

void ProductItemCard::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress.stop();
    // Must be read before the base class handles the release, which resets the down state.
    const bool inside = rect().contains(event->position().toPoint()) && isDown();
    QAbstractButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && inside && !m_longPressed && m_product && m_onTap)
        m_onTap(*m_product);
}

void ProductItemCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawOutline(p, rect(), isDown() ? AppColorStyle::backgroundHighlight() : AppColorStyle::backgroundNormal(),
                isEnabled());
    if (!m_image.isNull()) {
        const QRectF inner = QRectF(rect()).adjusted(4, 4, -4, -4);
        QPainterPath clip;
        clip.addRoundedRect(inner, 8, 8);
        p.save();
        p.setClipPath(clip);
        // The picture is stretched to the inner box; its proportions are not kept.
        p.drawImage(inner, m_image);
        const QString help = m_product ? m_product->helpName.value_or(QString()) : QString();
        if (!help.isEmpty()) {
            QFont font = AppTextStyle::smallRegular().font();
            font.setPixelSize(qMax(8, qRound(ScreenUnits::sp(9))));
            font.setWeight(QFont::Normal);
            const qreal height = QFontMetricsF(font).lineSpacing() * 1.6;
            // The help name lies in a half-transparent band along the picture's lower edge, 1.6
            // line spacings high: 16 for a spacing of 10.
            const QRectF band(inner.left(), inner.bottom() - height, inner.width(), height);
            QColor shade = QColor::fromRgba(0xFF807F85);
            shade.setAlphaF(0.5);
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            p.drawRoundedRect(band, ScreenUnits::w(8), ScreenUnits::w(8));
            p.setPen(Qt::white);
            drawLines(p, band.adjusted(4, 0, -4, 0), help, font, 3, Qt::AlignHCenter);
        }
        p.restore();
        return;
    }
    if (m_title.isEmpty())
        return;
    p.setPen(AppColorStyle::onBackground());
    const qreal side = ScreenUnits::w(6);
    drawLines(p, QRectF(rect()).adjusted(side, 2, -side, -2), m_title, m_style.font(), 3, Qt::AlignHCenter);
}
