/*
 * Describes how the outcome of a saved bill maps to JSON, in a single schema built on the first
 * call of schema() and shared afterwards.
 */
#include "save_bill_operation_result.h"

template class RecordSchema<SaveBillOperationResult>;

const RecordSchema<SaveBillOperationResult> &SaveBillOperationResult::schema()
{
    using F = Fields<SaveBillOperationResult>;
    // isSuccessful can be true, false or unset, so test for a value before using it; its read and
    // write forms are set separately.
    static const RecordSchema<SaveBillOperationResult> s{
        QStringLiteral("SaveBillOperationResult"),
        {
            F::text("message", &SaveBillOperationResult::message),
            F::triState("isSuccessful", &SaveBillOperationResult::isSuccessful,
                        FlagRead::booleanOnly, FlagWrite::trueFalse),
            F::integer("billId", &SaveBillOperationResult::billId),
            F::text("billNumberCode", &SaveBillOperationResult::billNumberCode),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_saveBillOperationResultSchema = SaveBillOperationResult::schema();
} // namespace
