#include "return_reason_brief.h"

template class RecordSchema<ReturnReasonBrief>;

static_assert(TableRecord<ReturnReasonBrief>);

const RecordSchema<ReturnReasonBrief> &ReturnReasonBrief::schema()
{
    using F = Fields<ReturnReasonBrief>;
    using R = ReturnReasonBrief;
    static const RecordSchema<ReturnReasonBrief> s{
        QStringLiteral("ReturnReasonBrief"),
        StoredTable(QStringLiteral("gy_return_reason"), 1)
            .columnsInOrder(
                {"reasonCode", "deptCode", "identityCode", "reason", "stopFlag", "updateAt"}),
        {
            F::text("reasonCode", &R::reasonCode).column("nvarchar(50)").primaryKey(),
            F::text("identityCode", &R::identityCode).column("nvarchar(50)"),
            F::text("reason", &R::reason).column("nvarchar(50)"),
            // A department filter also matches the reasons of every department.
            F::text("deptCode", &R::deptCode)
                .column("nvarchar(50)")
                .query(QueryTypes::exactOrEmpty),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
            F::triState("stopFlag", &R::stopFlag, FlagRead::trueOrOneElseFalse).column("BOOLEAN"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_returnReasonBriefSchema = ReturnReasonBrief::schema();
} // namespace
