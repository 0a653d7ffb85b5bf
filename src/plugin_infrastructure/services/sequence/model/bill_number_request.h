#pragma once

#include "data/common/record_fields.h"

#include <QDateTime>

#include <optional>

// A request for the number of one bill type for one date, department and machine.
class BillNumberRequest : public JsonRecord<BillNumberRequest> {
public:
    std::optional<QString> billCode;
    // Its own calendar date decides the period and the counter.
    std::optional<QDateTime> billDate;
    std::optional<QString> deptCode;
    // The terminal's short machine code, part of the number and of the counter key.
    std::optional<QString> machineSimpleFlag;
    // True takes the number; false only shows what it would be.
    bool option = false;

    static const RecordSchema<BillNumberRequest> &schema();
};

extern template class RecordSchema<BillNumberRequest>;
