/*
 * Loads one product's information, unit prices and sales history into observable state, and edits
 * and saves the prices. setArguments() has to come before onReady(), which starts the three loads.
 * The history comes in pages: each fetch carries a PagedList request, and a restart makes earlier
 * requests stale, so their late answers are dropped. setPrice() edits state.unitPriceList in
 * place, and savePriceCommit() sends that list as it stands. After an await, a QPointer tells
 * whether the controller still exists before its members are touched.
 */
#include "productinfo_controller.h"

#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/save_guard.h"
#include "dataservices/application/product_app_service.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/material_unit_price_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/product/product_table.h"
#include "global_widgets/loading/app_loading.h"
#include "routes/route_arguments.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QPointer>

#include <exception>

namespace {
namespace productinfo_controller {

// Turns an empty code into no code, so that later checks need to test for presence only.
std::optional<QString> present(const QString &code)
{
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

} // namespace productinfo_controller
} // namespace

// The fetches read both codes when they start, so this has to run before onReady().
void ProductInfoController::setArguments(const ProductInfoArgs &arguments)
{
    matInCode = productinfo_controller::present(arguments.matInCode);
    materialCode = productinfo_controller::present(arguments.materialCode);
}

void ProductInfoController::onReady()
{
    // None of the three loads waits for another, so their answers may arrive in any order; each
    // writes its own part of the state.
    GuardedZone::start(fetchMaterialSKUInfo());
    GuardedZone::start(fetchMaterialSkuPrice());
    GuardedZone::start(loadMore());
}

// Restarting the paging makes a history request under way stale, so its answer is not put into the
// list after closing.
void ProductInfoController::onClose()
{
    (void)m_pages.restart();
}

QCoro::Task<> ProductInfoController::fetchMaterialSKUInfo()
{
    if (!matInCode)
        co_return;
    QPointer<ProductInfoController> self(this);
    // Copied before the await, so the call does not depend on the member staying as it is.
    const QString code = *matInCode;
    ProductAppService products;
    const ApiResponse<MaterialSkuInfoDTO> answer = co_await products.cloudMaterialSkuInfo(code);
    if (!self)
        co_return;
    if (!answer.hasSuccessData()) {
        co_await AppDialog::showMessageDialog(answer.message);
        co_return;
    }
    state.materialSkuInfo = *answer.data;
}

// Builds the query by which prices are fetched; priceChange() takes its product code from here
// too, so both name the same product. With materialCode "A" and matInCode "B" both are sent; with
// "A" in both, materialCode alone; with only matInCode "B", "B" goes into both fields.
MaterialSkuUnitPriceQuery ProductInfoController::priceQuery() const
{
    MaterialSkuUnitPriceQuery query;
    query.deptCode = configXService().deptCode;
    query.materialCode = materialCode ? materialCode : matInCode;
    // A product without variants is asked by its product code alone.
    if (matInCode != materialCode)
        query.matInCode = matInCode;
    return query;
}

QCoro::Task<> ProductInfoController::fetchMaterialSkuPrice()
{
    // One of the two codes is enough for prices, whereas the product information needs matInCode.
    if (!matInCode && !materialCode)
        co_return;
    QPointer<ProductInfoController> self(this);
    const MaterialSkuUnitPriceQuery query = priceQuery();
    MaterialUnitPriceDataService prices;
    const ApiResponse<QList<MaterialUnitPriceBrief>> answer = co_await prices.queryVariantUnitPrices(query);
    if (!self)
        co_return;
    if (!answer.hasSuccessData()) {
        co_await AppDialog::showMessageDialog(answer.message);
        co_return;
    }
    state.unitPriceList = *answer.data;
}

QCoro::Task<> ProductInfoController::loadMore()
{
    // Without a request there is no page to fetch now, and the loading flag is left alone.
    const std::optional<PagedList::Request> request = m_pages.start();
    if (!request)
        co_return;
    QPointer<ProductInfoController> self(this);
    state.loadingMore = true;
    co_await fetchProductSalesList(*request);
    // A refresh since then owns the list.
    if (self && m_pages.isCurrent(*request))
        state.loadingMore = false;
}

// Starts the history again from page 1. The restart comes first so that a page still under way can
// no longer add its rows to the emptied list.
QCoro::Task<> ProductInfoController::refresh()
{
    const PagedList::Request request = m_pages.restart();
    // The loading flag is cleared here because a loadMore() overtaken by this restart will leave
    // it alone.
    state.loadingMore = false;
    state.salesHistoryList = QList<SalesProductHistoryItemDTO>();
    state.pageIndex = 1;
    co_await fetchProductSalesList(request);
}

QCoro::Task<> ProductInfoController::fetchProductSalesList(PagedList::Request request)
{
    QPointer<ProductInfoController> self(this);
    SalesProductQuery query;
    query.deptCode = configXService().deptCode;
    query.matInCode = matInCode;
    query.pageIndex = request.page;
    ArNeedBillService bills;
    const ApiResponse<PagerRecord<SalesProductHistoryItemDTO>> answer =
        co_await bills.cloudListInvoicesMaterialHistory(query);
    // A stale answer is dropped before its result is looked at, so an outdated failure shows no
    // dialog either.
    if (!self || !m_pages.isCurrent(request))
        co_return;
    // With 20 rows shown and 10 in the answer the list grows to 30; a failed page leaves the rows
    // as they are.
    if (!ProductTable::takePage(m_pages, request, answer, state.salesHistoryList, state.pageIndex))
        co_await AppDialog::showMessageDialog(answer.message);
}

bool ProductInfoController::canChangePrice()
{
    return infraOptions().authSettings.inPermission(QString::fromLatin1(changePricePermission));
}

void ProductInfoController::startEditing()
{
    state.isEditing = true;
}

// Edits are written straight into the price list and no earlier copy is kept, so the prices are
// fetched again to undo them.
QCoro::Task<> ProductInfoController::cancelEditing()
{
    state.isEditing = false;
    co_await fetchMaterialSkuPrice();
}

// Takes one typed price into the list and returns whether it was accepted. A row outside the list
// or unreadable text gives false and changes nothing. For example, "12.50" is stored as 12.5.
bool ProductInfoController::setPrice(int row, PriceField field, const QString &text)
{
    QList<MaterialUnitPriceBrief> rows = state.unitPriceList.value();
    if (row < 0 || row >= rows.size())
        return false;
    // Digits with an optional fraction: no sign, so a negative entry keeps
    // the last valid price as a non-number does.
    double price = 0.0;
    // Blank text is accepted as a price of 0, not refused as unreadable.
    if (!text.trimmed().isEmpty()) {
        const std::optional<Decimal> typed = StrictNumber::readTyped(text);
        if (!typed)
            return false;
        price = typed->toDouble();
    }
    // A reference into the local copy: the change reaches the state only when the whole list is
    // written back below.
    MaterialUnitPriceBrief &entry = rows[row];
    (field == PriceField::sales ? entry.consultSalePrice : entry.wholeSalePrice) = price;
    // Observers of the list are not notified, so they do not react to each price typed.
    state.unitPriceList.setValueBypassingBindings(rows);
    return true;
}

// Makes the save request from the list as it stands, with every row included, whether or not its
// price was edited.
MaterialPriceChangeRequest ProductInfoController::priceChange() const
{
    const QString dept = configXService().deptCode;
    MaterialPriceChangeRequest request;
    request.deptCode = dept;
    // Without a product code the local write would store rows of no product:
    // the code the prices were asked by is sent instead.
    request.materialCode = priceQuery().materialCode;
    request.matInCode = matInCode;
    request.operateUserCode = infraOptions().authSettings.userCode;
    for (const MaterialUnitPriceBrief &row : state.unitPriceList.value()) {
        MaterialUnitPriceRequest item;
        item.deptCode = dept;
        item.materialCode = row.materialCode;
        item.matInCode = row.matInCode;
        item.unitCode = row.unitCode;
        item.consultPurchasePrice = row.consultPurchasePrice;
        item.consultSalePrice = row.consultSalePrice;
        item.wholeSalePrice = row.wholeSalePrice;
        item.unitRatio = row.unitRatio;
        request.items.append(std::move(item));
    }
    return request;
}

QCoro::Task<> ProductInfoController::savePriceCommit()
{
    // The flag outlives a page closed while the save runs.
    const std::shared_ptr<bool> saving = m_saving;
    SaveGuard guard(*saving);
    if (!guard)
        co_return;
    // Taken before the first await, because the page may close during the permission check as well
    // as during the save.
    QPointer<ProductInfoController> self(this);
    // The buttons hide without the right; the save itself asks again.
    const bool allowed = co_await configXService().checkPermission(QString::fromLatin1(changePricePermission));
    // A refused permission ends the save without a message, and edit mode stays on.
    if (!allowed || !self)
        co_return;
    if (state.unitPriceList.value().isEmpty()) {
        co_await AppDialog::showMessageDialog(QStringLiteral("No data to save"));
        co_return;
    }
    AppLoading::show();
    QString message;
    // C++ does not allow co_await inside a catch block, so the handler sets this flag and the
    // dialog is awaited after it.
    bool failed = false;
    try {
        // Built after the permission check, so it holds the prices as they are at this moment.
        const MaterialPriceChangeRequest request = priceChange();
        MaterialUnitPriceDataService prices;
        const ApiResponse<BooleanResult> answer = co_await prices.updateMaterialUnitPrice(request);
        if (answer.isSuccess()) {
            // The page may have closed while the save ran; the state is then left alone, but the
            // outcome is still shown.
            if (self)
                state.isEditing = false;
            message = Texts::lookup(QStringLiteral("save_success"));
        } else {
            // Edit mode stays on after a refused save, so the typed prices remain open to
            // correction.
            message = answer.message;
        }
    } catch (const std::exception &) {
        failed = true;
    }
    if (failed)
        message = Texts::lookup(QStringLiteral("save_fail"));
    co_await AppDialog::showMessageDialog(message);
    AppLoading::dismiss();
}

// Reads the loaded product information, so the title reflects the product only once
// fetchMaterialSKUInfo() has stored its answer.
QString ProductInfoController::getIncludeGstTitle() const
{
    return Texts::lookup(state.materialSkuInfo.value().includeGst ? QStringLiteral("tax_include")
                                                                 : QStringLiteral("tax_exclude"));
}
