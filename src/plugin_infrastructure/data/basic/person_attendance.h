#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One entry of the attendance screen: a person who may log in, with the state
// of that person's open attendance records. The state is not part of the JSON form.
class PersonAttendance : public JsonRecord<PersonAttendance> {
public:
    std::optional<QString> personCode;
    std::optional<QString> personName;
    std::optional<QString> userCode;
    bool isLoginUser = false;
    // The person's protected attendance password.
    std::optional<QString> attendancePwd;

    // An open shift record and its clientAttID.
    bool clockedIn = false;
    std::optional<QString> clockInAttID;
    // An open break record and its clientAttID.
    bool onBreak = false;
    std::optional<QString> breakAttID;

    static const RecordSchema<PersonAttendance> &schema();
};

extern template class RecordSchema<PersonAttendance>;
