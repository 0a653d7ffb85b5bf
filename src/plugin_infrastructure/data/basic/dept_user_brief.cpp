/*
 * Lays out a department's login as a row of gy_deptuser and as JSON, using one schema for both.
 * The user code is marked as primary key and the department code as parent key, and the password
 * is marked secret. The schema is built at start-up and then shared.
 */
#include "dept_user_brief.h"

// Supplies the members that the header's extern declaration tells other sources not to generate.
template class RecordSchema<DeptUserBrief>;

static_assert(TableRecord<DeptUserBrief>);

const RecordSchema<DeptUserBrief> &DeptUserBrief::schema()
{
    using F = Fields<DeptUserBrief>;
    using U = DeptUserBrief;
    // The column order differs from the field order: deptCode is second in the table but eighth
    // below. Both lists name the same eleven columns.
    static const RecordSchema<DeptUserBrief> s{
        QStringLiteral("DeptUserBrief"),
        StoredTable(QStringLiteral("gy_deptuser"), 1.0)
            .columnsInOrder({"userCode", "deptCode", "userName", "personCode", "personName",
                             "password", "email", "remark", "stopFlag", "updateAt", "functionIDs"}),
        {
            F::text("userCode", &U::userCode).column("nvarchar(50)").primaryKey(),
            F::text("userName", &U::userName).column("nvarchar(50)"),
            F::text("personCode", &U::personCode).column("nvarchar(50)", 1.1),
            F::text("personName", &U::personName).column("nvarchar(50)", 1.1),
            F::text("password", &U::password).column("nvarchar(50)").secretField(),
            F::text("email", &U::email).column("nvarchar(50)"),
            F::text("remark", &U::remark).column("nvarchar(50)"),
            F::text("deptCode", &U::deptCode).column("nvarchar(50)").parentKey(),
            F::flag("stopFlag", &U::stopFlag, FlagRead::trueOrOneElseFalse).column("BOOLEAN"),
            F::text("updateAt", &U::updateAt).column("nvarchar(50)"),
            F::text("functionIDs", &U::functionIDs).column("nvarchar(2000)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_deptUserBriefSchema = DeptUserBrief::schema();
} // namespace
