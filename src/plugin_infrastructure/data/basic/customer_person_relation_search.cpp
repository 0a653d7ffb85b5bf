#include "customer_person_relation_search.h"

template class RecordSchema<CustomerPersonRelationSearch>;

const RecordSchema<CustomerPersonRelationSearch> &CustomerPersonRelationSearch::schema()
{
    using F = Fields<CustomerPersonRelationSearch>;
    using C = CustomerPersonRelationSearch;
    static const RecordSchema<CustomerPersonRelationSearch> s{
        QStringLiteral("CustomerPersonRelationSearch"),
        {
            F::text("deptCode", &C::deptCode),
            F::textList("cusCodes", &C::cusCodes),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_customerPersonRelationSearchSchema =
    CustomerPersonRelationSearch::schema();
} // namespace
