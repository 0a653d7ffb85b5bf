/*
 * Draws one page of the custom menu as a grid of buttons over a strip that changes the page. The
 * controller's state drives it: a new model refreshes strip and buttons, while a new page or
 * description index rebuilds the buttons alone. The strip only writes the page index, so its taps
 * come back through that same notifier. Buttons sit at fractions of the area and are placed again
 * when it is resized. Each one tells a tap from a long press itself and fetches its image in the
 * background.
 */
#include "desktop_product_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "modules/framework/custom_table/menu_button_face.h"
#include "modules/framework/custom_table/pagination_view.h"
#include "modules/framework/custom_table/tile_text.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/product_widgets/product_item_card.h"
#include "core/guarded_zone.h"
#include "utils/hex_color.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace desktop_product_widget {

constexpr qreal faceInset = 4;
constexpr qreal faceRadius = 10;

} // namespace desktop_product_widget
} // namespace

using namespace desktop_product_widget;

QColor DesktopColours::read(const QString &text, const char *fallback)
{
    const QString shown = text.trimmed().isEmpty() ? QString::fromLatin1(fallback) : text.trimmed();
    try {
        return QColor::fromRgba(HexColor::fromHex(shown).argb());
    } catch (const std::exception &) {
        // Reached when the text is not readable as a colour. The fallback is parsed with nothing
        // here to catch a failure, so it must itself be valid hex.
        return QColor::fromRgba(HexColor::fromHex(QString::fromLatin1(fallback)).argb());
    }
}

QRectF desktopCellRect(const MenuPositionModel &button, QSizeF area, qint64 columns, qint64 rows)
{
    const qreal cellWidth = area.width() / qreal(std::max<qint64>(columns, 1));
    const qreal cellHeight = area.height() / qreal(std::max<qint64>(rows, 1));
    // On an 800 by 600 area with 4 columns and 3 rows a cell is 200 by 200, so left 1, top 0,
    // width 2, height 1 runs from (200, 0) to (600, 200). The rectangle is not clipped here; the
    // parent widget cuts off what lies outside it.
    return QRectF(QPointF(button.left * cellWidth, button.top * cellHeight),
                  QPointF((button.left + button.width) * cellWidth, (button.top + button.height) * cellHeight));
}

DesktopMenuButton::DesktopMenuButton(MenuPositionModel button, int descriptionIndex, Handler onTap,
                                     Handler onLongPress, QWidget *parent)
    : QAbstractButton(parent)
    , m_button(std::move(button))
    , m_onTap(std::move(onTap))
    , m_onLongPress(std::move(onLongPress))
{
    setObjectName(QStringLiteral("desktopButton"));
    if (m_button.materialInfo && m_button.materialInfo->is_object()) {
        try {
            m_product = MaterialInfoBrief::fromJson(*m_button.materialInfo);
        } catch (const std::exception &) {
            // A stored product that cannot be read names nothing.
            m_product.reset();
        }
    }
    // Without a product the button keeps an empty description and no image, and its handlers are
    // given nullopt.
    if (m_product) {
        m_description = m_product->getDescription(descriptionIndex);
        m_imageUrl = m_product->imagePathUrl.value_or(QString());
    }
    setText(m_description);
    loadImage();
}

QColor DesktopMenuButton::backgroundColour() const
{
    return DesktopColours::read(m_button.backgroundColor, DesktopColours::background);
}

QColor DesktopMenuButton::borderColour() const
{
    return DesktopColours::read(m_button.borderColor, DesktopColours::border);
}

QColor DesktopMenuButton::textColour() const
{
    return DesktopColours::read(m_button.textColor, DesktopColours::text);
}

void DesktopMenuButton::loadImage()
{
    if (m_imageUrl.isEmpty())
        return;
    // An image already cached is there for the first paint, so rebuilding a page need not fetch it
    // again.
    m_image = ProductItemCard::cachedImage(m_imageUrl);
    if (!m_image.isNull())
        return;
    GuardedZone::start(fetchAndShow(m_imageUrl));
}

QCoro::Task<> DesktopMenuButton::fetchAndShow(QString url)
{
    // rebuildButtons may delete this button while the fetch is running, so the pointer is taken
    // before the co_await and checked after it. A null image changes nothing.
    QPointer<DesktopMenuButton> self = this;
    const QImage image = co_await ProductItemCard::fetchImage(url);
    if (self && !image.isNull()) {
        self->m_image = image;
        self->update();
    }
}

void DesktopMenuButton::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    // Cleared on each press, or an earlier long press would swallow the next tap.
    m_longPressed = false;
    if (event->button() != Qt::LeftButton)
        return;
    QPointer<DesktopMenuButton> self = this;
    // After 500 ms this counts as a long press only if the button still exists and is still held
    // down; sliding off it clears isDown.
    m_longPress.start(longPressMs, [self] {
        if (!self || !self->isDown())
            return;
        // Set before the handler runs, so the release that follows is not taken for a tap as well.
        self->m_longPressed = true;
        if (self->m_onLongPress)
            self->m_onLongPress(self->m_product);
    });
}

void DesktopMenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress.stop();
    // Must be read before the base class handles the release, which clears the down state. Let go
    // inside after 300 ms, the button taps; after 700 ms the long press has already fired and the
    // tap is skipped.
    const bool inside = rect().contains(event->position().toPoint()) && isDown();
    QAbstractButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && inside && !m_longPressed && m_onTap)
        m_onTap(m_product);
}

void DesktopMenuButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    MenuButtonFace face;
    face.title = m_description;
    face.helpName = m_product ? m_product->helpName.value_or(QString()) : QString();
    face.imageFallback = m_description;
    // Chosen by the address, not by the loaded image: until the fetch is done the face has a null
    // image and the description as its fallback.
    face.imageFace = hasImageFace();
    face.image = m_image;
    face.background = backgroundColour();
    face.border = borderColour();
    face.text = textColour();
    face.fontSize = m_button.fontSize;
    MenuButtonFaceStyle style;
    style.inset = faceInset;
    style.radius = faceRadius;
    style.borderWidth = 2;
    style.pressed = isDown();
    paintMenuButtonFace(p, QRectF(rect()), face, style);
}

DesktopProductWidget::DesktopProductWidget(HomeController *controller, DesktopMenuButton::Handler onTap,
                                           DesktopMenuButton::Handler onLongPress, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_onTap(std::move(onTap))
    , m_onLongPress(std::move(onLongPress))
{
    setObjectName(QStringLiteral("desktopProducts"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("desktopArea"));
    // The buttons are in no layout, so the area's resize events are what keeps them on the grid.
    m_area->installEventFilter(this);
    column->addWidget(m_area, 1);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));
    m_divider = divider;
    column->addWidget(m_divider);
    m_stripBox = new QWidget(this);
    m_stripBox->setObjectName(QStringLiteral("desktopStripBox"));
    m_stripBox->setFixedHeight(90);
    auto *stripRow = new QVBoxLayout(m_stripBox);
    stripRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_stripBox);
    if (controller) {
        HomeState &state = controller->state;
        // The stored notifiers unregister when the widget is destroyed, so their callbacks never
        // see a dead this.
        m_notifiers.push_back(state.desktopModel.addNotifier([this] {
            showStrip();
            rebuildButtons();
        }));
        m_notifiers.push_back(state.desktopPageIndex.addNotifier([this] { rebuildButtons(); }));
        m_notifiers.push_back(state.productDescIndex.addNotifier([this] { rebuildButtons(); }));
    }
    // addNotifier does not call back for the present value, so the first fill is done here.
    showStrip();
    rebuildButtons();
}

void DesktopProductWidget::showStrip()
{
    const std::shared_ptr<const DesktopModel> desktop =
        m_controller ? m_controller->state.desktopModel.value() : nullptr;
    const int pages = desktop ? int(desktop->pageItems.size()) : 0;
    m_divider->setVisible(pages > 0);
    m_stripBox->setVisible(pages > 0);
    if (pages == 0) {
        if (m_strip)
            m_strip->deleteLater();
        // Cleared at once though the deletion waits for the event loop, so strip() never hands out
        // a strip about to go.
        m_strip = nullptr;
        return;
    }
    if (m_strip) {
        m_strip->setPageList(desktop->pageItems);
        return;
    }
    QPointer<HomeController> owner = m_controller;
    // Six tiles and the arrows are wider than a phone: it shows three at a time.
    const int shown = std::min(pages, ScreenUnits::instance()->isMobile() ? 3 : 6);
    // The strip counts pages from 1 and the state from 0: index 0 opens as page 1, and choosing
    // page 3 stores 2. A negative index also opens as page 1.
    m_strip = new PaginationView(
        desktop->pageItems, std::max(m_controller->state.desktopPageIndex.value() + 1, 1), pages,
        shown,
        [owner](int page) {
            if (owner)
                owner->state.desktopPageIndex = page - 1;
        },
        QStringLiteral("home"), m_stripBox);
    m_stripBox->layout()->addWidget(m_strip);
}

void DesktopProductWidget::rebuildButtons()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // Held so that later resizes use the column and row counts these buttons were made from. A
    // non-null model also means the controller was there for the reads below.
    m_shown = m_controller ? m_controller->state.desktopModel.value() : nullptr;
    if (!m_shown)
        return;
    const int index = m_controller->state.desktopPageIndex.value();
    // An index outside the pages leaves the area empty.
    if (index < 0 || index >= m_shown->pageItems.size())
        return;
    const int slot = m_controller->state.productDescIndex.value();
    // Made in drawing order: a later button lies over an earlier one.
    for (const MenuPositionModel &button : m_shown->pageItems.at(index).menuItems) {
        auto *face = new DesktopMenuButton(button, slot, m_onTap, m_onLongPress, m_area);
        m_buttons.append(face);
        // A child added to a parent already on screen stays hidden until it is shown.
        face->show();
    }
    placeButtons();
}

void DesktopProductWidget::placeButtons()
{
    if (!m_shown)
        return;
    // toAlignedRect rounds outwards: with 3 columns on 100 pixels the middle cell, 33.3 to 66.7,
    // covers 33 to 67. Neighbours may overlap by a pixel but leave no gap.
    for (DesktopMenuButton *button : std::as_const(m_buttons))
        button->setGeometry(
            desktopCellRect(button->model(), m_area->size(), m_shown->column, m_shown->row).toAlignedRect());
}

bool DesktopProductWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        placeButtons();
    return QWidget::eventFilter(watched, event);
}
