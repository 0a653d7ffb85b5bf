#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The query of attendance lists; an empty department lists every department.
class AttendanceQuery : public JsonRecord<AttendanceQuery> {
public:
    std::optional<QString> deptCode;

    static const RecordSchema<AttendanceQuery> &schema();
};

extern template class RecordSchema<AttendanceQuery>;
