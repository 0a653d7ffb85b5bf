#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A member of staff of a department. The PIN and the attendance password are
// secrets of the person; what the record holds of them is their protected form.
class PersonBrief : public StoredRecord<PersonBrief> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> personCode;
    std::optional<QString> personName;
    std::optional<QString> phoneNumber;
    std::optional<QString> verifyCode;
    std::optional<QString> identityCode;
    // The user code with which the person logs in.
    std::optional<QString> userCode;
    bool isLoginUser = false;
    std::optional<QString> pinPassWord;
    bool attendanceEnabled = false;
    std::optional<QString> attendancePwd;
    std::optional<QString> updateAt;
    bool stopFlag = false;

    static const RecordSchema<PersonBrief> &schema();
};

extern template class RecordSchema<PersonBrief>;
