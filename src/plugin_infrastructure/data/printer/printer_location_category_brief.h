#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Assigns a product category to a printer location.
class PrinterLocationCategoryBrief : public StoredRecord<PrinterLocationCategoryBrief> {
public:
    std::optional<qint64> pid;
    std::optional<QString> locationCode;
    std::optional<QString> categoryCode;
    // The code as the cloud sends it; the pull copies it into categoryCode. Not stored.
    std::optional<QString> itemCode;
    bool stopFlag = false;
    std::optional<QString> createAt;
    std::optional<QString> updateAt;

    static const RecordSchema<PrinterLocationCategoryBrief> &schema();
};

extern template class RecordSchema<PrinterLocationCategoryBrief>;
