#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The query of open attendance rows; an empty department lists every
// department. Only the department is ever asked for: the other keys of its
// JSON form travel with their fixed values (null, and "isCompleted" 0).
class AttendanceQuery : public JsonRecord<AttendanceQuery> {
public:
    std::optional<QString> deptCode;

    static const RecordSchema<AttendanceQuery> &schema();
};

extern template class RecordSchema<AttendanceQuery>;
