/*
 * Describes how a purchase price line is read from and written to JSON and the table
 * gy_purchasepricesub. The schema is built once, already at start-up, and every later call returns
 * that same object.
 */
#include "purchase_price_item_brief.h"

// Defines the schema's template code in this one source file.
template class RecordSchema<PurchasePriceItemBrief>;

// Fails the build when the record stops fitting the table interface, for instance after its base
// class changed.
static_assert(TableRecord<PurchasePriceItemBrief>, "a stored record with a table definition");

const RecordSchema<PurchasePriceItemBrief> &PurchasePriceItemBrief::schema()
{
    using F = Fields<PurchasePriceItemBrief>;
    using R = PurchasePriceItemBrief;
    // The column order is given apart from the field list, which places extendValue and
    // roudingType earlier; both name the same columns and must be kept in step. With pid alone as
    // the key, the table holds one row per pid.
    static const RecordSchema<R> s{
        QStringLiteral("PurchasePriceItemBrief"),
        StoredTable(QStringLiteral("gy_purchasepricesub"), 1.1)
            .columnsInOrder({"pid", "deptCode", "supplierCode", "materialCode", "effectStartDate",
                             "effectEndDate", "quantity", "priceType", "roudingType", "priceValue",
                             "extendValue", "keepWhenExceed", "publishTime", "invalid"}),
        {
            // Marked as the parent key, which makes it the primary key.
            F::lenientInteger("pid", &R::pid).column("BIGINT").parentKey(),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("supplierCode", &R::supplierCode).column("nvarchar(50)"),
            F::text("materialCode", &R::materialCode).column("nvarchar(50)"),
            F::number("extendValue", &R::extendValue).column("DOUBLE"),
            F::integer("roudingType", &R::roudingType).column("INT"),
            F::text("effectStartDate", &R::effectStartDate).column("nvarchar(50)"),
            F::text("effectEndDate", &R::effectEndDate).column("nvarchar(50)"),
            F::number("quantity", &R::quantity).column("DOUBLE"),
            F::integer("priceType", &R::priceType).column("INT"),
            F::number("priceValue", &R::priceValue).column("DOUBLE"),
            F::flag("keepWhenExceed", &R::keepWhenExceed, FlagRead::trueOrOneElseFalse)
                .column("BOOLEAN"),
            F::text("publishTime", &R::publishTime).column("nvarchar(50)"),
            F::flag("invalid", &R::invalid, FlagRead::trueOrOneElseFalse).column("BOOLEAN"),
        }};
    // The static lives until the program ends, so callers may keep the reference.
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_purchasePriceSchema = PurchasePriceItemBrief::schema();
} // namespace
