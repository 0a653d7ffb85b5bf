/*
 * Turns a scanned code or a picked product into a priced order line. A scan goes through scanCode
 * and scanLookup to one product; scans and picks then meet in productSelected, which passes
 * through addProductItem and the selector to addOneProductItem. That method builds the line,
 * merges or appends it, prices it and runs the promotions. onScanBarCode and onProductSelected
 * take orderMutex, and the methods they call rely on it being held. The end of the code works out
 * the product grid from the window size.
 */
#include "home_controller.h"

#include "common/pos_error.h"

#include "barcode/scale_barcode_scan.h"
#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "data/model/sales/order_line_log.h"
#include "data/services/audio_player_helper.h"
#include "dataservices/material_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/material_unit_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/productselector/sales_product_selector.h"
#include "services/price_calculator/price_calculator_service.h"
#include "services/scan_pricing/scan_pricing_preload.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString kLineLog = QStringLiteral("======Payment issue log======= Order ====== ");

// A missing reference equals an empty one, and outer blanks do not count: "A1 " matches "A1".
bool sameReference(const std::optional<QString> &a, const std::optional<QString> &b)
{
    const QString left = a.value_or(QString()).trimmed();
    const QString right = b.value_or(QString()).trimmed();
    return left == right;
}

// Ends the overlay and gives the scan input its focus back on every way out.
class ScanExit {
public:
    explicit ScanExit(HomeController &home)
        : m_home(home)
    {
    }
    ~ScanExit()
    {
        m_home.dialogs().dismissLoading();
        m_home.restartScannerListener();
    }

private:
    HomeController &m_home;
};

} // namespace

// Limits the lookup to this till's department and its bound channels, so the same code can give
// other rows on a till with other settings.
MaterialBarcodeQuery HomeController::barcodeQuery(const QString &code) const
{
    const ConfigXService &config = configXService();
    MaterialBarcodeQuery query;
    query.barCode = code;
    query.deptCode = config.deptCode;
    query.salesChannels = config.bindChannels;
    query.channelIdentityCodes = QStringList{QStringLiteral("POS-SALE")};
    return query;
}

QCoro::Task<bool> HomeController::onScanBarCode(QString code, bool isPlay)
{
    // The lock covers the whole scan, including any selection dialog, so two quick scans change
    // the order one after the other.
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    co_return co_await scanCode(std::move(code), isPlay);
}

QCoro::Task<bool> HomeController::scanBarCode(std::optional<QString> code)
{
    // An empty scan returns before the lock is asked for, so it does not wait behind a running
    // change.
    if (!code || code->isEmpty())
        co_return false;
    co_return co_await onScanBarCode(*code, true);
}

// Needs orderMutex held by the caller. True means that the code led to something, even if the user
// then picks nothing; false means an empty code, an unknown product or a caught error.
QCoro::Task<bool> HomeController::scanCode(QString code, bool isPlay)
{
    // Stands before the empty check so that even an empty scan gives the focus back.
    ScanExit exit(*this);
    if (code.isEmpty())
        co_return false;
    // What the lookup reads ahead serves this scan alone.
    struct PreloadEnd {
        // Refers to the member itself, so whatever is in m_scanPreload at the end is dropped,
        // including the second preload read for a scale label.
        std::shared_ptr<const ScanPricingPreload> &kept;
        ~PreloadEnd() { kept.reset(); }
    } preloadEnd{m_scanPreload};
    try {
        logI(QStringLiteral("onScanBarCode barcode:") + code);
        dialogs().showLoading();
        // Kept once the job that fills it is done.
        auto preload = std::make_shared<ScanPricingPreload>();
        ScanLookup found = co_await scanLookup(barcodeQuery(code), preload);
        m_scanPreload = std::move(preload);
        QList<MaterialChooseInfoDTO> rows = std::move(found.rows);
        std::optional<double> labelPrice;
        // The code is read as a scale label only when it matched no row as an ordinary barcode.
        if (rows.isEmpty()) {
            const DeptBriefDTO dept = co_await configXService().getDeptInfo();
            const ScaleScanResult label =
                ScaleBarcodeScan(dept.scaleScanMethod, dept.customScaleScanMethod).startScanBarcode(code);
            if (label.code && !label.code->isEmpty()) {
                double quantity = label.quantity ? label.quantity->toDouble() : 0;
                // A label without a quantity, or with 0, counts as one piece; 0.35 stays 0.35.
                if (quantity == 0)
                    quantity = 1;
                const std::optional<double> price =
                    label.price ? std::optional<double>(label.price->toDouble()) : std::nullopt;
                MaterialInfoDataService products;
                // The label's code is first tried as a product of its own. Only when that gives no
                // product is it looked up as a barcode below.
                const ApiResponse<MaterialInfoBrief> unique =
                    co_await products.queryUniqueMaterialInfo(*label.code);
                if (unique.data) {
                    const MaterialInfoBrief product = *unique.data;
                    ProductInput input;
                    input.inputPrice = price;
                    input.inputQty = quantity;
                    input.scaleScan = true;
                    // The row has just been read, so addOneProductItem can take the cost price
                    // from it without a second query.
                    input.productRowRead = true;
                    co_await productSelected(product, product.hsUnitCode, product.materialCode, input);
                    co_return true;
                }
                // A fresh preload, because the first one was filled for the full label and not for
                // the code inside it.
                auto labelPreload = std::make_shared<ScanPricingPreload>();
                found = co_await scanLookup(barcodeQuery(*label.code), labelPreload);
                m_scanPreload = std::move(labelPreload);
                rows = std::move(found.rows);
                labelPrice = price;
            }
        }

        std::optional<MaterialChooseInfoDTO> choice;
        if (rows.isEmpty()) {
            if (isPlay) {
                // The sound is started and not awaited, so it plays while the message is up.
                GuardedZone::start(AudioPlayerHelper::instance().playWarningSound());
                dialogs().dismissLoading();
                co_await dialogs().message(SalesText("product_not_exist"));
            }
            co_return false;
        }
        // The product and its attachment read beside a single row, or none.
        std::optional<ApiResponse<MaterialInfoBrief>> readProduct;
        std::optional<ApiResponse<MaterialAttach>> readAttach;
        // With a single row the lookup's own product and attachment are used, which saves both
        // reads below. With several rows the product depends on the choice.
        if (rows.size() == 1) {
            choice = rows.first();
            readProduct = std::move(found.product);
            readAttach = std::move(found.attach);
        } else {
            const ConfigXService &config = configXService();
            // Narrowing needs the account setting; when the settings or the flag are missing, all
            // rows stay.
            if (config.accSettings && config.accSettings->defaultUnitSalesEnabled.value_or(false))
                rows = co_await narrowToDefaultUnits(rows);
            // Prices the rows in place before the dialog, so that the user can compare them. The
            // loading overlay must go before the selection opens.
            co_await setProductSettingPrice(rows);
            dialogs().dismissLoading();
            if (rows.size() > 1)
                choice = co_await dialogs().selectItem(rows, state.productDescIndex.value());
            else
                choice = rows.first();
            // A closed dialog ends the scan without a message and still counts as handled.
            if (!choice || !choice->materialCode)
                co_return true;
        }

        // Reached with no product after a choice among several rows, or when the lookup did not
        // bring one along.
        if (!readProduct) {
            MaterialInfoDataService products;
            readProduct = co_await products.getByIdAsync(choice->materialCode.value_or(QString()));
        }
        const ApiResponse<MaterialInfoBrief> &product = *readProduct;
        if (product.data) {
            ProductInput input;
            input.inputPrice = labelPrice;
            input.productRowRead = true;
            input.attachRead = std::move(readAttach);
            co_await productSelected(*product.data, choice->unitCode, choice->matInCode, input);
        }
        co_return true;
    } catch (const std::exception &error) {
        // The reason is part of the line, so that it reads whole in any log.
        logE(QStringLiteral("onScanBarCode error:") + exceptionText(error));
        co_return false;
    }
}

// Reduces each product to its row in the HS unit where there is one. With product A in box and
// piece, piece being the HS unit, and product B only in bag, the result is A's piece and B's bag.
QCoro::Task<QList<MaterialChooseInfoDTO>>
HomeController::narrowToDefaultUnits(QList<MaterialChooseInfoDTO> rows)
{
    QStringList products;
    for (const MaterialChooseInfoDTO &row : rows) {
        const QString code = row.materialCode.value_or(QString());
        // Keeps each product once and in the order of its first row, which is also the order of
        // the result.
        if (!products.contains(code))
            products.append(code);
    }
    QList<MaterialChooseInfoDTO> narrowed;
    for (const QString &product : products) {
        QList<MaterialChooseInfoDTO> own;
        for (const MaterialChooseInfoDTO &row : rows)
            if (row.materialCode.value_or(QString()) == product)
                own.append(row);
        // If the units cannot be read the list is empty, no HS row is found and the product keeps
        // all its rows.
        const QList<MaterialUnitBrief> units =
            (co_await fetchMaterialUnit(product)).value_or(QList<MaterialUnitBrief>());
        std::optional<MaterialChooseInfoDTO> inHsUnit;
        for (const MaterialUnitBrief &unit : units) {
            if (!unit.isHSUnit.value_or(false))
                continue;
            // An HS unit that has no row among the scanned ones is passed over, and the search
            // goes on with the next unit.
            const auto found = std::find_if(own.begin(), own.end(), [&](const MaterialChooseInfoDTO &row) {
                return row.unitCode == unit.unitCode;
            });
            if (found != own.end()) {
                inHsUnit = *found;
                break;
            }
        }
        if (inHsUnit)
            narrowed.append(*inHsUnit);
        else
            narrowed.append(own);
    }
    co_return narrowed;
}

QCoro::Task<bool> HomeController::onProductSelected(std::optional<MaterialInfoBrief> product,
                                                    std::optional<QString> unitCode,
                                                    std::optional<QString> matInCode,
                                                    ProductInput input)
{
    // For callers that do not hold the lock. scanCode calls productSelected directly because
    // onScanBarCode has already taken it.
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    co_return co_await productSelected(std::move(product), std::move(unitCode),
                                       std::move(matInCode), input);
}

// Checks the warehouse right and gets the attachment before anything is added. False means that a
// check stopped it and the order is unchanged. Needs orderMutex held.
QCoro::Task<bool> HomeController::productSelected(std::optional<MaterialInfoBrief> product,
                                                  std::optional<QString> unitCode,
                                                  std::optional<QString> matInCode,
                                                  ProductInput input)
{
    if (!product)
        co_return false;
    const bool mayUseWarehouse = co_await checkWarehouseRight();
    if (!mayUseWarehouse)
        co_return false;
    std::optional<MaterialAttach> attach;
    // An attachment read during the scan is used as it is; otherwise it is fetched for this till's
    // department.
    if (input.attachRead)
        attach = SalesProductSelector::attachOf(dialogs(), *input.attachRead);
    else
        attach = co_await fetchProductOne(configXService().deptCode, product->materialCode.value_or(QString()));
    if (!attach)
        co_return false;
    co_await addProductItem(state.warehouseCode.value(), *product, attach, unitCode, matInCode, input);
    // Runs after the item has been handled, and only while the recognition view is showing and
    // still enabled.
    if (recognitionShowing && recognitionEnabled())
        afterRecognizedPick(*product);
    co_return true;
}

QCoro::Task<> HomeController::addProductItem(QString warehouseCode, MaterialInfoBrief product,
                                             std::optional<MaterialAttach> attach,
                                             std::optional<QString> unitCode,
                                             std::optional<QString> matInCode, ProductInput input)
{
    // The general settings are taken afresh for each product, then the two values held in the
    // screen's state are set over them.
    SalesProductSelector::Settings settings = SalesProductSelector::Settings::current();
    settings.descriptionIndex = state.productDescIndex.value();
    settings.orderUnitConversionEnabled = state.orderUnitConversionEnabled.value();
    SalesProductSelector selector(dialogs(), scale(), settings);
    SalesProductSelector::Request request;
    request.unitCode = unitCode;
    request.matInCode = matInCode;
    request.quantity = input.inputQty;
    request.inputPrice = input.inputPrice;
    request.scaleScanSelect = input.scaleScan;
    // The selector calls this for an item that is ready. Warehouse and row flag are captured by
    // value, so the callback does not depend on the parameters of this call.
    const SalesProductSelector::OnItem onItem = [this, warehouseCode,
                                                 rowRead = input.productRowRead](SalesProductItem item) {
        return addOneProductItem(std::move(item), warehouseCode, rowRead);
    };
    co_await selector.selectProduct(std::move(product), std::move(attach), request, onItem);
}

// Adds one finished item: build the line, merge or append it, fetch prices, apply them, run the
// promotions and then ask about a zero price. The order of these steps matters, since the
// promotions work on the prices set before them.
QCoro::Task<> HomeController::addOneProductItem(SalesProductItem item, QString warehouseCode,
                                                bool productRowRead)
{
    OrderViewModel &order = *orderModel;
    // The default customer is filled in only when neither customer code is set, so a chosen
    // customer is kept.
    if (order.cusCode.value().isEmpty() && order.clientCusID.value().isEmpty())
        order.cusCode = configXService().defaultCustomerCode;
    // Also serves further down to tell a new line from a merged one.
    const qint64 lineNumber = order.nextLineNumber();
    // Items with an open price, scalable items and items of sell kind 4 get a line of their own
    // even if the same product is already there.
    const bool noMerge = item.materialInfo.openPrice || item.materialInfo.scalable || item.sellKind == 4;

    std::optional<MaterialUnitBrief> hsUnit;
    for (const MaterialUnitBrief &unit : item.materialAttach.materialUnits.value_or(QList<MaterialUnitBrief>()))
        if (unit.isHSUnit.value_or(false)) {
            hsUnit = unit;
            break;
        }
    const double unitRatio = item.unit.unitRatio.value_or(0);
    // Stays 0 when there is no HS unit or it has no ratio; salesCostPrice then divides by 1.
    const double hsRatio = hsUnit ? hsUnit->unitRatio.value_or(0) : 0;
    double cost = 0;
    // A product row that was just read supplies the cost; otherwise the product is read again by
    // its code.
    if (productRowRead)
        cost = salesCostPrice(item.materialInfo.costPrice, unitRatio, hsRatio);
    else
        cost = co_await getSalesCostPrice(item.materialInfo.materialCode.value_or(QString()),
                                          unitRatio, hsRatio);
    auto built = std::make_shared<SalesOrderItemDTO>(convertOnOrdering(
        warehouseCode, item.materialInfo, item.material, item.unit, item.materialAttach, lineNumber,
        item.inputDiscountRate, item.quantity, item.rewardId, item.sellKind, item.promotionId, cost));
    built->serialItems = item.serialItems;
    // Declared before the summary batch and so destroyed after it: the second display gets the
    // order once the totals are done. Being a destructor, it also runs when pricing or promotions
    // throw.
    struct LoadingEnd {
        SalesDialogs &dialogs;
        HomeController &home;
        ~LoadingEnd()
        {
            dialogs.dismissLoading();
            home.sendOrderToSecond();
        }
    } end{dialogs(), *this};
    // The totals once, after the promotion pass and before the display.
    const OrderViewModel::SummaryBatch summary(order);
    // May return an existing line instead of the built one, so everything below must work with
    // this result and not with built.
    const OrderLine line = addOrderItem(built, noMerge);

    dialogs().showLoading();
    // The quantity is that of the whole line after merging: adding 1 to a line of 2 asks for the
    // price of 3.
    const QList<OrderLine> changed = co_await fetchAndSetProductSalesPrice(
        line, JsonNumbers::orZero(line->quantity), true);
    // A merged line keeps its older number, so this runs for an appended line only; for a merge
    // addOrderItem has already updated the selection and the list.
    if (line->orderSubID == lineNumber)
        order.afterAddOrderItem();
    for (const OrderLine &each : changed) {
        OrderViewModel::LineChange change;
        change.qty = JsonNumbers::orZero(each->quantity);
        // Without an entered price both the price and the amount come from the price calculation.
        // With one, the entered price is set instead and the change is marked as a price change.
        if (!item.inputPrice) {
            change.billPrice = JsonNumbers::orZero(each->billPrice);
            change.billAmount = JsonNumbers::orZero(each->billAmount);
            order.changeOrderItem(each, ChangeOrderTypeEnum::pricing, change);
        } else {
            change.billPrice = *item.inputPrice;
            order.changeOrderItem(each, ChangeOrderTypeEnum::billPrice, change);
        }
    }
    // When pricing returned no lines, the loop above did nothing, so the entered price of a kind 4
    // item is applied here.
    if (changed.isEmpty() && item.sellKind == 4 && item.inputPrice) {
        OrderViewModel::LineChange change;
        change.qty = JsonNumbers::orZero(line->quantity);
        change.billPrice = *item.inputPrice;
        order.changeOrderItem(line, ChangeOrderTypeEnum::billPrice, change);
    }
    // Adding a line of sell kind 2 does not start another promotion pass.
    if (item.sellKind != 2)
        co_await calculatePromotion();
    // Not awaited: it waits for the user's answer and then takes orderMutex, which the scan and
    // selection paths still hold at this point.
    startKeptAlive(handlePriceZero(line));
}


// Returns the line that now carries the quantity, either an existing one that was raised or the
// given one after it was appended. Merging needs both the screen setting and an item that allows
// it.
OrderLine HomeController::addOrderItem(OrderLine line, bool noMerge)
{
    OrderViewModel &order = *orderModel;
    const bool merging = !noMerge && state.allowConsolidate.value();
    OrderLine target;
    if (merging) {
        for (const OrderLine &each : order.orderItemList) {
            // Only lines that are not void and whose accounted quantity is present and exactly 0
            // can take more. A line without that value is passed over, too.
            if (each->voidFlag || !each->eAccountedQuantity || each->eAccountedQuantity->toDouble() != 0)
                continue;
            // A missing sell kind counts as 1, so a line without one can merge with an ordinary
            // line. The first match wins.
            if (each->matInCode == line->matInCode && each->unitCode == line->unitCode
                && each->sellKind.value_or(1) == line->sellKind.value_or(1)
                && sameReference(each->referBusinessID, line->referBusinessID)) {
                target = each;
                break;
            }
        }
    }
    if (target) {
        // The new serials go before the existing ones. When neither line has any, the field stays
        // unset instead of becoming an empty list.
        if (line->serialItems || target->serialItems) {
            QList<SalesSerialSubDTO> serials = line->serialItems.value_or(QList<SalesSerialSubDTO>());
            serials.append(target->serialItems.value_or(QList<SalesSerialSubDTO>()));
            target->serialItems = serials;
        }
        const double added = JsonNumbers::orZero(line->quantity);
        // Both quantities grow by the same amount: adding 3 to a line of 2 gives 5 in each.
        target->sourceQuantity = JsonNumber(JsonNumbers::orZero(target->sourceQuantity) + added);
        target->setQuantity(added + JsonNumbers::orZero(target->quantity));
        // The promotion IDs follow the newly added product data, which may be more recent than
        // that on the line.
        target->familyPromotionID = line->familyPromotionID;
        target->wholesaleFamilyPromotionID = line->wholesaleFamilyPromotionID;
        // The amounts must follow the new quantity before the summary below adds them up.
        OrderViewModel::calcPriceAndAmount(*target, ChangeOrderTypeEnum::quantity);
        logOrderLine(kLineLog + QStringLiteral("addOrderItem Consolidate after:"), *target);
        order.calcOrderingSummaryInfo();
        // Selects the merged line by its place in the shown list, which can differ from its place
        // in orderItemList.
        order.orderItemSelectedIndex = int(order.showOrderItemList().indexOf(target));
        order.refreshOrderItemListUI();
        return target;
    }
    const double memberRate = order.memberDiscountRate.value();
    // The member's rate replaces the rate that convertOnOrdering set. It is not given to lines of
    // sell kind 2 or to lines that do not allow a discount.
    if (memberRate > 0 && line->allowDiscount && line->sellKind.value_or(1) != 2)
        line->deductRate = JsonNumber(memberRate);
    line->sourceQuantity = line->quantity;
    OrderViewModel::calcPriceAndAmount(*line, ChangeOrderTypeEnum::quantity);
    logOrderLine(kLineLog
                     + (merging ? QStringLiteral("addOrderItem after:")
                                : QStringLiteral("OpenPrice/Scale/NoConsolidate addOrderItem after:")),
                 *line);
    order.orderItemList.append(line);
    return line;
}

// Asks whether a line priced at zero should stay, and takes it out again if not. It must be
// started without waiting for it under orderMutex, since it takes that lock after the question.
QCoro::Task<> HomeController::handlePriceZero(OrderLine line)
{
    if (!line || line->openPrice)
        co_return;
    // Searches by line number instead of trusting the pointer, because the order can change while
    // the dialog is open. It is used once before the question and once after it.
    const auto found = [this, &line]() -> OrderLine {
        for (const OrderLine &each : orderModel->orderItemList)
            if (each->orderSubID == line->orderSubID)
                return each;
        return nullptr;
    };
    OrderLine current = found();
    if (!current)
        co_return;
    // A price or an amount other than zero needs no question, and lines of sell kind 2 may be
    // free.
    if (JsonNumbers::orZero(current->billPrice) != 0 || JsonNumbers::orZero(current->billAmount) != 0
        || current->sellKind.value_or(1) == 2)
        co_return;
    GuardedZone::start(AudioPlayerHelper::instance().playWarningSound());
    const bool confirmed = co_await dialogs().confirm(SalesText("price_zero_confirm_add"));
    if (confirmed)
        co_return;
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    // Another change may have taken the line out while the question was open.
    current = found();
    if (!current)
        co_return;
    // Asks for prices with quantity 0 while the line is still in the order, so that other lines
    // whose price changes with it are recalculated before it is removed.
    const QList<OrderLine> changed = co_await fetchAndSetProductSalesPrice(current, 0, false);
    for (const OrderLine &each : changed)
        OrderViewModel::calcPriceAndAmount(*each, ChangeOrderTypeEnum::quantity);
    orderModel->removeOrderItem(current, true);
    // The promotions are worked out again without the line, and only then do the second display
    // and the list show the order.
    co_await calculatePromotion();
    sendOrderToSecond();
    orderModel->refreshOrderItemListUI();
}

// Copies product, variant, unit and attachment into a new line and changes nothing else. Price and
// amount fields start at zero; addOrderItem and the pricing that follows fill them in.
SalesOrderItemDTO HomeController::convertOnOrdering(
    const QString &warehouseCode, const MaterialInfoBrief &product, const MaterialBrief &variant,
    const MaterialUnitBrief &unit, const MaterialAttach &attach, qint64 lineNumber,
    std::optional<double> deductRate, double quantity, std::optional<QString> referBusinessID,
    qint64 sellKind, std::optional<qint64> sellPromotionID, double costPrice)
{
    SalesOrderItemDTO line;
    line.orderSubID = lineNumber;
    line.matInCode = variant.matInCode;
    line.colorCode = variant.colorCode;
    line.colorName = variant.colorName;
    line.unitCode = unit.unitCode;
    line.unitName = unit.unitName;
    if (unit.unitRatio)
        line.unitRatio = JsonNumber(*unit.unitRatio);
    line.subModel = unit.subModel;
    // Only the first unit marked as HS unit is used, the same choice that addOneProductItem makes
    // for the cost price.
    for (const MaterialUnitBrief &each : attach.materialUnits.value_or(QList<MaterialUnitBrief>())) {
        if (!each.isHSUnit.value_or(false))
            continue;
        line.hsUnitCode = each.unitCode;
        line.hsUnitName = each.unitName;
        if (each.unitRatio)
            line.hsUnitRatio = JsonNumber(*each.unitRatio);
        break;
    }
    line.materialCode = product.materialCode;
    line.materialSortCode = product.materialSortCode;
    line.materialName = product.materialName;
    line.materialName2 = product.materialName2;
    line.materialName3 = product.materialName3;
    line.materialName4 = product.materialName4;
    line.model = product.model;
    line.isColor = product.isColor;
    line.isShelfLife = product.isShelfLife;
    line.openPrice = product.openPrice;
    line.allowDiscount = product.allowDiscount;
    if (product.itemDiscountRate)
        line.itemDiscountRate = JsonNumber(*product.itemDiscountRate);
    line.familyPromotionID = product.familyPromotionID;
    line.wholesaleFamilyPromotionID = product.wholesaleFamilyPromotionID;
    line.scalable = product.scalable;
    line.customeMaterialName = product.customeMaterialName;
    if (product.gstRate)
        line.gstRate = JsonNumber(*product.gstRate);
    line.materialIdentityCode = product.identityCode;
    line.exTrackingType = product.trackingType;
    line.allowRewardPoint = product.allowRewardPoint;
    line.rewardPointsMultiplier = JsonNumber(product.rewardPointsMultiplier.value_or(0));
    QString description = product.materialName.value_or(QString());
    const QString colour = variant.colorName.value_or(QString());
    // The colour follows the name in brackets: "Shirt" and "Red" give "Shirt(Red)", and without a
    // colour it is just "Shirt".
    if (!colour.isEmpty())
        description += QLatin1Char('(') + colour + QLatin1Char(')');
    line.materialDescription = description;
    // The variant's own picture goes before the product's.
    line.imagePathUrl = variant.imagePathUrl ? variant.imagePathUrl : product.imagePathUrl;
    line.quantity = JsonNumber(quantity);
    line.deductRate = JsonNumber(deductRate.value_or(0));
    line.sellKind = sellKind;
    line.referBusinessID = referBusinessID;
    line.sellPromotionID = sellPromotionID;
    line.warehouseCode = warehouseCode;
    line.costPrice = JsonNumber(costPrice);
    line.productNumber = QString();
    line.serialNumberCount = 0;
    const JsonNumber zero(0.0);
    // The zero in eAccountedQuantity matters beyond the display: addOrderItem merges only into
    // lines where that value is present and 0.
    for (std::optional<JsonNumber> *field :
         {&line.price, &line.fAmount, &line.primePrice, &line.primeAmount, &line.billPrice,
          &line.billAmount, &line.deductAmount, &line.gstAmount, &line.expenseAmount,
          &line.eAccountedQuantity, &line.ePurchaseQuantity, &line.eConsignedQuantity,
          &line.eStockQuantity, &line.closedownFlag})
        *field = zero;
    if (attach.materialDimensions) {
        QList<Json> dimensions;
        for (const MaterialDimensionsBrief &each : *attach.materialDimensions) {
            Json entry = Json::object();
            const Json source = each.toJson();
            // Only these five keys are carried over, and a key that the source lacks stays out of
            // the entry instead of becoming null.
            for (const char *key : {"dimensionsType", "length", "width", "height", "weight"})
                if (source.contains(key))
                    entry[key] = source[key];
            dimensions.append(entry);
        }
        line.dimensionsItems = dimensions;
    }
    return line;
}

// Converts the product's cost to the sold unit by cost * unit ratio / HS ratio. A cost of 2.5 with
// ratios 12 and 1 gives 30. A missing cost counts as 0.
double HomeController::salesCostPrice(std::optional<double> productCost, double unitRatio,
                                      double hsUnitRatio)
{
    const Decimal cost = Decimal::fromDouble(productCost.value_or(0));
    const Decimal ratio = Decimal::fromDouble(unitRatio);
    // A missing HS ratio counts as 1.
    const Decimal hs = Decimal::fromDouble(hsUnitRatio == 0 ? 1 : hsUnitRatio);
    return cost * ratio / hs;
}

QCoro::Task<double> HomeController::getSalesCostPrice(QString materialCode, double unitRatio,
                                                      double hsUnitRatio)
{
    MaterialInfoDataService products;
    const ApiResponse<MaterialInfoBrief> product = co_await products.getByIdAsync(materialCode);
    // When the product cannot be read the cost becomes 0 and the sale goes on.
    co_return salesCostPrice(product.data ? product.data->costPrice : std::nullopt, unitRatio,
                             hsUnitRatio);
}

// Writes the agreement price of one unit into each row. After a failed request the rows keep the
// price they had; after a successful one a row without an offer shows 0.
QCoro::Task<> HomeController::setProductSettingPrice(QList<MaterialChooseInfoDTO> &rows)
{
    SellBillPriceMainReq request = agreementHeader();
    QList<SellBillPriceItemReq> items;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SellBillPriceItemReq item;
        // Row IDs count from 1, so the row at index 0 is matched below by the offer with rowId 1.
        item.rowId = i + 1;
        item.matInCode = rows[i].matInCode;
        item.unitCode = rows[i].unitCode;
        item.quantity = 1;
        item.unitRatio = rows[i].unitRatio.value_or(1.0);
        items.append(item);
    }
    request.items = items;
    PriceCalculatorService pricing;
    const ApiResponse<QList<SellPriceOfferDTO>> answer = co_await pricing.agreementPrice(request);
    if (!answer.isSuccess())
        co_return;
    const QList<SellPriceOfferDTO> offers = answer.data.value_or(QList<SellPriceOfferDTO>());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i].price = 0.0;
        for (const SellPriceOfferDTO &offer : offers)
            if (offer.rowId == i + 1) {
                rows[i].price = offer.calcPrice;
                break;
            }
    }
}

QCoro::Task<std::optional<QList<MaterialChooseInfoDTO>>>
HomeController::getProductOneByBarCode(MaterialBarcodeQuery query)
{
    MaterialInfoDataService products;
    const ApiResponse<QList<MaterialChooseInfoDTO>> answer =
        co_await products.queryMaterialChooseByBarCode(std::move(query));
    // A refused lookup (a node that does not serve this till, a failing
    // statement) is a failure with its reason, not a product that is missing.
    if (!answer.isSuccess())
        throw PosError(answer.message);
    // An answer without data gives no value, while an empty list is returned as it is, so callers
    // can tell the two apart.
    if (!answer.data)
        co_return std::nullopt;
    co_return answer.data;
}

// Looks up the rows for a code and, with a preload, lets the same call read ahead the data for
// pricing. Without a preload the extra read stays empty and only the lookup runs.
QCoro::Task<HomeController::ScanLookup> HomeController::scanLookup(MaterialBarcodeQuery query,
                                                                   std::shared_ptr<ScanPricingPreload> preload)
{
    MaterialInfoDataService products;
    MaterialInfoDataService::AlsoRead also;
    if (preload)
        also = readAheadForScan(std::move(preload));
    MaterialInfoDataService::ScanMatch match = co_await products.lookUpForScan(std::move(query), std::move(also));
    // As getProductOneByBarCode: a refused lookup is a failure with its reason.
    if (!match.rows.isSuccess())
        throw PosError(match.rows.message);
    ScanLookup found;
    // Missing data becomes an empty list, which scanCode treats as not found. Only a refused
    // lookup throws.
    found.rows = match.rows.data.value_or(QList<MaterialChooseInfoDTO>());
    found.product = std::move(match.product);
    found.attach = std::move(match.attach);
    co_return found;
}

QCoro::Task<std::optional<MaterialAttach>> HomeController::fetchProductOne(QString deptCode,
                                                                           QString materialCode)
{
    co_return co_await SalesProductSelector::fetchProductOne(dialogs(), std::move(deptCode), std::move(materialCode));
}

QCoro::Task<std::optional<MaterialInfoBrief>> HomeController::fetchProductByItemCode(QString materialCode)
{
    MaterialInfoDataService products;
    const ApiResponse<MaterialInfoBrief> answer = co_await products.getByIdAsync(materialCode);
    // Goes by the data alone: without it the user sees the service's message and the caller gets
    // no value.
    if (!answer.data) {
        dialogs().toast(SalesText(answer.message));
        co_return std::nullopt;
    }
    co_return answer.data;
}

QCoro::Task<std::optional<QList<MaterialUnitBrief>>> HomeController::fetchMaterialUnit(QString materialCode)
{
    MaterialUnitDataService units;
    const ApiResponse<QList<MaterialUnitBrief>> answer = co_await units.listByParentIdAsync(materialCode);
    // An empty list of units still counts as an answer and is returned without a message.
    if (!answer.data) {
        dialogs().toast(SalesText(answer.message));
        co_return std::nullopt;
    }
    co_return answer.data;
}

namespace {

// Whole cells of 120 units, one more when the rest is above 50.
int fittingColumns(double width, double unit)
{
    // With a unit of 1, a width of 652 holds 5 whole cells and leaves 52, so the result is 6; a
    // width of 640 leaves 40 and stays at 5.
    const int whole = int(width / (120 * unit));
    return width - whole * 120 * unit > 50 * unit ? whole + 1 : whole;
}

} // namespace

// Derives columns, cell shape and rows from the window. On a desktop window of 1194 by 834 both
// scales are 1 and 652 is available, which gives 6 columns, a panel about 132 high, cells about 84
// high and 7 rows.
HomeController::GridLayout HomeController::calcGridLayout(QSize window, bool mobile)
{
    const QSize design = mobile ? QSize(720, 1280) : QSize(1194, 834);
    // Width and height scale separately, so a window with other proportions than the design
    // stretches each direction on its own.
    const double w = double(window.width()) / design.width();
    const double h = double(window.height()) / design.height();
    // The order column takes 542 units beside the grid on the desktop.
    const double available = mobile ? window.width() * 0.6 : window.width() - 542 * w;
    GridLayout layout;
    // At least one column even in a very narrow window, as the heights below divide by this
    // number.
    layout.categoryColumns = std::max(1, fittingColumns(available, w));
    // Two rows of cells, each 1.7 times as wide as high, plus 4 height units.
    layout.categoryPanelHeight = available / layout.categoryColumns / 1.7 * 2 + 4 * h;
    layout.productShapeColumns = std::max(1, fittingColumns(available, w));
    // The ratio is width to height, so a larger value gives lower cells and room for more rows.
    // Column counts not listed use 1.3.
    switch (layout.productShapeColumns) {
    case 5:
        layout.cellRatio = 1.5;
        break;
    case 7:
        layout.cellRatio = 1.1;
        break;
    case 8:
        layout.cellRatio = 1.0;
        break;
    default:
        layout.cellRatio = 1.3;
    }
    const double cellHeight = available / layout.productShapeColumns / layout.cellRatio;
    // What is left of the height after 90 units and the category panel; the product rows have to
    // fit into this.
    const double free = window.height() - 90 * h - layout.categoryPanelHeight;
    const int rows = int(free / cellHeight);
    // The rest is measured in width units here.
    layout.productRows = free - rows * cellHeight > 50 * w ? rows + 1 : rows;
    return layout;
}

// Works out the grid, remembers the window and mode it was made for, and passes the result to
// productModel.
void HomeController::initLayout(QSize window, bool mobile)
{
    gridLayout = calcGridLayout(window, mobile);
    layoutWindow = window;
    layoutMobile = mobile;
    productModel->queryProducts = &HomeController::filterMaterialInfos;
    // Asks the configuration on every call, so a change to the plugin's setting takes effect
    // without a new layout.
    productModel->recognitionEnabled = [] { return configXService().pluginRecognition->enabled(); };
    // The product column count already in the model is passed back unchanged; the category columns
    // and product rows come from the new layout.
    productModel->refreshLayout(gridLayout.categoryColumns, 2, productModel->productColumns.value(),
                                gridLayout.productRows);
}
