/*
 * Describes how a product row of a price-list line is read from JSON, written back and stored in
 * gy_sellpricesub_material.
 */
#include "sell_price_item_material_brief.h"

template class RecordSchema<SellPriceItemMaterialBrief>;

static_assert(TableRecord<SellPriceItemMaterialBrief>,
              "the provider reads and writes price-list product rows");

// The fields list matInCode before materialCode, but the table has them the other way round, as
// columnsInOrder gives. The primary key pid does not help to find the rows of one price list,
// hence the index on priceID. Both priceID and priceSubID are plain columns here, although
// together they point to the line that owns the row.
const RecordSchema<SellPriceItemMaterialBrief> &SellPriceItemMaterialBrief::schema()
{
    using F = Fields<SellPriceItemMaterialBrief>;
    using R = SellPriceItemMaterialBrief;
    static const RecordSchema<R> s{
        QStringLiteral("SellPriceItemMaterialBrief"),
        StoredTable(QStringLiteral("gy_sellpricesub_material"), 1.4)
            .columnsInOrder(
                {"pid", "priceID", "priceSubID", "materialCode", "matInCode", "updateAt"})
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sellpricesubmaterial_priceid "
                                    "ON %1 (priceID);")),
        {
            // The parent-key mark alone makes it the primary key.
            F::lenientInteger("pid", &R::pid).column("BIGINT").parentKey(),
            F::lenientInteger("priceID", &R::priceID).column("BIGINT"),
            F::lenientInteger("priceSubID", &R::priceSubID).column("BIGINT"),
            F::text("matInCode", &R::matInCode).column("nvarchar(50)"),
            F::text("materialCode", &R::materialCode).column("nvarchar(50)"),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_priceMaterialSchema = SellPriceItemMaterialBrief::schema();
} // namespace
