#include "attendance_brief.h"

template class RecordSchema<AttendanceBrief>;

const RecordSchema<AttendanceBrief> &AttendanceBrief::schema()
{
    using R = AttendanceBrief;
    using F = Fields<R>;
    static const RecordSchema<R> s{
        QStringLiteral("AttendanceBrief"),
        StoredTable(QStringLiteral("gy_attendance"), 1)
            .columnsInOrder({"clientAttID", "pid", "deptCode", "billDate", "userCode", "userName",
                             "personCode", "personName", "startTime", "endTime", "startMachine",
                             "endMachine", "stopFlag", "type", "updateAt", "syncStatus"}),
        {
            F::text("clientAttID", &R::clientAttID).column("nvarchar(50)").primaryKey(),
            F::integer("pid", &R::pid).column("BIGINT"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("billDate", &R::billDate).column("nvarchar(50)"),
            F::text("userCode", &R::userCode).column("nvarchar(50)"),
            F::text("userName", &R::userName).column("nvarchar(50)"),
            F::text("personCode", &R::personCode).column("nvarchar(50)"),
            F::text("personName", &R::personName).column("nvarchar(50)"),
            F::text("startTime", &R::startTime).column("nvarchar(50)"),
            F::text("endTime", &R::endTime).column("nvarchar(50)"),
            F::text("startMachine", &R::startMachine).column("nvarchar(50)"),
            F::text("endMachine", &R::endMachine).column("nvarchar(50)"),
            F::integer("type", &R::type).column("INT"),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
            F::integer("syncStatus", &R::syncStatus).column("INT"),
            // Written true or false; the BOOLEAN column keeps 1 or 0.
            F::flag("stopFlag", &R::stopFlag, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse)
                .column("BOOLEAN"),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_attendanceSchema = AttendanceBrief::schema();
} // namespace
