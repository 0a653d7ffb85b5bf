/*
 * Maps sell promotions between JSON and three tables, one each for headers, condition rules and
 * rewards. In JSON a promotion nests its rules and rewards; in the tables they are separate rows
 * that carry its sellPromotionID. The nested lists and the product scopes are therefore marked as
 * no columns, and a record read from its row lacks them until they are attached.
 */
#include "sell_promotion_dto.h"

// The header declares these instantiations extern, so a record class added there in the same way
// needs its own line here.
template class RecordSchema<SellPromotionConditionRuleDTO>;
template class RecordSchema<SellPromotionRewardDTO>;
template class RecordSchema<SellPromotionDTO>;

// Checked at compile time: a change that makes one of these records unfit for table storage stops
// the build here.
static_assert(TableRecord<SellPromotionConditionRuleDTO>, "the provider reads and writes rules");
static_assert(TableRecord<SellPromotionRewardDTO>, "the provider reads and writes rewards");
static_assert(TableRecord<SellPromotionDTO>, "the provider reads and writes promotions");

namespace {

// The record type is deduced from the member pointer, so one helper serves both rewards and
// promotions: &SellPromotionDTO::invalid gives a FieldDef<SellPromotionDTO>. Sharing it keeps the
// same reading of flags in both schemas.
template<typename R> FieldDef<R> flagOf(const char *key, bool R::*member)
{
    return Fields<R>::flag(QString::fromLatin1(key), member, FlagRead::trueOrOneElseFalse);
}

} // namespace

// buzId identifies a rule, but the rules of a promotion are found by sellPromotionID, hence the
// index. Both thresholds are optional, so an unset minimum stays distinct from a minimum of 0.
const RecordSchema<SellPromotionConditionRuleDTO> &SellPromotionConditionRuleDTO::schema()
{
    using F = Fields<SellPromotionConditionRuleDTO>;
    using R = SellPromotionConditionRuleDTO;
    static const RecordSchema<R> s{
        QStringLiteral("SellPromotionConditionRuleDTO"),
        StoredTable(QStringLiteral("gy_sellpromotion_rule"), 1)
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sellpromotionrule_promotionid "
                                    "ON %1 (sellPromotionID);")),
        {
            F::integer("buzId", &R::buzId).column("INT").primaryKey(),
            F::integer("sellPromotionID", &R::sellPromotionID).column("INT"),
            F::number("minQuantity", &R::minQuantity).column("DOUBLE"),
            F::number("minAmount", &R::minAmount).column("DOUBLE"),
            F::record("among", &R::among).notColumn().whenPresent(),
            F::record("exceptAmong", &R::exceptAmong).notColumn().whenPresent(),
        }};
    return s;
}

// A rewardType code without a member, such as 4, reads as empty, so users of a reward must handle
// a missing type. discountOn and discountType are plain integers and are not checked against an
// enumeration. multiTimesEnabled is a bool in memory but an INT column.
const RecordSchema<SellPromotionRewardDTO> &SellPromotionRewardDTO::schema()
{
    using F = Fields<SellPromotionRewardDTO>;
    using R = SellPromotionRewardDTO;
    static const RecordSchema<R> s{
        QStringLiteral("SellPromotionRewardDTO"),
        StoredTable(QStringLiteral("gy_sellpromotion_reward"), 1.2)
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sellpromotionreward_promotionid "
                                    "ON %1 (sellPromotionID);")),
        {
            F::integer("buzId", &R::buzId).column("INT").primaryKey(),
            F::integer("sellPromotionID", &R::sellPromotionID).column("INT"),
            F::enumeration("rewardType", &R::rewardType, rewardTypeFromInt, UnknownCode::empty)
                .column("INT"),
            F::integer("discountOn", &R::discountOn).column("INT"),
            F::integer("discountType", &R::discountType).column("INT"),
            F::number("priceValue", &R::priceValue).column("DOUBLE"),
            F::text("descriptionOnOrder", &R::descriptionOnOrder).column("nvarchar(50)"),
            flagOf("multiTimesEnabled", &R::multiTimesEnabled).column("INT"),
            F::number("maxDiscountAmount", &R::maxDiscountAmount).column("DOUBLE"),
            F::number("quantityRewarded", &R::quantityRewarded).column("DOUBLE"),
            F::number("discountRateRewarded", &R::discountRateRewarded).column("DOUBLE"),
            F::record("among", &R::among).notColumn().whenPresent(),
            F::record("exceptAmong", &R::exceptAmong).notColumn().whenPresent(),
        }};
    return s;
}

// The table stands at version 1.1, and columns with a higher number are added to an existing table
// without a rebuild: weekCodes at 1.2, priority at 1.3, promotionGroup and isDeleted at 1.4. The
// column types of the flags differ: isDeleted is BOOLEAN, the others INT. An unknown
// sellOperateType code leaves that member empty.
const RecordSchema<SellPromotionDTO> &SellPromotionDTO::schema()
{
    using F = Fields<SellPromotionDTO>;
    using R = SellPromotionDTO;
    static const RecordSchema<R> s{
        QStringLiteral("SellPromotionDTO"),
        StoredTable(QStringLiteral("gy_sellpromotion"), 1.1),
        {
            F::integer("sellPromotionID", &R::sellPromotionID).column("INT").primaryKey(),
            F::text("sellPromotionCode", &R::sellPromotionCode).column("nvarchar(50)"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("sellPromotionName", &R::sellPromotionName).column("nvarchar(50)"),
            F::enumeration("sellOperateType", &R::sellOperateType, sellOperateTypeFromInt,
                           UnknownCode::empty)
                .column("INT"),
            F::text("effectStartDate", &R::effectStartDate).column("nvarchar(50)"),
            F::text("effectEndDate", &R::effectEndDate).column("nvarchar(50)"),
            F::text("weekCodes", &R::weekCodes).column("nvarchar(50)", 1.2),
            F::integer("priority", &R::priority).column("INT", 1.3),
            F::integer("promotionGroup", &R::promotionGroup).column("INT", 1.4),
            flagOf("invalid", &R::invalid).column("INT"),
            flagOf("includeTax", &R::includeTax).column("INT"),
            F::text("remark", &R::remark).column("nvarchar(50)"),
            flagOf("webSalesEnabled", &R::webSalesEnabled).column("INT"),
            flagOf("posEnabled", &R::posEnabled).column("INT"),
            flagOf("eCommerceEnabled", &R::eCommerceEnabled).column("INT"),
            F::text("maker", &R::maker).column("nvarchar(50)"),
            F::text("makeTime", &R::makeTime).column("nvarchar(50)"),
            F::text("checker", &R::checker).column("nvarchar(50)"),
            F::text("checkTime", &R::checkTime).column("nvarchar(50)"),
            F::recordList("conditionRules", &R::conditionRules).notColumn().whenPresent(),
            F::recordList("rewards", &R::rewards).notColumn().whenPresent(),
            flagOf("isDeleted", &R::isDeleted).column("BOOLEAN", 1.4),
        }};
    return s;
}

namespace {
// Built at start-up so that their secret marks are known before any log line.
[[maybe_unused]] const auto &s_ruleSchema = SellPromotionConditionRuleDTO::schema();
[[maybe_unused]] const auto &s_rewardSchema = SellPromotionRewardDTO::schema();
// Variables at this level are initialized from top to bottom, so the schemas of the nested rules
// and rewards already exist when this one is built.
[[maybe_unused]] const auto &s_promotionSchema = SellPromotionDTO::schema();
} // namespace
