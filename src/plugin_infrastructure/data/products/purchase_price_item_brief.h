#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A purchase price agreement line of a supplier for a product. Its table is
// described but not set up, so pulled lines are not stored.
class PurchasePriceItemBrief : public StoredRecord<PurchasePriceItemBrief> {
public:
    // Read from a whole number or a text of digits, written as text.
    std::optional<qint64> pid;
    std::optional<QString> deptCode;
    std::optional<QString> supplierCode;
    std::optional<QString> materialCode;
    std::optional<QString> effectStartDate;
    std::optional<QString> effectEndDate;
    std::optional<double> quantity;
    std::optional<qint64> priceType;
    // The cloud's spelling.
    std::optional<qint64> roudingType;
    std::optional<double> priceValue;
    std::optional<double> extendValue;
    bool keepWhenExceed = false;
    std::optional<QString> publishTime;
    bool invalid = false;

    static const RecordSchema<PurchasePriceItemBrief> &schema();
};

extern template class RecordSchema<PurchasePriceItemBrief>;
