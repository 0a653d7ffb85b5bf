#include "material_info_query.h"

template class RecordSchema<MaterialInfoQuery>;

const RecordSchema<MaterialInfoQuery> &MaterialInfoQuery::schema()
{
    using F = Fields<MaterialInfoQuery>;
    using R = MaterialInfoQuery;
    const auto one = [](const R &) { return Json(1); };
    static const RecordSchema<R> s{QStringLiteral("MaterialInfoQuery"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::integer("sortBy", &R::sortBy).writeWith(one),
                                       F::placeholder("searchText"),
                                       F::placeholder("materialSortCode"),
                                       F::placeholder("attributeCodes"),
                                       F::placeholder("attributeCategoryCodes"),
                                       F::placeholder("materialCodeArray"),
                                       // The SKU list pages through it.
                                       F::integer("pageIndex", &R::pageIndex),
                                       F::placeholder("pageSize"),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_materialInfoQuerySchema = MaterialInfoQuery::schema();
} // namespace
