/*
 * Holds the product record's rules for names and prices and maps the record to JSON and to
 * gy_materialinfo. The schema fills the plain fields first, then a hook fills extendInfo; on
 * writing, the text column is made from extendInfo. Five fields have a JSON key but no column,
 * among them customeMaterialName, which getDescription prefers, so a product loaded from the table
 * has no custom name until other code sets one. The two price methods work on the same pair of
 * prices and leave the record unchanged.
 */
#include "material_info_brief.h"

#include "utils/string_util.h"

#include "data/products/product_extension.h"
#include "utils/number_extensions.h"

template class RecordSchema<MaterialInfoBrief>;

static_assert(TableRecord<MaterialInfoBrief>, "the provider reads and writes product rows");

namespace {

} // namespace

// Tries the custom name, then the name of the asked slot, then materialName. Another slot is never
// tried: with slot 3, an empty materialName3 and a filled materialName2, the result is
// materialName. Slots other than 2, 3 and 4, such as 0 or 1, go straight to materialName once
// there is no custom name.
QString MaterialInfoBrief::getDescription(int slot) const
{
    // Comes before the slots, so a custom name is the same in each of them. The test also guards
    // the dereference, as the optional may be unset.
    if (StringUtil::isNotEmptyString(customeMaterialName))
        return *customeMaterialName;
    if (slot == 2 && StringUtil::isNotEmptyString(materialName2))
        return *materialName2;
    if (slot == 3 && StringUtil::isNotEmptyString(materialName3))
        return *materialName3;
    if (slot == 4 && StringUtil::isNotEmptyString(materialName4))
        return *materialName4;
    // Gives an empty string, and no failure, when the product has no name at all.
    return materialName.value_or(QString());
}

// Returns the price with GST. A price that already includes it comes back as stored, unrounded and
// possibly unset; otherwise a value is always returned, since a missing price counts as 0. Callers
// must therefore expect either an empty result or 0 for a product without a price.
std::optional<double> MaterialInfoBrief::salePriceWithGst(bool wholesale) const
{
    // There is no fallback between the two: a product without wholeSalePrice does not borrow
    // consultSalePrice.
    const std::optional<double> base = wholesale ? wholeSalePrice : consultSalePrice;
    if (includeGST)
        return base;
    // gstRate is a percentage: 10.00 at 9 gives 10.00 * (0.09 + 1) = 10.90. A missing rate counts
    // as 0 and leaves the price as it is, apart from rounding.
    return NumberRounding::toMoney(base.value_or(0) * (gstRate.value_or(0) / 100 + 1));
}

// Takes discountPercent as the part to take off, so 0 keeps the price and 100 makes it 0; the
// value is not clamped. allowDiscount and itemDiscountRate play no part here, which leaves the
// choice of discount to the caller. Unlike salePriceWithGst, the result is rounded in both
// branches and never unset, with 0 for a missing price.
double MaterialInfoBrief::saleDiscountPriceWithGst(bool wholesale, double discountPercent) const
{
    const double base = (wholesale ? wholeSalePrice : consultSalePrice).value_or(0);
    // GST is already in the price and is not added again: 20.00 less 25 percent is 20 * 75 / 100 =
    // 15.00.
    if (includeGST)
        return NumberRounding::toMoney(base * (100 - discountPercent) / 100);
    // Applies GST and discount before a single rounding: 20.00 with gstRate 10 and 25 percent off
    // is 20 * 1.1 * 0.75 = 16.50. Discounting the result of salePriceWithGst instead would round
    // twice and could differ in the last digit.
    return NumberRounding::toMoney(base * (gstRate.value_or(0) / 100 + 1) *
                                   (100 - discountPercent) / 100);
}

// materialCode alone is the key, so a product has one row whatever its deptCode.
const RecordSchema<MaterialInfoBrief> &MaterialInfoBrief::schema()
{
    using F = Fields<MaterialInfoBrief>;
    using R = MaterialInfoBrief;
    // True for true or 1; anything else, the text "1" included, is false.
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(QString::fromLatin1(key), member, FlagRead::trueOrOneElseFalse);
    };
    // Joins the five index statements into the one string that indexes() takes.
    static const QString separator = QStringLiteral("\n") + QString(12, QLatin1Char(' '));
    // Built by a lambda run on the spot, because the hook and its keys are set after construction
    // while s itself is const. It runs only during the first call, while the flag helper it refers
    // to still exists.
    static const RecordSchema<R> s = [&] {
        // The column list fixes the table's order and the field list keeps its own, as includeGST
        // shows; each stored field stands in both. The grid index saves the sort only while the
        // query orders by firstPinYinName and then identityCode, both in the same direction.
        // hsSubModel has an empty reader: an incoming value is dropped and the member stays as it
        // was.
        RecordSchema<R> schema{
            QStringLiteral("MaterialInfoBrief"),
            StoredTable(QStringLiteral("gy_materialinfo"), 3.2)
                // The first index is named after identityCode but indexes
                // materialCode; kept as the existing databases have it. The NOCASE
                // ones serve the lookups that ignore case.
                .indexes(QStringList{
                    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialinfo_identityCode ON "
                                   "%1 (materialCode);"),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialinfo_barcode ON "
                                   "%1 (barCode);"),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialinfo_barcode_nocase ON "
                                   "%1 (barCode COLLATE NOCASE);"),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialinfo_identitycode_nocase "
                                   "ON %1 (identityCode COLLATE NOCASE);"),
                    // The product grid's order: its first page is read off
                    // the index instead of sorting every product.
                    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialinfo_grid_order ON "
                                   "%1 (firstPinYinName, identityCode);"),
                }
                             .join(separator))
                .columnsInOrder({
                    "materialCode",
                    "deptCode",
                    "useDeptCode",
                    "identityCode",
                    "materialName",
                    "materialName2",
                    "materialName3",
                    "materialName4",
                    "isColor",
                    "isShelfLife",
                    "trackingType",
                    "includeGST",
                    "openPrice",
                    "allowDiscount",
                    "itemDiscountRate",
                    "gstRate",
                    "defaultSalesQty",
                    "minAddQty",
                    "hsUnitRatio",
                    "model",
                    "materialSortCode",
                    "materialSortName",
                    "materialSortTreeCode",
                    "shelfLifeDays",
                    "advCourse",
                    "stopFlag",
                    "minUnitCode",
                    "minUnitName",
                    "hsUnitCode",
                    "hsUnitName",
                    "helpName",
                    "firstPinYinChar",
                    "firstPinYinName",
                    "fullPinYinName",
                    "barCode",
                    "imagePathUrl",
                    "consultPurchasePrice",
                    "consultSalePrice",
                    "wholeSalePrice",
                    "costPrice",
                    "showOnPos",
                    "scalable",
                    "tareWeight",
                    "familyPromotionID",
                    "wholesaleFamilyPromotionID",
                    "isDeleted",
                    "allowCustomeName",
                    "unitRoundingUp",
                    "jsonContent",
                    "allowRewardPoint",
                    "rewardPointsMultiplier",
                }),
            {
                F::text("materialCode", &R::materialCode).column("nvarchar(50)").primaryKey(),
                F::text("deptCode", &R::deptCode).column("nvarchar(50)", 2),
                F::text("useDeptCode", &R::useDeptCode).column("nvarchar(50)", 3.3),
                F::text("uniqueMatInCode", &R::uniqueMatInCode).notColumn(),
                F::text("identityCode", &R::identityCode).column("nvarchar(50)"),
                F::text("materialName", &R::materialName).column("NVARCHAR(255)"),
                F::text("materialName2", &R::materialName2).column("NVARCHAR(255)"),
                F::text("materialName3", &R::materialName3).column("NVARCHAR(255)"),
                F::text("materialName4", &R::materialName4).column("NVARCHAR(255)"),
                flag("isColor", &R::isColor).column("BOOLEAN"),
                flag("isShelfLife", &R::isShelfLife).column("BOOLEAN"),
                F::integer("trackingType", &R::trackingType).column("INT"),
                flag("openPrice", &R::openPrice).column("BOOLEAN"),
                flag("allowDiscount", &R::allowDiscount).column("BOOLEAN"),
                F::number("itemDiscountRate", &R::itemDiscountRate).column("DOUBLE"),
                F::number("gstRate", &R::gstRate).column("DOUBLE"),
                flag("includeGST", &R::includeGST).column("BOOLEAN"),
                F::number("defaultSalesQty", &R::defaultSalesQty).column("DOUBLE"),
                F::number("minAddQty", &R::minAddQty).column("DOUBLE", 3.3),
                F::text("model", &R::model).column("nvarchar(50)"),
                F::text("materialSortCode", &R::materialSortCode).column("nvarchar(50)"),
                F::text("materialSortName", &R::materialSortName).column("nvarchar(50)", 3.3),
                F::text("materialSortTreeCode", &R::materialSortTreeCode).column("nvarchar(50)"),
                F::number("shelfLifeDays", &R::shelfLifeDays).column("INT"),
                F::number("advCourse", &R::advCourse).column("INT"),
                flag("stopFlag", &R::stopFlag).column("BOOLEAN"),
                F::text("minUnitCode", &R::minUnitCode).column("nvarchar(50)"),
                F::text("minUnitName", &R::minUnitName).column("nvarchar(50)"),
                F::text("hsUnitCode", &R::hsUnitCode).column("nvarchar(50)"),
                F::text("hsUnitName", &R::hsUnitName).column("nvarchar(50)", 3.3),
                F::number("hsUnitRatio", &R::hsUnitRatio).column("DOUBLE"),
                F::text("hsSubModel", &R::hsSubModel).notColumn().readWith([](R &, const Json &) {
                }),
                F::text("helpName", &R::helpName).column("nvarchar(50)"),
                F::text("firstPinYinChar", &R::firstPinYinChar).column("nvarchar(50)"),
                F::text("firstPinYinName", &R::firstPinYinName).column("nvarchar(50)"),
                F::text("fullPinYinName", &R::fullPinYinName).column("nvarchar(50)"),
                F::text("barCode", &R::barCode).column("nvarchar(50)"),
                F::text("imagePathUrl", &R::imagePathUrl).column("nvarchar(50)"),
                F::number("consultPurchasePrice", &R::consultPurchasePrice).column("DOUBLE"),
                F::number("consultSalePrice", &R::consultSalePrice).column("DOUBLE"),
                F::number("wholeSalePrice", &R::wholeSalePrice).column("DOUBLE"),
                F::number("costPrice", &R::costPrice).column("DOUBLE"),
                F::text("barUnitCode", &R::barUnitCode).notColumn(),
                flag("showOnPos", &R::showOnPos).column("BOOLEAN"),
                flag("scalable", &R::scalable).column("BOOLEAN"),
                F::number("tareWeight", &R::tareWeight).column("DOUBLE"),
                F::integer("familyPromotionID", &R::familyPromotionID).column("INT"),
                F::integer("wholesaleFamilyPromotionID", &R::wholesaleFamilyPromotionID)
                    .column("INT"),
                flag("isDeleted", &R::isDeleted).column("BOOLEAN"),
                // The misspelled wire names are the cloud's.
                flag("allowCustomeName", &R::allowCustomeName).column("BOOLEAN", 2),
                F::text("customeMaterialName", &R::customeMaterialName).notColumn(),
                flag("unitRoundingUp", &R::unitRoundingUp).column("BOOLEAN", 2.1),
                F::number("minNowQuantity", &R::minNowQuantity).notColumn(),
                // Must be text when present; the extension is read from it after
                // the fields, as "extendInfo" wins over it.
                F::custom(
                    ProductExtension::textKey,
                    [](R &, const Json &value) { RecordFields::readText(value); },
                    [](const R &record) { return ProductExtension::write(record.extendInfo); },
                    [](R &) {})
                    .column("TEXT", 3.3),
                flag("allowRewardPoint", &R::allowRewardPoint).column("BOOLEAN", 3.3),
                F::number("rewardPointsMultiplier", &R::rewardPointsMultiplier)
                    .column("DOUBLE", 3.3),
            }};
        // Both keys from which the extension can come; the object's key appears nowhere in the
        // field list above.
        schema.afterReadKeys = std::vector<std::string>{ProductExtension::objectKey.toStdString(),
                                                        ProductExtension::textKey.toStdString()};
        // Gets the whole JSON because one key has to be weighed against the other, which the
        // reader of a single field cannot do. extendInfo is replaced, not merged: what it held
        // before reading is gone.
        schema.afterRead = [](R &record, const Json &json) {
            record.extendInfo = ProductExtension::read<MaterialInfoExtend>(
                QStringLiteral("MaterialInfoBrief"), json);
        };
        return schema;
    }();
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_materialInfoSchema = MaterialInfoBrief::schema();
} // namespace
