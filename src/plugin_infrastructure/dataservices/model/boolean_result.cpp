/*
 * Gives the yes-or-no outcome its JSON keys and judges the replies that carry it. Ask isConfirmed
 * first: refusalText does not look at the result, so a confirmed reply without a message would get
 * the failure text too.
 */
#include "boolean_result.h"

#include "utils/text_tables.h"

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

bool isConfirmed(const ApiResponse<BooleanResult> &answer)
{
    if (!answer.isSuccess())
        return false;
    // Only an explicit false refuses: no data, or data holding just a message, counts as yes.
    return !answer.data || answer.data->result.value_or(true);
}

QString refusalText(const ApiResponse<BooleanResult> &answer)
{
    if (!answer.isSuccess())
        return answer.message;
    if (answer.data && answer.data->message && !answer.data->message->isEmpty())
        return *answer.data->message;
    return Texts::lookup(QStringLiteral("processed_fail"));
}
