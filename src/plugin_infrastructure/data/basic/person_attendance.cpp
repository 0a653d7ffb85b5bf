#include "person_attendance.h"

template class RecordSchema<PersonAttendance>;

const RecordSchema<PersonAttendance> &PersonAttendance::schema()
{
    using F = Fields<PersonAttendance>;
    using P = PersonAttendance;
    static const RecordSchema<PersonAttendance> s{
        QStringLiteral("PersonAttendance"),
        {
            F::text("personCode", &P::personCode),
            F::text("personName", &P::personName),
            F::text("userCode", &P::userCode),
            F::flag("isLoginUser", &P::isLoginUser, FlagRead::trueOrOneElseFalse),
            F::text("attendancePwd", &P::attendancePwd).secretField(),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_personAttendanceSchema = PersonAttendance::schema();
} // namespace
