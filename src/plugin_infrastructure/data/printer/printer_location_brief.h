#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A named place to which job lists go, with the template, copies and paper
// width to print them there.
class PrinterLocationBrief : public StoredRecord<PrinterLocationBrief> {
public:
    std::optional<qint64> pid;
    std::optional<QString> locationCode;
    std::optional<QString> locationName;
    // identityCode of the job-list template of this location.
    std::optional<QString> templateIdentityCode;
    std::optional<qint64> printerPurpose;
    // Copies printed of each job list.
    std::optional<qint64> printCount;
    std::optional<qint64> paperWidth;
    bool active = false;
    std::optional<QString> createAt;
    std::optional<QString> updateAt;

    static const RecordSchema<PrinterLocationBrief> &schema();
};

extern template class RecordSchema<PrinterLocationBrief>;
