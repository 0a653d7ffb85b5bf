#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Assigns a product to a printer location.
class PrinterLocationProductBrief : public StoredRecord<PrinterLocationProductBrief> {
public:
    std::optional<qint64> pid;
    std::optional<QString> locationCode;
    std::optional<QString> productCode;
    // The code as the cloud sends it; the pull copies it into productCode. Not stored.
    std::optional<QString> itemCode;
    bool stopFlag = false;
    std::optional<QString> createAt;
    std::optional<QString> updateAt;

    static const RecordSchema<PrinterLocationProductBrief> &schema();
};

extern template class RecordSchema<PrinterLocationProductBrief>;
