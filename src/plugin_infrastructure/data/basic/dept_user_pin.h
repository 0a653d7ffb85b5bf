#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The argument of a PIN change. The PIN is secret: log texts mask it.
class DeptUserPin : public JsonRecord<DeptUserPin> {
public:
    std::optional<QString> userCode;
    // The new PIN as typed.
    std::optional<QString> password;
    std::optional<QString> deptCode;

    static const RecordSchema<DeptUserPin> &schema();
};

extern template class RecordSchema<DeptUserPin>;
