/*
 * Keeps family promotions in gy_familypromotionmain, keyed by promotionID, and turns them into
 * pricing items. The schema fills a record from JSON or a row; convertToPricingItem then copies
 * its pricing part into a PricingItem marked as a family promotion. Code, name, remark, department
 * and update time stay behind in the record.
 */
#include "family_promotion_main_brief.h"

template class RecordSchema<FamilyPromotionMainBrief>;

static_assert(TableRecord<FamilyPromotionMainBrief>,
              "the provider reads and writes family promotions");

// Copies the optionals as they are, so a value missing from the promotion is handed over as
// missing and not as 0. What has no source in the record gets a constant: applyOnType, priceApply,
// rowId and isFamilyPromotion.
PricingItem FamilyPromotionMainBrief::convertToPricingItem() const
{
    PricingItem item;
    item.priceID = promotionID;
    item.baseOnType = baseOnType;
    item.applyOnType = 7;
    item.effectStartDate = effectStartDate;
    item.effectEndDate = effectEndDate;
    item.weekCodes = weekCodes;
    item.quantity = quantity;
    item.priceType = priceType;
    item.sellOperateType = sellOperateType;
    item.priceApply = 0;
    item.priceValue = priceValue;
    item.extendValue = extendValue;
    item.roudingType = roudingType;
    item.keepWhenExceed = keepWhenExceed;
    item.publishTime = publishTime;
    // The item has one mark for both reasons: a deleted promotion whose own invalid is false still
    // arrives as invalid, so code that works on the item need not know isDeleted.
    item.invalid = invalid || isDeleted;
    item.rowId = 0;
    item.isFamilyPromotion = true;
    return item;
}

const RecordSchema<FamilyPromotionMainBrief> &FamilyPromotionMainBrief::schema()
{
    using F = Fields<FamilyPromotionMainBrief>;
    using R = FamilyPromotionMainBrief;
    // Gives the three flags one reading: true or 1 is true, anything else is false, null included.
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(QString::fromLatin1(key), member, FlagRead::trueOrOneElseFalse);
    };
    // weekCodes and isDeleted carry 1.3, above the table's 1.2. A null isDeleted reads as false,
    // and invalid then decides alone whether the item is invalid.
    static const RecordSchema<R> s{
        QStringLiteral("FamilyPromotionMainBrief"),
        StoredTable(QStringLiteral("gy_familypromotionmain"), 1.2),
        {
            F::integer("promotionID", &R::promotionID).column("BIGINT").primaryKey(),
            F::text("promotionCode", &R::promotionCode).column("nvarchar(50)"),
            F::text("promotionName", &R::promotionName).column("nvarchar(50)"),
            F::enumeration("sellOperateType", &R::sellOperateType, sellOperateTypeFromInt,
                           UnknownCode::empty)
                .column("INT"),
            F::integer("baseOnType", &R::baseOnType).column("INT"),
            F::integer("priceType", &R::priceType).column("INT"),
            F::number("quantity", &R::quantity).column("DOUBLE"),
            F::number("priceValue", &R::priceValue).column("DOUBLE"),
            F::number("extendValue", &R::extendValue).column("DOUBLE"),
            F::integer("roudingType", &R::roudingType).column("INT"),
            flag("keepWhenExceed", &R::keepWhenExceed).column("BOOLEAN"),
            F::text("effectStartDate", &R::effectStartDate).column("nvarchar(50)"),
            F::text("effectEndDate", &R::effectEndDate).column("nvarchar(50)"),
            F::text("weekCodes", &R::weekCodes).column("nvarchar(50)", 1.3),
            flag("invalid", &R::invalid).column("BOOLEAN"),
            F::text("remark", &R::remark).column("nvarchar(50)"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("publishTime", &R::publishTime).column("nvarchar(50)"),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
            flag("isDeleted", &R::isDeleted).column("BOOLEAN", 1.3),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_familyPromotionSchema = FamilyPromotionMainBrief::schema();
} // namespace
