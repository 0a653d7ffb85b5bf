/*
 * Puts the product panel into a bottom sheet with a search field, and wires both to the home
 * controller. The sheet's height follows the main window; the resulting viewport size sets the
 * number of product rows, and a changed cell count reloads the page. An application-wide event
 * filter drives this by catching the viewport's resize, and also hands focus back to the scanner
 * when the search field loses it. show() creates the sheet, waits for the dialog to end and then
 * requests scanner focus again.
 */
#include "product_picker_sheet.h"

#include "core/main_window.h"
#include "core/screen_units.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/widgets/panel_product_widget.h"
#include "modules/sale/home/widgets/product_search_field.h"
#include "core/guarded_zone.h"
#include "utils/text_tables.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
namespace product_picker {

// Drops the result of refreshProducts to fit the handler's plain task type. The guarded pointer is
// taken by value, so the coroutine holds its own copy.
QCoro::Task<> reloadProducts(QPointer<HomeController> controller)
{
    if (controller)
        (void)co_await controller->refreshProducts();
}

} // namespace product_picker
} // namespace

using namespace product_picker;

ProductPickerSheet::ProductPickerSheet(HomeController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("productPicker"));
    // Made without a parent: the sheet's header takes it.
    QPointer<ProductPickerSheet> self = this;
    // The field is not a child of the sheet, so its callback checks that the sheet still exists.
    m_search = productSearchField(controller, QMargins(12, 4, 12, 4), [self](const QString &text) {
        if (self)
            self->submitSearch(text);
    });
    m_search->setObjectName(QStringLiteral("pickerSearch"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    PanelProductWidget::Handlers handlers;
    QPointer<HomeController> owner = controller;
    handlers.onTap = [owner](const MaterialInfoBrief &product) {
        if (owner)
            GuardedZone::start(owner->onProductSelected(product, std::nullopt, std::nullopt));
    };
    // The information page opens under the overlay: the sheet goes first.
    handlers.onLongPress = [this, owner](const MaterialInfoBrief &product) {
        DialogHandle::of(this).close();
        if (owner)
            GuardedZone::start(owner->onLongPressProductSelected(product));
    };
    handlers.refreshProducts = [owner] { return reloadProducts(owner); };
    handlers.doRecognition = [owner](bool force) {
        if (owner)
            owner->startRecognition(force);
    };
    // Emptying the state is enough: the searchText notifier below copies it into the field.
    handlers.clearSearch = [owner] {
        if (owner)
            owner->state.searchText = QString();
    };
    m_panel = new PanelProductWidget(controller, std::move(handlers), this);
    column->addWidget(m_panel);
    if (controller) {
        m_searchText = controller->state.searchText.addNotifier([this] {
            const QString text = m_controller->state.searchText.value();
            // A field that already holds the text is left alone, since setText would move the
            // cursor to the end while the user types.
            if (m_search && m_search->edit()->text() != text)
                m_search->edit()->setText(text);
        });
    }
    connect(ScreenUnits::instance(), &ScreenUnits::changed, this, [this] { fitHeight(); });
    fitHeight();
    // Sees the field's focus loss: a tap anywhere on the sheet moves the focus.
    qApp->installEventFilter(this);
}

ProductPickerSheet::~ProductPickerSheet()
{
    qApp->removeEventFilter(this);
}

AppInputField *ProductPickerSheet::search() const
{
    return m_search;
}

// Takes 80 percent of the main window's height, so 800 gives 640. Without a main window the
// panel's height is left as it is.
void ProductPickerSheet::fitHeight()
{
    const MainWindow *window = MainWindow::primary();
    if (window)
        m_panel->setFixedHeight(qRound(window->height() * 0.8));
}

void ProductPickerSheet::submitSearch(const QString &text)
{
    // Losing focus here makes eventFilter request the scanner focus, before the search starts.
    if (m_search->edit()->hasFocus())
        m_search->edit()->clearFocus();
    searchProducts(m_controller, text);
}

void ProductPickerSheet::giveFocusBack()
{
    if (m_search->edit()->hasFocus())
        m_search->edit()->clearFocus();
    if (m_controller)
        m_controller->requestScannerFocusNode();
}

// The phone's grid counts are made for a panel it never shows; the sheet's
// grid takes the rows of whole cells its height holds, so the paging cells
// stay in view.
void ProductPickerSheet::fitRows()
{
    if (!m_controller)
        return;
    ProductViewModel &model = *m_controller->productModel;
    const int columns = qMax(1, model.productColumns.value());
    const int rows = m_panel->fittingProductRows();
    // Resizes that leave the cell count unchanged stop here, for example 5 columns by 4 rows when
    // the model already has 20; otherwise each one would reload the page.
    if (model.productCells.value() == columns * rows)
        return;
    model.refreshLayout(model.categoryColumns, 2, columns, rows);
    // One reload runs at a time. A layout change during it only leaves a note, and reloadPage goes
    // round once more for the newest layout.
    if (m_reloading) {
        m_reloadAgain = true;
        return;
    }
    // Set before the start, because a QCoro task runs at once and may finish before start()
    // returns; set afterwards, the flag would stay on.
    m_reloading = true;
    GuardedZone::start(reloadPage());
}

QCoro::Task<> ProductPickerSheet::reloadPage()
{
    QPointer<ProductPickerSheet> self = this;
    QPointer<HomeController> controller = m_controller;
    do {
        // Cleared before the await, so a request made while waiting is still seen by the loop
        // condition.
        m_reloadAgain = false;
        if (!controller)
            break;
        ProductViewModel &model = *controller->productModel;
        co_await model.fillAvailableProducts(model.currentCategory, model.searchText);
    } while (self && m_reloadAgain);
    // The sheet may have been destroyed during the await, so self is tested before a member is
    // touched.
    if (self)
        m_reloading = false;
}

// Receives events of the whole application, hence the comparisons with watched. m_panel is used
// without a check, so the filter must not be installed before the panel exists. The events handled
// here are passed on, not consumed.
bool ProductPickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel->productScroller()->viewport() && event->type() == QEvent::Resize)
        fitRows();
    if (m_search && watched == m_search->edit() && event->type() == QEvent::FocusOut) {
        if (m_controller)
            m_controller->requestScannerFocusNode();
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> ProductPickerSheet::show(HomeController *controller)
{
    QPointer<HomeController> owner = controller;
    auto *sheet = new ProductPickerSheet(controller);
    BottomViewOptions options;
    options.leftWidget = sheet->search();
    options.contentPadding = QMargins();
    (void)co_await AppDialog::showBottomViewDialog(sheet, std::move(options));
    // The controller may have gone while the dialog was open, so the guarded copy is tested; the
    // sheet itself is not used again.
    if (owner)
        owner->requestScannerFocusNode();
}
