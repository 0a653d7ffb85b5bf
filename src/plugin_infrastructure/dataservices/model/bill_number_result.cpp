#include "bill_number_result.h"

template class RecordSchema<BillNumberResult>;

const RecordSchema<BillNumberResult> &BillNumberResult::schema()
{
    using F = Fields<BillNumberResult>;
    static const RecordSchema<BillNumberResult> s{
        QStringLiteral("BillNumberResult"),
        {
            F::integer("billId", &BillNumberResult::billId),
            F::text("billNumberCode", &BillNumberResult::billNumberCode),
            F::text("clientID", &BillNumberResult::clientID),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_billNumberResultSchema = BillNumberResult::schema();
} // namespace
