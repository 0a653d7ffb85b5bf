/*
 * Maps the members of BenchItem to the columns of the table bench_item and names the index that
 * goes with it. The schema is built once, on the first call, and handed out by reference after
 * that. The raw side of the benchmark binds and reads by position, so the order of the field list
 * here has to stay in step with RawDb::bind and RawDb::read.
 */
#include "bench_item.h"

// The one instantiation that the extern template in the header refers to; without it the other
// units would not link.
template class RecordSchema<BenchItem>;

// Stops the build here if BenchItem no longer meets the concept.
static_assert(TableRecord<BenchItem>);

const RecordSchema<BenchItem> &BenchItem::schema()
{
    using F = Fields<BenchItem>;
    // These four helpers fix one column type per kind of member, so the list below names just key
    // and member.
    const auto text = [](const char *key, std::optional<QString> BenchItem::*member) {
        return F::text(key, member).column("nvarchar(255)");
    };
    // Takes the type as an argument because ids and the millisecond time need BIGINT while the
    // rest are INT.
    const auto integer = [](const char *key, std::optional<qint64> BenchItem::*member,
                            const char *type) { return F::integer(key, member).column(type); };
    const auto real = [](const char *key, std::optional<double> BenchItem::*member) {
        return F::number(key, member).column("DOUBLE");
    };
    const auto flag = [](const char *key, bool BenchItem::*member) {
        return F::flag(key, member).column("BOOLEAN");
    };
    // A local static: initialised once even if threads race to the first call. The index on
    // groupNo serves the queries by group, and IF NOT EXISTS lets its statement run again without
    // an error.
    static const RecordSchema<BenchItem> s{
        QStringLiteral("BenchItem"),
        StoredTable(QStringLiteral("bench_item"), 1.0)
            .indexes(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS bench_item_group ON bench_item (groupNo)")),
        {
            F::text("code", &BenchItem::code).column("nvarchar(50)").primaryKey(),
            text("name", &BenchItem::name),
            text("shortName", &BenchItem::shortName),
            text("spec", &BenchItem::spec),
            text("brand", &BenchItem::brand),
            text("origin", &BenchItem::origin),
            text("barcode", &BenchItem::barcode),
            text("unitName", &BenchItem::unitName),
            text("categoryName", &BenchItem::categoryName),
            text("supplierName", &BenchItem::supplierName),
            text("colour", &BenchItem::colour),
            text("remark", &BenchItem::remark),
            text("description", &BenchItem::description),
            integer("productId", &BenchItem::productId, "BIGINT"),
            integer("supplierId", &BenchItem::supplierId, "BIGINT"),
            integer("categoryId", &BenchItem::categoryId, "BIGINT"),
            integer("groupNo", &BenchItem::groupNo, "INT"),
            integer("stockQty", &BenchItem::stockQty, "INT"),
            integer("sortIndex", &BenchItem::sortIndex, "INT"),
            integer("shelfLife", &BenchItem::shelfLife, "INT"),
            integer("createdAtMs", &BenchItem::createdAtMs, "BIGINT"),
            real("price", &BenchItem::price),
            real("costPrice", &BenchItem::costPrice),
            real("memberPrice", &BenchItem::memberPrice),
            real("taxRate", &BenchItem::taxRate),
            real("weight", &BenchItem::weight),
            real("discount", &BenchItem::discount),
            flag("isActive", &BenchItem::isActive),
            flag("isWeighed", &BenchItem::isWeighed),
            flag("allowDiscount", &BenchItem::allowDiscount),
        }};
    return s;
}
