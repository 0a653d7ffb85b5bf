#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One printing of a document: the print log to count it in.
class PrintLogRequest : public JsonRecord<PrintLogRequest> {
public:
    std::optional<QString> deptCode;
    // The printed document's code.
    std::optional<QString> referMainCode;
    // 1 invoices, 2 job lists.
    qint64 buzType = 0;

    static const RecordSchema<PrintLogRequest> &schema();
};

extern template class RecordSchema<PrintLogRequest>;
