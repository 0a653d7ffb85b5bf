/*
 * Ties a price-list line to its JSON keys, to its row in gy_sellpricing_sub and to the PricingItem
 * made from it. The schema names the key, column and member of each stored field, while
 * convertToPricingItem copies the line in memory and adds the value that belongs to the list
 * header. Product rows are outside the schema and must be attached to the line before it is
 * converted.
 */
#include "sell_price_item_brief.h"

// The header declares this instantiation extern, so other source files link against the code
// generated here.
template class RecordSchema<SellPriceItemBrief>;

static_assert(TableRecord<SellPriceItemBrief>, "the provider reads and writes price-list lines");

// Copies member by member and leaves out only calcType. A member added to the line reaches pricing
// only if it is also copied here.
PricingItem SellPriceItemBrief::convertToPricingItem(qint64 priceApply) const
{
    PricingItem item;
    item.priceID = priceID;
    item.priceSubID = priceSubID;
    item.baseOnType = baseOnType;
    item.applyOnType = applyOnType;
    item.baseOnPriceID = baseOnPriceID;
    item.effectStartDate = effectStartDate;
    item.effectEndDate = effectEndDate;
    item.weekCodes = weekCodes;
    item.quantity = quantity;
    item.priceType = priceType;
    item.sellOperateType = sellOperateType;
    // The line has no such member, so the caller passes the header's: 0 for an ordinary list, 1
    // for a promotion list.
    item.priceApply = priceApply;
    item.priceValue = priceValue;
    item.extendValue = extendValue;
    item.roudingType = roudingType;
    item.keepWhenExceed = keepWhenExceed;
    item.publishTime = publishTime;
    item.invalid = invalid;
    item.auxSortCode = auxSortCode;
    // The line holds neither rowId nor isFamilyPromotion, so both get fixed starting values.
    item.rowId = 0;
    item.isFamilyPromotion = false;
    item.materialSortCode = materialSortCode;
    item.materialSortTreeCode = materialSortTreeCode;
    // Copied as it stands: if no rows were attached, the item's materials stay empty too.
    item.materials = materials;
    return item;
}

const RecordSchema<SellPriceItemBrief> &SellPriceItemBrief::schema()
{
    using F = Fields<SellPriceItemBrief>;
    using R = SellPriceItemBrief;
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(QString::fromLatin1(key), member, FlagRead::trueOrOneElseFalse);
    };
    // Built once, on the first call, and shared afterwards. The table order and the field list
    // name the same columns in different orders: calcType is third in the table but sixth among
    // the fields. A new column belongs in both. weekCodes carries 1.6, above the table's 1.5, so
    // an existing table gains it without a rebuild. A sellOperateType code without a member, such
    // as 2, reads as empty.
    static const RecordSchema<R> s{
        QStringLiteral("SellPriceItemBrief"),
        StoredTable(QStringLiteral("gy_sellpricing_sub"), 1.5)
            .columnsInOrder({"priceID",          "priceSubID",    "calcType",
                             "baseOnType",       "applyOnType",   "baseOnPriceID",
                             "materialSortCode", "auxSortCode",   "materialSortTreeCode",
                             "effectStartDate",  "effectEndDate", "weekCodes",
                             "quantity",         "priceType",     "roudingType",
                             "sellOperateType",  "priceValue",    "extendValue",
                             "keepWhenExceed",   "publishTime",   "invalid"})
            // Its key (priceSubID, priceID) does not serve a look-up by list.
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sellpricingsub_priceid "
                                    "ON %1 (priceID);")),
        {
            F::lenientInteger("priceID", &R::priceID).column("BIGINT").parentKey(),
            F::lenientInteger("priceSubID", &R::priceSubID).column("BIGINT").primaryKey(),
            F::text("materialSortCode", &R::materialSortCode).column("nvarchar(50)"),
            F::text("auxSortCode", &R::auxSortCode).column("nvarchar(50)"),
            F::text("materialSortTreeCode", &R::materialSortTreeCode).column("nvarchar(50)"),
            F::integer("calcType", &R::calcType).column("INT"),
            F::integer("baseOnType", &R::baseOnType).column("INT"),
            F::integer("applyOnType", &R::applyOnType).column("INT"),
            F::integer("baseOnPriceID", &R::baseOnPriceID).column("INT"),
            F::number("extendValue", &R::extendValue).column("DOUBLE"),
            F::integer("roudingType", &R::roudingType).column("INT"),
            F::text("effectStartDate", &R::effectStartDate).column("nvarchar(50)"),
            F::text("effectEndDate", &R::effectEndDate).column("nvarchar(50)"),
            F::number("quantity", &R::quantity).column("DOUBLE"),
            F::integer("priceType", &R::priceType).column("INT"),
            F::enumeration("sellOperateType", &R::sellOperateType, sellOperateTypeFromInt,
                           UnknownCode::empty)
                .column("INT"),
            F::number("priceValue", &R::priceValue).column("DOUBLE"),
            flag("keepWhenExceed", &R::keepWhenExceed).column("BOOLEAN"),
            F::text("publishTime", &R::publishTime).column("nvarchar(50)"),
            flag("invalid", &R::invalid).column("BOOLEAN"),
            F::text("weekCodes", &R::weekCodes).column("nvarchar(50)", 1.6),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_priceItemSchema = SellPriceItemBrief::schema();
} // namespace
