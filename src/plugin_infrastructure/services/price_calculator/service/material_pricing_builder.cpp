/*
 * Joins each requested line with its variant, product, category and unit prices to make the record
 * that pricing works on. Rows are first indexed by code, so a line needs only lookups and a pass
 * over its own product's price rows. Quantities and prices are then converted to the product's
 * base unit, with the normal price kept per unit sold. A wholesale request tries the wholesale
 * prices first and falls back to the retail ones.
 */
#include "material_pricing_builder.h"

#include "common/pos_error.h"
#include "services/price_calculator/service/pricing_math.h"

#include <QHash>
#include <QVarLengthArray>

using PricingMath::aboveZero;
using PricingMath::dec;

namespace {

// Price rows use an absent and an empty code alike, to mean that the row holds for every
// department or variant.
bool blank(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

// The first row of each key, in read order. Keys view the rows' own texts:
// the rows outlive the call, and are shared with the database thread's
// memo, so their texts are not copied.
template<typename T, typename Key>
QHash<QStringView, const T *> firstByKey(const QList<T> &rows, Key key)
{
    QHash<QStringView, const T *> first;
    first.reserve(rows.size());
    // From the last row back: a later insert replaces, so the first row of a
    // key is the one left, for one hash of each row.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        // A row without a code is left out, so no lookup can find it.
        const std::optional<QString> &value = key(*row);
        if (value)
            first.insert(*value, &*row);
    }
    return first;
}

// Null both for an absent key and for an unknown one; callers test the pointer before use.
template<typename T>
const T *lookUp(const QHash<QStringView, const T *> &first, const std::optional<QString> &key)
{
    return key ? first.value(*key, nullptr) : nullptr;
}

// The unit price rows of one product found once for one line.
struct UnitPriceRows {
    // Priced in the line's unit, like the general row, so both need converting to the base unit.
    const MaterialUnitPriceBrief *department = nullptr;
    const MaterialUnitPriceBrief *general = nullptr;
    // Already priced per base unit, so it is used without conversion.
    const MaterialUnitPriceBrief *departmentBase = nullptr;
};

using ProductPrices = QVarLengthArray<const MaterialUnitPriceBrief *, 4>;

// The first row of the department, then of every department, for the
// line's unit (of its variant before those of every variant), and the
// department's first for every variant in the base unit: one pass that
// compares each row's codes once.
UnitPriceRows findUnitPrices(const ProductPrices &rows, const std::optional<QString> &materialCode,
                             const std::optional<QString> &deptCode,
                             const SellBillPriceItemReq &line,
                             const std::optional<QString> &hsUnitCode)
{
    const MaterialUnitPriceBrief *departmentVariant = nullptr;
    const MaterialUnitPriceBrief *departmentAny = nullptr;
    const MaterialUnitPriceBrief *generalVariant = nullptr;
    const MaterialUnitPriceBrief *generalAny = nullptr;
    const MaterialUnitPriceBrief *departmentBase = nullptr;
    // Fills a slot only while it is empty: the first row in read order wins.
    const auto keep = [](const MaterialUnitPriceBrief *&slot, const MaterialUnitPriceBrief *row) {
        if (!slot)
            slot = row;
    };
    for (const MaterialUnitPriceBrief *row : rows) {
        // Absent and empty product codes share one bucket in the index; this comparison tells them
        // apart again.
        if (row->materialCode != materialCode)
            continue;
        // Tested before the department, so that a request with an empty department code doesn't
        // claim the general rows as its own.
        const bool general = blank(row->deptCode);
        const bool ofDepartment = !general && row->deptCode == deptCode;
        if (!general && !ofDepartment)
            continue;
        const bool anyVariant = blank(row->matInCode);
        const bool ofVariant = !anyVariant && row->matInCode == line.matInCode;
        if (row->unitCode == line.unitCode) {
            if (ofVariant)
                keep(ofDepartment ? departmentVariant : generalVariant, row);
            else if (anyVariant)
                keep(ofDepartment ? departmentAny : generalAny, row);
        }
        // Not an alternative to the block above: when the line is sold in the base unit, one row
        // can fill both slots.
        if (ofDepartment && anyVariant && row->unitCode == hsUnitCode)
            keep(departmentBase, row);
    }
    UnitPriceRows found;
    // A row of the line's own variant beats one for every variant, even if it was read later.
    found.department = departmentVariant ? departmentVariant : departmentAny;
    found.general = generalVariant ? generalVariant : generalAny;
    found.departmentBase = departmentBase;
    return found;
}

// Names the same price in both record types, so that one routine serves wholesale and retail
// prices.
struct PriceColumn {
    std::optional<double> MaterialUnitPriceBrief::*row;
    std::optional<double> MaterialInfoBrief::*product;
};

// Fills the base unit price, then the price per unit sold, moving to the next source while the
// value isn't above zero. The base price tries the department's row, its base unit row, the
// general row and then the product. A price already above zero on entry is kept, which lets a
// second call fill in what the first left open.
void applyPrices(SellPriceOfferRequest &record, const MaterialInfoBrief &product,
                 const SellBillPriceItemReq &line, const UnitPriceRows &rows,
                 const PriceColumn &column)
{
    const double lineRatio = line.unitRatio.value_or(1.0);
    // Price times the product's ratio, divided by the line's. A case of 12 at 24.00, with a base
    // ratio of 1, gives 24 * 1 / 12 = 2.00 per base unit.
    const auto toBase = [&](const std::optional<double> &unitPrice) {
        return (dec(unitPrice.value_or(0.0)) * dec(product.hsUnitRatio.value_or(0.0))) /
               dec(lineRatio);
    };
    // Each price is compared with zero once for each value it takes.
    bool hsPriced = aboveZero(record.hsPrice);
    const auto setHsPrice = [&](double value) {
        record.hsPrice = value;
        hsPriced = aboveZero(value);
    };
    if (!hsPriced && rows.department) {
        setHsPrice(toBase(rows.department->*column.row));
        // Taken as it stands, since the row is priced in the unit sold.
        record.normalPrice = (rows.department->*column.row).value_or(0.0);
    }
    // Without a base unit row the price becomes 0, which also clears a negative value.
    if (!hsPriced)
        setHsPrice(rows.departmentBase ? (rows.departmentBase->*column.row).value_or(0.0) : 0.0);
    if (!hsPriced && rows.general)
        setHsPrice(toBase(rows.general->*column.row));
    if (!hsPriced)
        setHsPrice((product.*column.product).value_or(0.0));
    // Read only now, because the department's row above may have set it.
    bool normalPriced = aboveZero(record.normalPrice);
    if (!normalPriced && rows.general) {
        record.normalPrice = (rows.general->*column.row).value_or(0.0);
        normalPriced = aboveZero(record.normalPrice);
    }
    // The conversion the other way round: 2.00 per base unit with a line ratio of 12 and a base
    // ratio of 1 gives 2 * 12 / 1 = 24.00.
    if (!normalPriced && hsPriced)
        record.normalPrice = (dec(record.hsPrice) * dec(line.unitRatio.value_or(0.0))) /
                             dec(product.hsUnitRatio.value_or(1.0));
}

} // namespace

QList<SellPriceOfferRequest>
MaterialPricingBuilder::buildSellPriceOffRequests(const SellBillPriceMainReq &request,
                                                  const PricingDataSet &data)
{
    QList<SellPriceOfferRequest> records;
    // Prices aren't needed to go on, but without variants, products or categories no record is
    // made.
    if (data.materials.isEmpty() || data.materialInfos.isEmpty() || data.materialSorts.isEmpty())
        return records;
    const bool wholesale = request.operateType == SellOperateTypeEnum::wholesale;
    // A named empty list lets the loop below refer to either list without copying the request's
    // lines.
    const QList<SellBillPriceItemReq> noLines;
    const auto variants =
        firstByKey(data.materials, [](const MaterialBrief &m) -> const auto & { return m.matInCode; });
    const auto products = firstByKey(
        data.materialInfos, [](const MaterialInfoBrief &p) -> const auto & { return p.materialCode; });
    const auto sorts = firstByKey(data.materialSorts, [](const MaterialSortBrief &s) -> const auto & {
        return s.materialSortCode;
    });
    // Each product's unit price rows and auxiliary codes, in read order.
    const auto codeOf = [](const std::optional<QString> &code) {
        // Absent and empty codes get the same key here, for storing as well as for finding.
        return code ? QStringView(*code) : QStringView(u"");
    };
    // A product has a few unit price rows: held in place, not allocated.
    QHash<QStringView, ProductPrices> pricesOf;
    if (data.unitPrices) {
        pricesOf.reserve(data.unitPrices->size());
        for (const MaterialUnitPriceBrief &row : *data.unitPrices)
            pricesOf[codeOf(row.materialCode)].append(&row);
    }
    QHash<QStringView, QStringList> auxOf;
    if (data.auxSorts) {
        auxOf.reserve(data.auxSorts->size());
        for (const MaterialInfoAuxSortBrief &row : *data.auxSorts)
            auxOf[codeOf(row.materialCode)].append(row.auxSortCode.value_or(QString()));
    }
    records.reserve(request.items ? request.items->size() : 0);
    for (const SellBillPriceItemReq &line : request.items ? *request.items : noLines) {
        const MaterialBrief *variant = lookUp(variants, line.matInCode);
        if (!variant)
            continue;
        const MaterialInfoBrief *product = lookUp(products, variant->materialCode);
        if (!product)
            continue;
        // An unknown category doesn't drop the line; its record just has no tree code.
        const MaterialSortBrief *sort = lookUp(sorts, product->materialSortCode);

        SellPriceOfferRequest record;
        record.rowId = line.rowId;
        record.matInCode = line.matInCode;
        record.deptCode = request.deptCode;
        record.offerDate = request.offerDate;
        record.operateType = request.operateType.value_or(SellOperateTypeEnum::retail);
        record.hsUnitRatio = product->hsUnitRatio.value_or(1.0);
        record.unitRatio = line.unitRatio.value_or(1.0);
        record.unitCode = line.unitCode;
        if (sort)
            record.materialSortTreeCode = sort->treeCode;
        // A product without auxiliary rows gets an empty list, which differs from the absent one
        // left when none were read.
        if (data.auxSorts)
            record.auxSortCodes = auxOf.value(codeOf(variant->materialCode));
        record.materialCode = product->materialCode;
        record.hsUnitCode = product->hsUnitCode;
        // The sign is dropped, so a line of -2 is priced like one of 2.
        if (product->hsUnitCode == line.unitCode) {
            record.hsQuantity = std::abs(line.quantity.value_or(0.0));
        } else {
            // Only needed when the units differ. The exception ends the whole build, not just this
            // line.
            if (!product->hsUnitRatio)
                throw PosError(QStringLiteral("Product %1 has no base unit ratio")
                                   .arg(product->materialCode.value_or(QString())));
            // Two cases of 12 with a base ratio of 1 become 2 * 12 / 1 = 24 base units.
            record.hsQuantity =
                std::abs((dec(line.quantity.value_or(0.0)) * dec(line.unitRatio.value_or(0.0))) /
                         dec(*product->hsUnitRatio));
        }
        record.gstRate = product->gstRate;
        record.includeGST = product->includeGST;
        record.openPrice = product->openPrice;
        record.allowDiscount = product->allowDiscount;
        record.itemDiscountRate = product->itemDiscountRate;

        const auto ownPrices = pricesOf.constFind(codeOf(variant->materialCode));
        const UnitPriceRows rows =
            ownPrices != pricesOf.constEnd()
                ? findUnitPrices(*ownPrices, variant->materialCode, request.deptCode, line,
                                 product->hsUnitCode)
                : UnitPriceRows{};
        // The wholesale family is set before the fallback below, which fills the family only if it
        // is still absent.
        if (wholesale) {
            record.familyPromotionID = product->wholesaleFamilyPromotionID;
            applyPrices(record, *product, line, rows,
                        {&MaterialUnitPriceBrief::wholeSalePrice, &MaterialInfoBrief::wholeSalePrice});
        }
        // Retail requests come straight here; a wholesale line does so only when no wholesale
        // source gave a base price above zero.
        if (!wholesale || !aboveZero(record.hsPrice)) {
            if (!record.familyPromotionID)
                record.familyPromotionID = product->familyPromotionID;
            applyPrices(record, *product, line, rows,
                        {&MaterialUnitPriceBrief::consultSalePrice,
                         &MaterialInfoBrief::consultSalePrice});
        }
        record.costPrice = product->costPrice.value_or(0.0);
        records.append(std::move(record));
    }
    return records;
}
