/*
 * Ties a paged product list to a cart of picked items. Queries of the view model pass through a
 * filter that carries this controller's product scope. A picked product goes through attachment
 * lookup, the quantity keypad and the selection flow, and the finished item comes back by callback
 * into the cart. Adding, changing, removing and clearing end in one recount, which keeps count and
 * quantity sum in step with the list. Picks are coroutines, so a shared flag tells them on
 * resuming whether the controller still exists.
 */
#include "productselector_controller.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "dataservices/material_info_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/productselector/sales_product_selector.h"
#include "plugin_recognition.h"
#include "utils/number_extensions.h"

ProductselectorController::ProductselectorController()
    : productViewModel(std::make_shared<ProductViewModel>())
{
    productViewModel->queryProducts = [this](MaterialInfoFilter filter) { return filterMaterialInfos(std::move(filter)); };
    // Looked up on each call, so later configuration counts; a missing service or plug-in reads as
    // not enabled.
    productViewModel->recognitionEnabled = [] {
        const auto config = ServiceLocator::find<ConfigXService>();
        return config && config->pluginRecognition && config->pluginRecognition->enabled();
    };
    // The dialogs are resolved when a toast is shown, so a later setDialogs still takes effect.
    productViewModel->showToast = [this](const QString &message, qint64) { dialogs().toast(SalesText(message)); };
}

// Waiting picks hold their own copy of the pointer to this flag and read it before they touch a
// member.
ProductselectorController::~ProductselectorController()
{
    *m_alive = false;
}

// Whatever is found first is kept, the unanswered fallback included, so a service registered after
// the first call is not noticed; setDialogs can still replace it.
SalesDialogs &ProductselectorController::dialogs()
{
    if (!m_dialogs)
        m_dialogs = ServiceLocator::find<SalesDialogs>();
    if (!m_dialogs)
        m_dialogs = SalesDialogs::unanswered();
    return *m_dialogs;
}

SalesScale &ProductselectorController::scale()
{
    if (!m_scale)
        m_scale = ServiceLocator::find<SalesScale>();
    // A null plug-in is fine here: the wrapper reports it as not connected, and weighing then goes
    // to the keypad.
    if (!m_scale)
        m_scale = std::make_shared<PluginSalesScale>(configXService().pluginScale);
    return *m_scale;
}

void ProductselectorController::onReady()
{
    clearSalesProductItems();
}

void ProductselectorController::initLayout(bool mobile)
{
    // With 5 rows this makes 10 cells on mobile and 25 otherwise.
    productColumns = mobile ? 2 : 5;
    productViewModel->refreshLayout(0, 0, productColumns, productRows, false);
}

QCoro::Task<bool> ProductselectorController::refreshProducts()
{
    co_await productViewModel->initProductList();
    co_return true;
}

QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>>
ProductselectorController::filterMaterialInfos(MaterialInfoFilter filter)
{
    // These scope fields overwrite whatever the caller's filter held.
    filter.salesChannels = configXService().bindChannels;
    filter.productAmong = productAmong;
    filter.exceptProductAmong = exceptProductAmong;
    if (showAllProducts)
        filter.showOnPos.reset();
    MaterialInfoDataService products;
    ApiResponse<QList<MaterialInfoBrief>> answer = co_await products.queryMaterialInfos(std::move(filter));
    co_return answer;
}

QCoro::Task<> ProductselectorController::searchProduct(QString text)
{
    ProductViewModel &model = *productViewModel;
    model.productPageIndex = 0;
    model.productPageList.clear();
    co_await model.fillAvailableProducts(std::nullopt, text);
    // Rebuilds the grid even when the cell count stays.
    model.productCells = model.productCells.value() + 1;
    // Ends on the count it began with, for example 10, 11, 10.
    model.productCells = model.productCells.value() - 1;
}

QCoro::Task<> ProductselectorController::pickProduct(MaterialInfoBrief product, std::optional<double> discountRate,
                                                     double maxQuantity)
{
    // A cart exactly at the maximum still goes on, with 0 remaining; with 3 picked of 5 the keypad
    // gets 2.
    const double selected = state.selectedQuantity.value();
    if (NumberCompare::greaterThan(selected, maxQuantity))
        co_return;
    (void)co_await onProductSelected(std::move(product), discountRate, maxQuantity - selected);
}

QCoro::Task<bool> ProductselectorController::onProductSelected(MaterialInfoBrief product,
                                                               std::optional<double> discountRate, double remaining)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<MaterialAttach> attach =
        co_await fetchProductOne(configXService().deptCode, product.materialCode.value_or(QString()));
    if (!*alive || !attach)
        co_return false;
    // Without a keypad callback this stays unset and the pick ends. A typed 0 is an answer: the
    // flow goes on and treats it as no quantity given.
    std::optional<double> quantity;
    if (onShowQtyInputDialog)
        quantity = co_await onShowQtyInputDialog(remaining);
    if (!*alive || !quantity)
        co_return false;
    SalesProductSelector selector(dialogs(), scale(), SalesProductSelector::Settings::current());
    SalesProductSelector::Request request;
    // Must be read before product is moved into the flow. A matching unit code spares the unit
    // dialog.
    request.unitCode = product.hsUnitCode;
    request.quantity = *quantity;
    request.inputDeductRate = discountRate;
    const SalesProductSelector::OnItem onItem = [this, alive](SalesProductItem item) -> QCoro::Task<> {
        if (*alive)
            addSalesProductItem(std::move(item));
        co_return;
    };
    co_await selector.selectProduct(std::move(product), attach, request, onItem);
    co_return false;
}

QCoro::Task<std::optional<MaterialAttach>> ProductselectorController::fetchProductOne(QString deptCode,
                                                                                    QString materialCode)
{
    co_return co_await SalesProductSelector::fetchProductOne(dialogs(), std::move(deptCode), std::move(materialCode));
}

void ProductselectorController::addSalesProductItem(SalesProductItem item)
{
    state.salesProductItems.append(std::move(item));
    clacSalesProductItems();
}

void ProductselectorController::clacSalesProductItems()
{
    // Summed as Decimal so that binary rounding does not pile up: 0.1 and 0.2 give 0.3. Two
    // entries of 3 and 2.5 make a count of 2 and a quantity of 5.5.
    Decimal sum;
    for (const SalesProductItem &item : std::as_const(state.salesProductItems))
        sum = sum + Decimal::fromDouble(item.quantity);
    state.selectedCount = int(state.salesProductItems.size());
    state.selectedQuantity = sum.toDouble();
}

void ProductselectorController::clearSalesProductItems()
{
    state.salesProductItems.clear();
    clacSalesProductItems();
}

void ProductselectorController::setItemQuantity(int index, double quantity)
{
    if (index < 0 || index >= state.salesProductItems.size())
        return;
    // Removal does its own recount, hence the early return.
    if (!NumberCompare::greaterThan(quantity, 0.0)) {
        removeItem(index);
        return;
    }
    state.salesProductItems[index].quantity = quantity;
    clacSalesProductItems();
}

void ProductselectorController::removeItem(int index)
{
    if (index < 0 || index >= state.salesProductItems.size())
        return;
    state.salesProductItems.removeAt(index);
    clacSalesProductItems();
}

bool ProductselectorController::withinMaximum(double maxQuantity) const
{
    // A cart exactly at the maximum is within it.
    return !NumberCompare::greaterThan(state.selectedQuantity.value(), maxQuantity);
}
