#pragma once

#include "data/common/record_fields.h"

#include <QString>

#include <optional>

// The query of a customer's open items that a close bill may settle.
class ArNeedToCloseReq : public JsonRecord<ArNeedToCloseReq> {
public:
    std::optional<QString> cusCode;
    std::optional<QString> deptCode;
    // 1 invoices, 3 credit notes; empty for both.
    std::optional<qint64> needType;

    static const RecordSchema<ArNeedToCloseReq> &schema();
};

// The query of past close bills.
class ArCloseBillQC : public JsonRecord<ArCloseBillQC> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> personCode;
    std::optional<QString> machineID;
    std::optional<QString> billDateStart;
    std::optional<QString> billDateEnd;
    std::optional<QString> cusCode;

    static const RecordSchema<ArCloseBillQC> &schema();
};

extern template class RecordSchema<ArNeedToCloseReq>;
extern template class RecordSchema<ArCloseBillQC>;
