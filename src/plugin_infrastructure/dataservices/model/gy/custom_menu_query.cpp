#include "custom_menu_query.h"

template class RecordSchema<CustomMenuQuery>;

const RecordSchema<CustomMenuQuery> &CustomMenuQuery::schema()
{
    using F = Fields<CustomMenuQuery>;
    using Q = CustomMenuQuery;
    static const RecordSchema<CustomMenuQuery> s{QStringLiteral("CustomMenuQuery"),
                                                 {
                                                     F::text("deptCode", &Q::deptCode),
                                                     F::text("clientGroupID", &Q::clientGroupID),
                                                 }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_customMenuQuerySchema = CustomMenuQuery::schema();
} // namespace
