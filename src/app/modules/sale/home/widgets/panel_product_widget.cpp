/*
 * Fills two grids, products above and categories below, from the lists and counts in the
 * controller's product model. Work runs in two stages: the rebind methods choose, fill and order
 * the cells, then the place methods compute their geometry through placeCells. Count and
 * text-style notifiers start at the first stage, while size changes need only the second. Button
 * presses and category taps go back to the model, the slow ones as coroutines started through
 * GuardedZone. The cell lists built by the rebind methods are what placing and the card getters
 * read.
 */
#include "panel_product_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "core/responsive.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/product_widgets/product_item_card.h"
#include "core/guarded_zone.h"
#include "config/infrastructure_options.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace {
namespace panel_product {

// A paging button that takes its grid cell's size instead of its own.
class PanelControlButton : public AppButton {
public:
    using AppButton::AppButton;

    void place(const QRect &cell)
    {
        m_cell = cell.size();
        setFixedSize(m_cell);
        setGeometry(cell);
    }

protected:
    // The base class handles the event first, so the cell's size has the last word after a show or
    // a change of parent. Until place() has run, m_cell is the invalid default QSize and nothing
    // is forced.
    bool event(QEvent *event) override
    {
        const bool handled = AppButton::event(event);
        if (m_cell.isValid() && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
            setFixedSize(m_cell);
        return handled;
    }

private:
    QSize m_cell;
};

struct Spacing {
    int row;
    int column;
};

// Gaps are a fixed 4 on mobile and 4 scaled by ScreenUnits elsewhere, the row gap by height and
// the column gap by width.
Spacing spacingOf(const QWidget *widget)
{
    if (Responsive::isMobile(widget))
        return {4, 4};
    return {qRound(ScreenUnits::h(4)), qRound(ScreenUnits::w(4))};
}

// Lays cells out left to right in rows of `columns`, each of width to height
// `ratio`; answers the height taken.
int placeCells(const QList<QWidget *> &cells, int width, int columns, double ratio, Spacing gap)
{
    if (columns <= 0)
        return 0;
    // Example: width 516, 5 columns, gaps of 4 and ratio 1.5 give cells 100 wide and 66 high. Cell
    // 6 then sits in row 1, column 1 at left 104 and top 70, and seven cells take 2 * 66 + 4 =
    // 136.
    const double cellWidth = (width - gap.column * (columns - 1)) / double(columns);
    const int cellHeight = qMax(1, int(cellWidth / ratio));
    int row = 0;
    for (int i = 0; i < cells.size(); ++i) {
        row = i / columns;
        const int column = i % columns;
        // Both edges are cut from the exact fractional position, so rounding does not add up along
        // a row. With width 100, 3 columns and gap 4 the lefts are 0, 34 and 69 and the first two
        // rights 30 and 65: cells differ by a pixel while the gaps stay 4.
        const int left = int(column * (cellWidth + gap.column));
        const int right = int((column + 1) * (cellWidth + gap.column) - gap.column);
        const QRect cell(left, row * (cellHeight + gap.row), right - left, cellHeight);
        // Needed for cards just made under a visible parent and for buttons, which the rebind
        // methods hide beforehand.
        cells.at(i)->show();
        // A plain setGeometry would be held to the button's earlier fixed size; place() moves that
        // size along. The class has no Q_OBJECT, hence dynamic_cast rather than qobject_cast.
        if (auto *button = dynamic_cast<PanelControlButton *>(cells.at(i)))
            button->place(cell);
        else
            cells.at(i)->setGeometry(cell);
    }
    const int rows = cells.isEmpty() ? 0 : row + 1;
    return rows * cellHeight + qMax(0, rows - 1) * gap.row;
}

} // namespace panel_product
} // namespace

using namespace panel_product;

// Width to height of a product cell. Column counts not listed here get 1.3.
double PanelProductWidget::productCellRatio(int columns)
{
    switch (columns) {
    case 5: return 1.5;
    case 7: return 1.1;
    case 8: return 1.0;
    default: return 1.3;
    }
}

// Repeats the cell arithmetic of placeCells and must stay in step with it, or the rows counted
// here will not match the rows drawn. The answer is at least 1, even when the viewport is lower
// than one cell.
int PanelProductWidget::fittingProductRows() const
{
    const int columns = m_controller ? qMax(1, m_controller->productModel->productColumns.value()) : 1;
    const Spacing gap = spacingOf(this);
    const double cellWidth = (m_productArea->viewport()->width() - gap.column * (columns - 1)) / double(columns);
    const int cellHeight = qMax(1, int(cellWidth / productCellRatio(columns)));
    // The last row has no gap below it, so one gap is added to the height before dividing. With
    // cells of 66 and a gap of 4, a height of 276 gives 280 / 70 = 4 rows; without the added gap
    // it would give 3.
    return qMax(1, (m_productArea->viewport()->height() + gap.row) / (cellHeight + gap.row));
}

PanelProductWidget::PanelProductWidget(HomeController *controller, Handlers handlers, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("panelProduct"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    m_productArea = new QScrollArea(this);
    m_productArea->setObjectName(QStringLiteral("productGrid"));
    m_productArea->setFrameShape(QFrame::NoFrame);
    m_productArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_productArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeProducts sizes the grid itself; a resizable scroll area would override that.
    m_productArea->setWidgetResizable(false);
    m_productArea->viewport()->setAutoFillBackground(false);
    m_productGrid = new QWidget;
    m_productArea->setWidget(m_productGrid);
    column->addWidget(m_productArea, 1);
    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, AppColorStyle::line());
    divider->setPalette(palette);
    column->addWidget(divider);
    m_categoryGrid = new QWidget(this);
    m_categoryGrid->setObjectName(QStringLiteral("categoryGrid"));
    column->addWidget(m_categoryGrid);

    // The callbacks below hold a guarded pointer and test it, as a press or pull may be answered
    // after the panel is gone.
    QPointer<PanelProductWidget> self = this;
    m_pull = new PullToRefresh(m_productArea, [self]() -> QCoro::Task<> {
        if (self && self->m_handlers.refreshProducts)
            return self->m_handlers.refreshProducts();
        // The pull needs a task to wait on, so without a handler it gets one that is already
        // finished.
        return []() -> QCoro::Task<> { co_return; }();
    });

    ProductViewModel *model = controller ? controller->productModel.get() : nullptr;
    m_recognize = controlButton("recognize", [self] {
        if (self && self->m_handlers.doRecognition)
            self->m_handlers.doRecognition(true);
    }, m_productGrid);
    m_productPrior = controlButton("prior", [self] {
        if (self && self->m_controller)
            GuardedZone::start(self->m_controller->productModel->priorProductPage());
    }, m_productGrid);
    m_productNext = controlButton("next", [self] {
        if (self)
            GuardedZone::start(self->nextProducts());
    }, m_productGrid);
    m_upper = controlButton("upper", [self] {
        if (self && self->m_controller)
            GuardedZone::start(self->m_controller->productModel->superiorCategoryPage());
    }, m_categoryGrid);
    m_categoryPrior = controlButton("prior", [self] {
        if (self && self->m_controller)
            self->m_controller->productModel->priorCategoryPage();
    }, m_categoryGrid);
    m_categoryNext = controlButton("next", [self] {
        if (self && self->m_controller)
            self->m_controller->productModel->nextCategoryPage();
    }, m_categoryGrid);

    if (model) {
        m_notifiers.push_back(model->productCells.addNotifier([this] { rebindProducts(); }));
        m_notifiers.push_back(model->productColumns.addNotifier([this] { rebindProducts(); }));
        m_notifiers.push_back(model->categoryCells.addNotifier([this] { rebindCategories(); }));
        HomeState &state = controller->state;
        // The font and description settings shape the texts of both grids, so a change to one of
        // them rebinds both.
        auto both = [this] {
            rebindProducts();
            rebindCategories();
        };
        m_notifiers.push_back(state.productFontSize.addNotifier(both));
        m_notifiers.push_back(state.productFontWeight.addNotifier(both));
        m_notifiers.push_back(state.productDescIndex.addNotifier(both));
    }
    // The viewport and the category grid can change size without the panel doing so, for instance
    // when the category height changes, so they are watched directly.
    m_productArea->viewport()->installEventFilter(this);
    m_categoryGrid->installEventFilter(this);
    // The first fill; later ones come from the notifiers. Without a controller both calls return
    // at once and the grids stay empty.
    rebindProducts();
    rebindCategories();
}

bool PanelProductWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_categoryGrid)
            placeCategories();
        else if (watched == m_productArea->viewport())
            placeProducts();
    }
    return QWidget::eventFilter(watched, event);
}

// The key serves as text lookup and as object name. "prior" and "next" therefore each name two
// buttons, told apart by their parent grid.
AppButton *PanelProductWidget::controlButton(const char *key, std::function<void()> press, QWidget *parent)
{
    AppButtonSettings settings;
    settings.text = Texts::lookup(QString::fromLatin1(key));
    settings.radius = 8;
    settings.padding = QMargins();
    settings.backgroundColor = AppColorStyle::backgroundHighlight();
    settings.onPressed = std::move(press);
    auto *button = new PanelControlButton(Buttons::action, settings, parent);
    button->setObjectName(QString::fromLatin1(key));
    // Lets a button shrink to a cell smaller than its own minimum would allow.
    button->setMinimumSize(0, 0);
    button->hide();
    return button;
}

// False without a model, when the model's recognitionEnabled callable is unset, or when it answers
// false.
bool PanelProductWidget::recognitionOn() const
{
    const ProductViewModel *model = m_controller ? m_controller->productModel.get() : nullptr;
    return model && model->recognitionEnabled && model->recognitionEnabled();
}

QCoro::Task<> PanelProductWidget::nextProducts()
{
    QPointer<HomeController> controller = m_controller;
    if (!controller)
        co_return;
    // The shared pointer keeps the model alive across the await, even if the controller goes
    // meanwhile. No member of the panel is used after that point.
    std::shared_ptr<ProductViewModel> model = controller->productModel;
    AppLoading::show();
    try {
        co_await model->nextProductPage();
    } catch (...) {
        // The loading mark has to go on failure too; the exception then travels on to the caller.
        AppLoading::dismiss();
        throw;
    }
    AppLoading::dismiss();
}

// Walks the cells in use rather than the pool, so hidden spare cards are left out, and the cast
// skips the buttons.
QList<ProductItemCard *> PanelProductWidget::productCards() const
{
    QList<ProductItemCard *> cards;
    for (QWidget *cell : m_productCells)
        if (auto *card = qobject_cast<ProductItemCard *>(cell))
            cards.append(card);
    return cards;
}

QList<CategoryItemCard *> PanelProductWidget::categoryCards() const
{
    QList<CategoryItemCard *> cards;
    for (QWidget *cell : m_categoryCells)
        if (auto *card = qobject_cast<CategoryItemCard *>(cell))
            cards.append(card);
    return cards;
}

// Builds the product cells: items first, then as many controls as fit in the rest. With 20 cells,
// a page size of 17 and recognition on, cards take 0 to 16 and the three buttons 17 to 19. With a
// page size of 20 no button is shown.
void PanelProductWidget::rebindProducts()
{
    if (!m_controller)
        return;
    ProductViewModel &model = *m_controller->productModel;
    const HomeState &state = m_controller->state;
    const int cells = qMax(1, model.productCells.value());
    const bool recognition = recognitionOn();
    QList<AppButton *> controls;
    if (recognition)
        controls.append(m_recognize);
    controls.append({m_productPrior, m_productNext});
    const int pageSize = qMax(0, model.productPageSize);
    // Index 0 is always an item cell.
    const int items = qMax(1, qMin(pageSize, cells));
    // The pool only grows; cards beyond the current count are hidden below and used again later.
    while (m_productPool.size() < items)
        m_productPool.append(new ProductItemCard(m_productGrid));
    const TextStyle style = ProductTextStyles::product(state.productFontSize.value(), state.productFontWeight.value());
    const TextStyle controlStyle = ProductTextStyles::control(state.productFontSize.value(), state.productFontWeight.value());
    const int slot = state.productDescIndex.value();
    m_productCells.clear();
    for (int i = 0; i < m_productPool.size(); ++i) {
        ProductItemCard *card = m_productPool.at(i);
        if (i >= items) {
            card->hide();
            continue;
        }
        if (i < model.productPageList.size()) {
            const MaterialInfoBrief &product = model.productPageList.at(i);
            // A description "Tea" with model "500" becomes "Tea - 500"; without a model text the
            // description stands alone.
            QString title = product.getDescription(slot);
            const QString modelText = product.model.value_or(QString());
            if (!modelText.isEmpty())
                title += QStringLiteral(" - ") + modelText;
            card->bind(product, title, style, m_handlers.onTap, m_handlers.onLongPress);
        } else {
            // A page shorter than the item count leaves blank cards without handlers, so the
            // buttons keep their places on a short last page.
            card->bind(std::nullopt, QString(), style, {}, {});
        }
        m_productCells.append(card);
    }
    // All three are hidden, not just those in controls: the recognition button may have been shown
    // before and dropped since. placeCells shows the chosen ones again.
    for (AppButton *button : {m_recognize, m_productPrior, m_productNext})
        button->hide();
    m_productControlsShown.clear();
    for (int i = 0; i < controls.size() && items + i < cells; ++i) {
        controls.at(i)->setTextStyle(controlStyle);
        m_productCells.append(controls.at(i));
        m_productControlsShown.append(controls.at(i));
    }
    placeProducts();
}

// The category counterpart of rebindProducts, with a fixed set of three controls. When free cells
// run short the later controls drop out first: 10 cells with 9 items leave room for the upper
// button alone.
void PanelProductWidget::rebindCategories()
{
    if (!m_controller)
        return;
    ProductViewModel &model = *m_controller->productModel;
    const HomeState &state = m_controller->state;
    const int cells = qMax(1, model.categoryCells.value());
    const int items = qMax(1, qMin(qMax(0, model.categoryPageSize), cells));
    while (m_categoryPool.size() < items)
        m_categoryPool.append(new CategoryItemCard(m_categoryGrid));
    const TextStyle style = ProductTextStyles::category(state.productFontSize.value(), state.productFontWeight.value());
    const TextStyle controlStyle = ProductTextStyles::control(state.productFontSize.value(), state.productFontWeight.value());
    const int slot = state.productDescIndex.value();
    const QString selected = model.currentCategory ? model.currentCategory->materialSortCode.value_or(QString()) : QString();
    QPointer<PanelProductWidget> self = this;
    auto onTap = [self](const MaterialSortBrief &category) {
        if (!self || !self->m_controller)
            return;
        // The search text is cleared before the category's products are requested.
        if (self->m_handlers.clearSearch)
            self->m_handlers.clearSearch();
        GuardedZone::start(self->m_controller->productModel->fillAvailableProducts(category, std::nullopt));
    };
    m_categoryCells.clear();
    for (int i = 0; i < m_categoryPool.size(); ++i) {
        CategoryItemCard *card = m_categoryPool.at(i);
        if (i >= items) {
            card->hide();
            continue;
        }
        if (i < model.categoryPageList.size()) {
            const MaterialSortBrief &category = model.categoryPageList.at(i);
            // Without the empty test, a category lacking a sort code would be marked as chosen
            // whenever nothing is selected.
            const bool chosen = !selected.isEmpty() && category.materialSortCode.value_or(QString()) == selected;
            card->bind(category, category.getDescription(slot), chosen ? AppColorStyle::accentSpecial() : QColor(),
                       style, onTap);
        } else {
            card->bind(std::nullopt, QString(), QColor(), style, {});
        }
        m_categoryCells.append(card);
    }
    m_categoryControlsShown.clear();
    const QList<AppButton *> controls{m_upper, m_categoryPrior, m_categoryNext};
    // Hidden first, so a button that no longer finds a free cell does not stay at its old place.
    for (AppButton *button : controls)
        button->hide();
    for (int i = 0; i < controls.size() && items + i < cells; ++i) {
        controls.at(i)->setTextStyle(controlStyle);
        m_categoryCells.append(controls.at(i));
        m_categoryControlsShown.append(controls.at(i));
    }
    placeCategories();
}

// Geometry only: the cells keep their content, which makes this cheap enough to run on each resize
// of the viewport.
void PanelProductWidget::placeProducts()
{
    if (!m_controller)
        return;
    const int columns = qMax(1, m_controller->productModel->productColumns.value());
    const int width = m_productArea->viewport()->width();
    const int height = placeCells(m_productCells, width, columns, productCellRatio(columns), spacingOf(this));
    // One pixel more than the viewport, so the grid can always be pulled.
    m_productGrid->resize(width, qMax(height, m_productArea->viewport()->height() + 1));
}

void PanelProductWidget::placeCategories()
{
    if (!m_controller)
        return;
    const int columns = qMax(1, m_controller->productModel->categoryColumns);
    const int height = placeCells(m_categoryCells, m_categoryGrid->width(), columns, 1.88, spacingOf(this));
    // Setting the height resizes the grid, and eventFilter then calls this method again. The
    // height depends on the width alone, so the second pass finds it equal and the cycle ends.
    if (m_categoryGrid->height() != height)
        m_categoryGrid->setFixedHeight(height);
}

// Categories go first because their height decides what is left for the products. If it changes,
// the layout resizes the product viewport and eventFilter places the products again.
void PanelProductWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCategories();
    placeProducts();
}
