#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A payment condition: the terms of a sale paid later. The due date is the
// bill date, moved to its month's end when toEndOfMonth is set, then
// increaseMonths months and increaseDays days later.
class PayConBrief : public StoredRecord<PayConBrief> {
public:
    std::optional<QString> payConCode;
    std::optional<QString> payConName;
    std::optional<QString> identityCode;
    // Empty for a condition of every department.
    std::optional<QString> deptCode;
    bool toEndOfMonth = false;
    std::optional<qint64> increaseMonths;
    std::optional<qint64> increaseDays;
    std::optional<QString> sortIndex;
    bool isDefault = false;
    bool shippingLater = false;
    std::optional<qint64> paymentNoteType;
    // Percent of the amount that must be paid at once.
    std::optional<double> minPayPercent;
    std::optional<QString> updateAt;

    static const RecordSchema<PayConBrief> &schema();
};

extern template class RecordSchema<PayConBrief>;
