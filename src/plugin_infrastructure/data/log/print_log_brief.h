#pragma once

#include "data/common/record_fields.h"

#include <optional>

// How often a document of a department has been printed: one row per
// department, document code and kind of document.
class PrintLogBrief : public StoredRecord<PrintLogBrief> {
public:
    std::optional<QString> clientAttID;
    // Sent by the cloud with the log; not stored.
    std::optional<qint64> pid;
    std::optional<QString> deptCode;
    std::optional<QString> referMainCode;
    // 1 an invoice, 2 a job list.
    std::optional<qint64> buzType;
    // 1 at the first print.
    std::optional<qint64> printTimes;
    // Empty or 0 clean, 1 waiting for upload, 2 pushed.
    std::optional<qint64> syncStatus;

    static const RecordSchema<PrintLogBrief> &schema();
};

extern template class RecordSchema<PrintLogBrief>;
