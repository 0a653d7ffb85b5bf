#include "print_log_query.h"

template class RecordSchema<PrintLogQuery>;

const RecordSchema<PrintLogQuery> &PrintLogQuery::schema()
{
    using F = Fields<PrintLogQuery>;
    using Q = PrintLogQuery;
    static const RecordSchema<PrintLogQuery> s{QStringLiteral("PrintLogQuery"),
                                               {
                                                   F::text("deptCode", &Q::deptCode),
                                                   F::text("referMainCode", &Q::referMainCode),
                                                   F::integer("buzType", &Q::buzType),
                                               }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_printLogQuerySchema = PrintLogQuery::schema();
} // namespace
