/*
 * Holds a warehouse record whose texts may each be absent, while its two flags always have a
 * value.
 */
#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A warehouse of a department.
class WareHouseBrief : public StoredRecord<WareHouseBrief> {
public:
    std::optional<QString> wareHouseCode;
    std::optional<QString> identityCode;
    std::optional<QString> wareHouseName;
    std::optional<QString> deptCode;
    // False until set, and also after reading a null.
    bool positionEnabled = false;
    bool isDefectiveLocation = false;
    std::optional<QString> updateAt;

    static const RecordSchema<WareHouseBrief> &schema();
};

extern template class RecordSchema<WareHouseBrief>;
