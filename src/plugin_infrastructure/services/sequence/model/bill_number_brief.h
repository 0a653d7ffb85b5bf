#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One counter of one bill type for one counter key. Its table is spelt
// "gy_billbumber" on every terminal and in the cloud, so the name is kept.
class BillNumberBrief : public StoredRecord<BillNumberBrief> {
public:
    std::optional<QString> billCode;
    // The date, department and machine the counter belongs to.
    std::optional<QString> itemCode;
    // The serial the next number carries.
    std::optional<qint64> nowNumber;
    // 1 changed here and waiting for upload, 2 uploaded, 0 from the cloud.
    std::optional<qint64> syncStatus;

    static const RecordSchema<BillNumberBrief> &schema();
};

extern template class RecordSchema<BillNumberBrief>;
