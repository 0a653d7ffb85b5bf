#include "clear_table_request.h"

template class RecordSchema<ClearTableRequest>;

const RecordSchema<ClearTableRequest> &ClearTableRequest::schema()
{
    using F = Fields<ClearTableRequest>;
    static const RecordSchema<ClearTableRequest> s{
        QStringLiteral("ClearTableRequest"),
        {
            F::text("whereSql", &ClearTableRequest::whereSql),
            F::valueList("whereArgs", &ClearTableRequest::whereArgs),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_clearTableRequestSchema = ClearTableRequest::schema();
} // namespace
