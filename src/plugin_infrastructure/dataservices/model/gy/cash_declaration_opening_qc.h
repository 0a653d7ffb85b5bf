#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The till whose cash declarations are wanted.
class CashDeclarationOpeningQC : public JsonRecord<CashDeclarationOpeningQC> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> machineID;

    static const RecordSchema<CashDeclarationOpeningQC> &schema();
};

extern template class RecordSchema<CashDeclarationOpeningQC>;
