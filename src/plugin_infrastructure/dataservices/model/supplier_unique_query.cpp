#include "supplier_unique_query.h"

template class RecordSchema<SupplierUniqueQuery>;

const RecordSchema<SupplierUniqueQuery> &SupplierUniqueQuery::schema()
{
    using F = Fields<SupplierUniqueQuery>;
    using Q = SupplierUniqueQuery;
    static const RecordSchema<SupplierUniqueQuery> s{
        QStringLiteral("SupplierUniqueQuery"),
        {
            F::text("linkAsDeptCode", &Q::linkAsDeptCode),
            F::placeholder("identityCode"),
            F::placeholder("supplierCode"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_supplierUniqueQuerySchema = SupplierUniqueQuery::schema();
} // namespace
