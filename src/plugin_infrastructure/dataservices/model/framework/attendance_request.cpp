#include "attendance_request.h"

template class RecordSchema<AttendanceRequest>;

const RecordSchema<AttendanceRequest> &AttendanceRequest::schema()
{
    using F = Fields<AttendanceRequest>;
    using R = AttendanceRequest;
    static const RecordSchema<AttendanceRequest> s{
        QStringLiteral("AttendanceRequest"),
        {
            F::text("deptCode", &R::deptCode),
            F::text("userCode", &R::userCode),
            F::text("personCode", &R::personCode),
            F::text("personName", &R::personName),
            F::text("operateTime", &R::operateTime),
            F::text("operateMachine", &R::operateMachine),
            F::integer("type", &R::type),
            F::text("clientID", &R::clientID),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_attendanceRequestSchema = AttendanceRequest::schema();
} // namespace
