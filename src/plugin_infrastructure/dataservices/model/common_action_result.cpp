#include "common_action_result.h"

template class RecordSchema<CommonActionResult>;

const RecordSchema<CommonActionResult> &CommonActionResult::schema()
{
    using F = Fields<CommonActionResult>;
    static const RecordSchema<CommonActionResult> s{
        QStringLiteral("CommonActionResult"),
        {
            F::text("message", &CommonActionResult::message),
            F::triState("isSuccessful", &CommonActionResult::isSuccessful, FlagRead::booleanOnly,
                        FlagWrite::trueFalse),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_commonActionResultSchema = CommonActionResult::schema();
} // namespace
