#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The envelope of every document upload to "datasync/local-datas".
class LocalDataTemporaryReq : public JsonRecord<LocalDataTemporaryReq> {
public:
    enum BusinessType : qint64 { salesOrder = 1, receivableBill = 4, payment = 5 };

    LocalDataTemporaryReq() = default;
    // The document's upload request travels as one JSON text; the department
    // is the terminal's current one, not the document's.
    LocalDataTemporaryReq(qint64 businessType, std::optional<QString> requestID,
                          std::optional<QString> terminalDeptCode, const Json &request);

    qint64 businessType = 0;
    std::optional<QString> requestID;
    std::optional<QString> deptCode;
    std::optional<QString> content;

    static const RecordSchema<LocalDataTemporaryReq> &schema();
};

extern template class RecordSchema<LocalDataTemporaryReq>;
