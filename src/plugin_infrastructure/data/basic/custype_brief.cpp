#include "custype_brief.h"

template class RecordSchema<CustypeBrief>;

static_assert(TableRecord<CustypeBrief>);

const RecordSchema<CustypeBrief> &CustypeBrief::schema()
{
    using F = Fields<CustypeBrief>;
    using C = CustypeBrief;
    static const RecordSchema<CustypeBrief> s{
        QStringLiteral("CustypeBrief"),
        // updateAt's column version 1.1 stands in a table of version 1 on purpose.
        StoredTable(QStringLiteral("gy_custype"), 1),
        {
            F::text("cusTypeCode", &C::cusTypeCode).column("nvarchar(50)").primaryKey(),
            F::text("identityCode", &C::identityCode).column("nvarchar(50)"),
            F::text("cusTypeName", &C::cusTypeName).column("nvarchar(50)"),
            F::text("treeCode", &C::treeCode).column("nvarchar(50)"),
            F::text("parentCode", &C::parentCode).column("nvarchar(50)"),
            F::text("codeLevel", &C::codeLevel).column("nvarchar(50)"),
            F::text("sortCode", &C::sortCode).column("nvarchar(50)"),
            F::flag("endFlag", &C::endFlag, FlagRead::trueOrOneElseFalse).column("BOOLEAN"),
            F::text("updateAt", &C::updateAt).column("nvarchar(50)", 1.1),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_custypeBriefSchema = CustypeBrief::schema();
} // namespace
