#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One account setting as the cloud keeps it: an item code and its value as text.
class AccInformationBrief : public StoredRecord<AccInformationBrief> {
public:
    std::optional<QString> itemCode;
    std::optional<QString> identityCode;
    std::optional<QString> itemValue;
    std::optional<QString> updateAt;

    static const RecordSchema<AccInformationBrief> &schema();
};

extern template class RecordSchema<AccInformationBrief>;
