/*
 * Describes once, for JSON and for the table gy_sellpromotion_among, how a scope entry is read and
 * written, and how a scope wraps a list of entries. Each schema is built on the first call of its
 * schema function and then shared by all records of the type.
 */
#include "product_among_dto.h"

// The header declares these instantiations extern, so they must be defined in one source file or
// linking fails.
template class RecordSchema<SellPromotionAmongItemDTO>;
template class RecordSchema<ProductAmongDTO>;

// Stops the build if the entry no longer meets what a table record needs.
static_assert(TableRecord<SellPromotionAmongItemDTO>,
              "the provider reads and writes scope entries");

const RecordSchema<SellPromotionAmongItemDTO> &SellPromotionAmongItemDTO::schema()
{
    using F = Fields<SellPromotionAmongItemDTO>;
    using R = SellPromotionAmongItemDTO;
    // The explicit column order differs from the field list below: rewardBuzId comes before
    // conditionRuleBuzId in the table. A new column has to be considered in both lists.
    static const RecordSchema<R> s{
        QStringLiteral("SellPromotionAmongItemDTO"),
        StoredTable(QStringLiteral("gy_sellpromotion_among"), 1.1)
            .columnsInOrder({"buzId", "sellPromotionID", "rewardBuzId", "conditionRuleBuzId",
                             "amongCode", "amongType", "isExcluded", "identityCode", "amongName"})
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sellpromotionamong_promotionid "
                                    "ON %1 (sellPromotionID);")),
        {
            F::integer("buzId", &R::buzId).column("INT").primaryKey(),
            F::integer("sellPromotionID", &R::sellPromotionID).column("INT"),
            F::integer("conditionRuleBuzId", &R::conditionRuleBuzId).column("INT"),
            F::integer("rewardBuzId", &R::rewardBuzId).column("INT"),
            F::text("amongCode", &R::amongCode).column("nvarchar(50)"),
            F::enumeration("amongType", &R::amongType, productAmongTypeFromInt, UnknownCode::empty)
                .column("INT"),
            F::flag("isExcluded", &R::isExcluded, FlagRead::trueOrOneElseFalse).column("INT"),
            F::text("identityCode", &R::identityCode).column("nvarchar(50)"),
            F::text("amongName", &R::amongName).column("nvarchar(50)"),
        }};
    return s;
}

const RecordSchema<ProductAmongDTO> &ProductAmongDTO::schema()
{
    using F = Fields<ProductAmongDTO>;
    static const RecordSchema<ProductAmongDTO> s{
        QStringLiteral("ProductAmongDTO"),
        {F::recordList("items", &ProductAmongDTO::items).whenPresent()}};
    return s;
}

namespace {
// Built at start-up so that their secret marks are known before any log line.
[[maybe_unused]] const auto &s_amongItemSchema = SellPromotionAmongItemDTO::schema();
// Binding the reference is what forces the call at start-up.
[[maybe_unused]] const auto &s_amongSchema = ProductAmongDTO::schema();
} // namespace
