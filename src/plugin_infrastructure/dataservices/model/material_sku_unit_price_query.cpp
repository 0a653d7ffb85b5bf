#include "material_sku_unit_price_query.h"

template class RecordSchema<MaterialSkuUnitPriceQuery>;

const RecordSchema<MaterialSkuUnitPriceQuery> &MaterialSkuUnitPriceQuery::schema()
{
    using F = Fields<MaterialSkuUnitPriceQuery>;
    using R = MaterialSkuUnitPriceQuery;
    static const RecordSchema<R> s{QStringLiteral("MaterialSkuUnitPriceQuery"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::text("materialCode", &R::materialCode),
                                       F::text("matInCode", &R::matInCode),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_skuUnitPriceQuerySchema = MaterialSkuUnitPriceQuery::schema();
} // namespace
