#include "material_unit_price_brief.h"

template class RecordSchema<MaterialUnitPriceBrief>;
template class RecordSchema<MaterialUnitPriceRequest>;

static_assert(TableRecord<MaterialUnitPriceBrief>, "the provider reads and writes unit-price rows");

const RecordSchema<MaterialUnitPriceBrief> &MaterialUnitPriceBrief::schema()
{
    using F = Fields<MaterialUnitPriceBrief>;
    using R = MaterialUnitPriceBrief;
    static const RecordSchema<R> s{
        QStringLiteral("MaterialUnitPriceBrief"),
        StoredTable(QStringLiteral("gy_materialunit_price"), 3)
            .columnsInOrder({"pid", "deptCode", "unitCode", "materialCode", "matInCode",
                             "consultPurchasePrice", "consultSalePrice", "wholeSalePrice",
                             "updateAt"})
            // The product pull replaces a page's prices by their products.
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialunitprice_materialcode "
                                    "ON %1 (materialCode);")),
        {
            F::integer("pid", &R::pid).column("BIGINT").primaryKey(),
            F::text("materialCode", &R::materialCode).column("nvarchar(50)"),
            // Column version below the table's: an older table is rebuilt with it.
            F::text("matInCode", &R::matInCode).column("nvarchar(50)", 1.3),
            F::text("unitCode", &R::unitCode).column("nvarchar(50)"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::number("consultPurchasePrice", &R::consultPurchasePrice).column("DOUBLE"),
            F::number("consultSalePrice", &R::consultSalePrice).column("DOUBLE"),
            F::number("wholeSalePrice", &R::wholeSalePrice).column("DOUBLE"),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
            F::text("unitName", &R::unitName).notColumn(),
            F::number("unitRatio", &R::unitRatio).notColumn(),
        }};
    return s;
}

const RecordSchema<MaterialUnitPriceRequest> &MaterialUnitPriceRequest::schema()
{
    using F = Fields<MaterialUnitPriceRequest>;
    using R = MaterialUnitPriceRequest;
    static const RecordSchema<R> s{QStringLiteral("MaterialUnitPriceRequest"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::text("materialCode", &R::materialCode),
                                       F::text("matInCode", &R::matInCode),
                                       F::text("unitCode", &R::unitCode),
                                       F::number("consultPurchasePrice", &R::consultPurchasePrice),
                                       F::number("consultSalePrice", &R::consultSalePrice),
                                       F::number("wholeSalePrice", &R::wholeSalePrice),
                                       F::number("unitRatio", &R::unitRatio),
                                   }};
    return s;
}

namespace {
// Built at start-up so that their secret marks are known before any log line.
[[maybe_unused]] const auto &s_unitPriceSchema = MaterialUnitPriceBrief::schema();
[[maybe_unused]] const auto &s_unitPriceRequestSchema = MaterialUnitPriceRequest::schema();
} // namespace
