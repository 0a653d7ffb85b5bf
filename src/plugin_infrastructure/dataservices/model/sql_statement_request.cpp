#include "sql_statement_request.h"

template class RecordSchema<SqlStatementRequest>;

const RecordSchema<SqlStatementRequest> &SqlStatementRequest::schema()
{
    using F = Fields<SqlStatementRequest>;
    static const RecordSchema<SqlStatementRequest> s{
        QStringLiteral("SqlStatementRequest"),
        {
            F::text("sql", &SqlStatementRequest::sql),
            F::valueList("whereArgs", &SqlStatementRequest::whereArgs),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_sqlStatementRequestSchema = SqlStatementRequest::schema();
} // namespace
