/*
 * Describes the price-list header stored in gy_sellpricing_main and the request body that asks for
 * the lines of given lists. Only the header has a table, so only it is checked as a table record;
 * the request exists as JSON alone. A header may carry its lines in JSON, but they are kept out of
 * its row.
 */
#include "sell_price_main_brief.h"

template class RecordSchema<SellPriceMainBrief>;
template class RecordSchema<PricelistRelateSearch>;

static_assert(TableRecord<SellPriceMainBrief>, "the provider reads and writes price-list headers");

// The lines in items have a table of their own, so notColumn keeps them out of this one. A header
// read from its row therefore has no items until they are filled in separately.
const RecordSchema<SellPriceMainBrief> &SellPriceMainBrief::schema()
{
    using F = Fields<SellPriceMainBrief>;
    using R = SellPriceMainBrief;
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(QString::fromLatin1(key), member, FlagRead::trueOrOneElseFalse);
    };
    static const RecordSchema<R> s{
        QStringLiteral("SellPriceMainBrief"),
        StoredTable(QStringLiteral("gy_sellpricing_main"), 1.5)
            .columnsInOrder({"priceID", "priceCode", "pricelistName", "deptCode", "isDefault",
                             "invalid", "priceApply", "assignType", "priority", "lastUpdateTime",
                             "isDeleted", "updateAt"}),
        {
            F::integer("priceID", &R::priceID).column("BIGINT").primaryKey(),
            F::text("priceCode", &R::priceCode).column("nvarchar(50)"),
            flag("isDefault", &R::isDefault).column("BOOLEAN"),
            F::text("pricelistName", &R::pricelistName).column("nvarchar(50)"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            flag("invalid", &R::invalid).column("BOOLEAN"),
            F::recordList("items", &R::items).notColumn().whenPresent(),
            F::integer("priceApply", &R::priceApply).column("INT", 1.5),
            F::integer("assignType", &R::assignType).column("INT", 1.5),
            F::integer("priority", &R::priority).column("INT", 1.5),
            F::text("lastUpdateTime", &R::lastUpdateTime).column("nvarchar(50)", 1.5),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
            // Above the table's version: added to an existing table without a rebuild.
            flag("isDeleted", &R::isDeleted).column("BOOLEAN", 1.6),
        }};
    return s;
}

// No table is given, as this record is only sent. userCode can still be read from JSON, but its
// writer ignores the record and returns null. priceIDs is a custom field made of three functions,
// which read, write and clear it.
const RecordSchema<PricelistRelateSearch> &PricelistRelateSearch::schema()
{
    using F = Fields<PricelistRelateSearch>;
    using R = PricelistRelateSearch;
    static const RecordSchema<R> s{
        QStringLiteral("PricelistRelateSearch"),
        {
            F::text("userCode", &R::userCode).writeWith([](const R &) { return Json(nullptr); }),
            F::text("deptCode", &R::deptCode),
            F::custom(
                "priceIDs",
                [](R &record, const Json &value) {
                    // A lone number such as 7 is refused, not taken as a list of one.
                    if (!value.is_array())
                        throw RecordFields::KindMismatch{QStringLiteral("a list of integers"), {}};
                    // Collected apart from the record, so if readInteger throws on an element,
                    // priceIDs keeps its former value.
                    QList<qint64> ids;
                    for (const Json &element : value)
                        ids.append(RecordFields::readInteger(element));
                    record.priceIDs = ids;
                },
                [](const R &record) {
                    // Unset is written as null and a set but empty list as [], so the two stay
                    // distinct. Ids 7 and 9 give [7,9].
                    if (!record.priceIDs)
                        return Json(nullptr);
                    Json list = Json::array();
                    for (const qint64 id : *record.priceIDs)
                        list.push_back(id);
                    return list;
                },
                [](R &record) { record.priceIDs.reset(); }),
        }};
    return s;
}

namespace {
// Built at start-up so that their secret marks are known before any log line.
[[maybe_unused]] const auto &s_priceMainSchema = SellPriceMainBrief::schema();
[[maybe_unused]] const auto &s_relateSearchSchema = PricelistRelateSearch::schema();
} // namespace
