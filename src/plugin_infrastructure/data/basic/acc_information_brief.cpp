#include "acc_information_brief.h"

template class RecordSchema<AccInformationBrief>;

static_assert(TableRecord<AccInformationBrief>);

const RecordSchema<AccInformationBrief> &AccInformationBrief::schema()
{
    using F = Fields<AccInformationBrief>;
    using A = AccInformationBrief;
    static const RecordSchema<AccInformationBrief> s{
        QStringLiteral("AccInformationBrief"),
        StoredTable(QStringLiteral("gy_accinformation"), 1.0),
        {
            F::text("itemCode", &A::itemCode).column("nvarchar(50)").primaryKey(),
            F::text("identityCode", &A::identityCode).column("nvarchar(50)"),
            F::text("itemValue", &A::itemValue).column("nvarchar(50)"),
            F::text("updateAt", &A::updateAt).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_accInformationBriefSchema = AccInformationBrief::schema();
} // namespace
