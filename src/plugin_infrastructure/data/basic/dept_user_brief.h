#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A login of a department: one row per user code and department.
class DeptUserBrief : public StoredRecord<DeptUserBrief> {
public:
    std::optional<QString> userCode;
    std::optional<QString> userName;
    std::optional<QString> personCode;
    std::optional<QString> personName;
    // The cloud's stored password form; empty for a user without a local password.
    std::optional<QString> password;
    std::optional<QString> email;
    std::optional<QString> remark;
    std::optional<QString> deptCode;
    bool stopFlag = false;
    std::optional<QString> updateAt;
    // Function ids separated by ",".
    std::optional<QString> functionIDs;

    static const RecordSchema<DeptUserBrief> &schema();
};

extern template class RecordSchema<DeptUserBrief>;
