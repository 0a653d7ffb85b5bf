#include "condition_request.h"

template class RecordSchema<ConditionRequest>;

const RecordSchema<ConditionRequest> &ConditionRequest::schema()
{
    using F = Fields<ConditionRequest>;
    static const RecordSchema<ConditionRequest> s{
        QStringLiteral("ConditionRequest"),
        {
            F::text("whereSql", &ConditionRequest::whereSql),
            F::textList("columns", &ConditionRequest::columns),
            F::valueList("whereArgs", &ConditionRequest::whereArgs),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_conditionRequestSchema = ConditionRequest::schema();
} // namespace
