#include "boolean_result.h"

template class RecordSchema<BooleanResult>;

const RecordSchema<BooleanResult> &BooleanResult::schema()
{
    using F = Fields<BooleanResult>;
    static const RecordSchema<BooleanResult> s{
        QStringLiteral("BooleanResult"),
        {
            F::triState("result", &BooleanResult::result, FlagRead::booleanOnly,
                        FlagWrite::trueFalse),
            F::text("message", &BooleanResult::message),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_booleanResultSchema = BooleanResult::schema();
} // namespace
