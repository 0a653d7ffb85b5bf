/*
 * Ties the JSON keys of a print request to its members through one schema object, shared by every
 * caller of schema().
 */
#include "print_log_request.h"

template class RecordSchema<PrintLogRequest>;

const RecordSchema<PrintLogRequest> &PrintLogRequest::schema()
{
    using F = Fields<PrintLogRequest>;
    using Q = PrintLogRequest;
    // No member stands behind printTimes, so callers cannot choose a count; the stored row's count
    // is worked out by PrintLogDataService.
    static const RecordSchema<PrintLogRequest> s{QStringLiteral("PrintLogRequest"),
                                                 {
                                                     F::text("deptCode", &Q::deptCode),
                                                     F::text("referMainCode", &Q::referMainCode),
                                                     F::integer("buzType", &Q::buzType),
                                                     F::placeholder("printTimes"),
                                                 }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_printLogRequestSchema = PrintLogRequest::schema();
} // namespace
