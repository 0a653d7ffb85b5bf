#include "attendance_query.h"

template class RecordSchema<AttendanceQuery>;

const RecordSchema<AttendanceQuery> &AttendanceQuery::schema()
{
    using F = Fields<AttendanceQuery>;
    using Q = AttendanceQuery;
    static const RecordSchema<AttendanceQuery> s{QStringLiteral("AttendanceQuery"),
                                                 {
                                                     F::text("deptCode", &Q::deptCode),
                                                 }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_attendanceQuerySchema = AttendanceQuery::schema();
} // namespace
