#include "attendance_query.h"

template class RecordSchema<AttendanceQuery>;

const RecordSchema<AttendanceQuery> &AttendanceQuery::schema()
{
    using F = Fields<AttendanceQuery>;
    using Q = AttendanceQuery;
    static const RecordSchema<AttendanceQuery> s{
        QStringLiteral("AttendanceQuery"),
        {
            F::text("deptCode", &Q::deptCode),
            F::placeholder("userCode"),
            F::placeholder("personCode"),
            F::placeholder("startTime"),
            F::placeholder("endTime"),
            F::placeholder("type"),
            F::placeholder("startMachine"),
            // Open rows only.
            F::placeholder("isCompleted").writeWith([](const Q &) { return Json(0); }),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_attendanceQuerySchema = AttendanceQuery::schema();
} // namespace
