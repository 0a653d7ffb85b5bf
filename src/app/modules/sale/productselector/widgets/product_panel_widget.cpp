/*
 * Draws a grid of tappable product tiles and keeps it in step with a shared view model. The panel
 * watches the model's cell and column counts: a change in either rebuilds the tiles, lays them out
 * and binds them to the current page. Binding a tile resets it, works out its texts and picks a
 * picture state, and a missing picture is fetched by a coroutine that reports back later. Painting
 * reads only what binding or that fetch stored, so both end with a repaint request. A tap travels
 * from the tile through the handler given at binding.
 */
#include "product_panel_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/model/sales/product_view_model.h"
#include "modules/sale/home/product_widgets/product_item_card.h"
#include "modules/sale/productselector/sales_product_selector.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTextLayout>

#include <algorithm>

namespace {
namespace selector_panel {

// At most lines lines of text in box, the last one cut with three dots.
void drawLines(QPainter &p, const QRectF &box, const QString &text, const QFont &font, int lines)
{
    // Each line is created and given a width before the next one, because the width decides where
    // the text breaks. With a limit of 3 and a text needing five lines, two lines are placed
    // normally; the third is created only to learn where it starts, and everything from there on
    // is drawn as one elided line. With a limit of 1 the whole text takes that elided path.
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QFontMetricsF metrics(font);
    qreal y = box.top();
    int made = 0;
    QString rest;
    while (made < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        if (made == lines - 1) {
            // The break comes before made is raised, so the drawing loop below skips this line and
            // it isn't painted twice.
            rest = text.mid(line.textStart());
            break;
        }
        line.setPosition(QPointF(box.left(), y));
        y += metrics.lineSpacing();
        ++made;
    }
    layout.endLayout();
    p.setFont(font);
    for (int i = 0; i < layout.lineCount() && i < made; ++i)
        layout.lineAt(i).draw(&p, QPointF());
    // A remainder that fits the width is drawn unchanged, since elidedText shortens only what is
    // too wide.
    if (!rest.isEmpty())
        p.drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignTop,
                   metrics.elidedText(rest, Qt::ElideRight, box.width()));
}

} // namespace selector_panel
} // namespace

using namespace selector_panel;

void useThinScrollBar(QScrollArea *area)
{
    // The colour is written with its alpha (#AARRGGBB), so a translucent line colour stays
    // translucent in the style sheet.
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(AppColorStyle::line().name(QColor::HexArgb)));
}

ProductCardWidget::ProductCardWidget(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("productCard"));
    setCursor(Qt::PointingHandCursor);
}

// Takes the tile from any earlier product to the given one. All derived fields are cleared first,
// so an empty cell keeps no text, price or picture of the product it showed before, and being
// disabled it takes no clicks.
void ProductCardWidget::bind(std::optional<MaterialInfoBrief> product, int descriptionIndex,
                             std::optional<double> discountRate, bool wholesale, Handler onTap)
{
    m_product = std::move(product);
    m_onTap = std::move(onTap);
    m_mobile = ScreenUnits::instance()->isMobile();
    // Raised on every bind, even to an empty cell, so that a picture still on its way for the
    // previous product no longer matches.
    ++m_generation;
    m_image = QImage();
    m_name.clear();
    m_price.clear();
    m_fullPrice.clear();
    m_picture = TilePicture::none;
    setEnabled(m_product.has_value());
    if (m_product) {
        m_name = m_product->getDescription(descriptionIndex);
        // No discount and a rate of zero are treated alike: the price is computed with 0 and the
        // full price stays empty, which keeps paintEvent from drawing a struck-through one.
        const double rate = discountRate.value_or(0);
        m_price = NumberDisplay::toMoneyString(m_product->saleDiscountPriceWithGst(wholesale, rate));
        if (!consideredAsZero(rate))
            m_fullPrice = NumberDisplay::toMoneyString(m_product->salePriceWithGst(wholesale));
        const QString url = m_product->imagePathUrl.value_or(QString());
        if (url.isEmpty()) {
            m_picture = TilePicture::placeholder;
        } else if (const QImage cached = ProductItemCard::cachedImage(url); !cached.isNull()) {
            m_image = cached;
            m_picture = TilePicture::image;
        } else {
            // The state is set before the load begins, because the coroutine runs at once up to
            // its first suspension and may already store its own result.
            m_picture = TilePicture::loading;
            GuardedZone::start(loadImage(url, m_generation));
        }
    }
    setText(m_name);
    update();
}

// The url is taken by value because the coroutine can outlive the bind call that passed it.
QCoro::Task<> ProductCardWidget::loadImage(QString url, int generation)
{
    QPointer<ProductCardWidget> self = this;
    const QImage image = co_await ProductItemCard::fetchImage(url);
    // The tile may have been deleted or bound again during the fetch. If generation 5 asked for a
    // picture and a new page made it 6, the late result is dropped instead of covering the new
    // product.
    if (!self || self->m_generation != generation)
        co_return;
    self->m_image = image;
    // A failed fetch yields a null image, and the tile then writes the product name in the picture
    // box.
    self->m_picture = image.isNull() ? TilePicture::title : TilePicture::image;
    self->update();
}

void ProductCardWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before the base class handles the release, which clears the down state; afterwards
    // isDown() would be false and no tap would get through.
    const bool inside = rect().contains(event->position().toPoint()) && isDown();
    QAbstractButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && inside && m_product && m_onTap)
        m_onTap(*m_product);
}

void ProductCardWidget::paintEvent(QPaintEvent *)
{
    if (!m_product)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), isDown() ? AppColorStyle::line() : AppColorStyle::backgroundHighlight());
    const qreal pad = ScreenUnits::w(12);
    const QRectF inner = QRectF(rect()).adjusted(pad, pad, -pad, -pad);
    const TextStyle &small = AppTextStyle::smallRegular();
    const TextStyle &smallBold = AppTextStyle::smallSemibold();
    const QFontMetricsF smallMetrics(small.font());
    const QFontMetricsF boldMetrics(smallBold.font());
    // The texts keep their lines; the picture takes what is left of 110 w.
    const qreal textHeight = ScreenUnits::h(2) + boldMetrics.lineSpacing() + smallMetrics.lineSpacing()
        + boldMetrics.lineSpacing() * 2;
    // The picture is a square limited by three sizes. With w(110) = 110, an inner area of 150 x
    // 200 and 80 for the texts, the candidates are 110, 150 and 120, so the side is 110. On a very
    // low tile the floor of 24 wins over the space left.
    const qreal side = qMax<qreal>(24, std::min({ScreenUnits::w(110), inner.width(), inner.height() - textHeight}));
    const qreal left = m_mobile ? inner.left() : inner.center().x() - side / 2;
    const QRectF picture(left, inner.top(), side, side);
    switch (m_picture) {
    case TilePicture::image:
        p.drawImage(picture, m_image);
        break;
    case TilePicture::placeholder:
        p.drawImage(picture, QImage(QString::fromLatin1(defaultPicture)));
        break;
    case TilePicture::title:
        p.setPen(small.color);
        drawLines(p, picture, m_name, small.font(), 3);
        break;
    case TilePicture::loading:
    case TilePicture::none:
        break;
    }
    qreal y = picture.bottom() + ScreenUnits::h(2);
    p.setPen(smallBold.color);
    p.setFont(smallBold.font());
    p.drawText(QRectF(inner.left(), y, inner.width(), boldMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
               boldMetrics.elidedText(m_name, Qt::ElideRight, inner.width()));
    y += boldMetrics.lineSpacing();
    p.setPen(QColor::fromRgba(0xFF807F85));
    p.setFont(small.font());
    p.drawText(QRectF(inner.left(), y, inner.width(), smallMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
               smallMetrics.elidedText(m_product->identityCode.value_or(QString()), Qt::ElideRight, inner.width()));
    y += smallMetrics.lineSpacing();
    // Both prices share this box, the discounted one at the left and the full one at the right,
    // and either may wrap into the second line reserved in textHeight.
    const QRectF prices(inner.left(), y, inner.width(), inner.bottom() - y);
    p.setPen(AppColorStyle::accentDanger());
    p.setFont(smallBold.font());
    p.drawText(prices, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_price);
    if (!m_fullPrice.isEmpty()) {
        QFont struck = small.font();
        struck.setStrikeOut(true);
        p.setFont(struck);
        p.setPen(small.color);
        p.drawText(prices, Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, m_fullPrice);
    }
}

ProductPanelWidget::ProductPanelWidget(std::shared_ptr<ProductViewModel> model, std::optional<double> discountRate,
                                       bool wholesale, ProductCardWidget::Handler onPick, QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_discountRate(discountRate)
    , m_wholesale(wholesale)
    , m_onPick(std::move(onPick))
{
    setObjectName(QStringLiteral("ProductPanelWidget"));
    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeCards sizes the inner widget itself; a resizable one would be stretched by the scroll
    // area.
    m_scroller->setWidgetResizable(false);
    m_scroller->viewport()->setAutoFillBackground(false);
    useThinScrollBar(m_scroller);
    QScroller::grabGesture(m_scroller->viewport(), QScroller::LeftMouseButtonGesture);
    m_inner = new QWidget;
    m_inner->setObjectName(QStringLiteral("productGrid"));
    // The scroll area takes ownership of the inner widget, and the tiles are its children.
    m_scroller->setWidget(m_inner);
    // The callbacks capture this, which holds because the notifiers are members and unsubscribe
    // when the panel is destroyed.
    m_notifiers.push_back(m_model->productCells.addNotifier([this] { rebuild(); }));
    m_notifiers.push_back(m_model->productColumns.addNotifier([this] { rebuild(); }));
    rebuild();
}

void ProductPanelWidget::rebuild()
{
    const int cells = qMax(0, m_model->productCells.value());
    const int columns = qMax(1, m_model->productColumns.value());
    // The built counts start at -1, so the first call always gets in here, even for zero cells.
    if (cells != m_builtCells || columns != m_builtColumns) {
        for (ProductCardWidget *card : m_cards)
            delete card;
        m_cards.clear();
        for (int i = 0; i < cells; ++i) {
            auto *card = new ProductCardWidget(m_inner);
            card->setObjectName(QStringLiteral("productCard%1").arg(i));
            m_cards.push_back(card);
        }
        m_builtCells = cells;
        m_builtColumns = columns;
        placeCards();
    }
    rebind();
}

void ProductPanelWidget::rebind()
{
    const int descriptionIndex = SalesProductSelector::Settings::current().descriptionIndex;
    const QList<MaterialInfoBrief> &page = m_model->productPageList;
    // The page size leaves the last cell empty when recognition takes one.
    const int shown = qMin<int>(int(page.size()), m_model->productPageSize);
    // Tiles beyond the page are bound to nothing rather than skipped. With 8 tiles and 3 products,
    // tiles 3 to 7 are cleared of the previous page.
    for (int i = 0; i < int(m_cards.size()); ++i) {
        std::optional<MaterialInfoBrief> product;
        if (i < shown)
            product = page.at(i);
        m_cards[i]->bind(product, descriptionIndex, m_discountRate, m_wholesale, m_onPick);
        // Children added to a parent already on screen stay hidden until shown, which concerns
        // tiles made by a later rebuild.
        m_cards[i]->setVisible(true);
    }
}

void ProductPanelWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll area is resized first, as placeCards takes its width from the viewport.
    m_scroller->setGeometry(rect());
    placeCards();
}

void ProductPanelWidget::placeCards()
{
    const int columns = qMax(1, m_builtColumns);
    const bool mobile = ScreenUnits::instance()->isMobile();
    const int gapW = qMax(2, qRound(ScreenUnits::w(4)));
    const int gapH = qMax(2, qRound(ScreenUnits::h(4)));
    const int width = qMax(1, m_scroller->viewport()->width());
    // Gaps lie only between columns. A width of 400 with 4 columns and a gap of 4 gives (400 - 12)
    // / 4 = 97 per tile, and off mobile a height of 97 / 0.76, rounded to 128.
    const int cellWidth = qMax(1, (width - gapW * (columns - 1)) / columns);
    const int cellHeight = mobile ? cellWidth : qRound(cellWidth / 0.76);
    for (int i = 0; i < int(m_cards.size()); ++i)
        m_cards[i]->setGeometry((i % columns) * (cellWidth + gapW), (i / columns) * (cellHeight + gapH), cellWidth,
                                cellHeight);
    // Rounds up, so 10 tiles in 4 columns make 3 rows. Without tiles rows is 0 and the height
    // below would be minus one gap, hence the lower limit of 0.
    const int rows = (int(m_cards.size()) + columns - 1) / columns;
    m_inner->resize(width, qMax(0, rows * cellHeight + (rows - 1) * gapH));
}
