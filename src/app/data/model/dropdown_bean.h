#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One choice of a drop-down list of the configuration screen: the stored
// value and the label shown.
class DropdownBean : public JsonRecord<DropdownBean> {
public:
    std::optional<QString> key;
    std::optional<QString> value;

    static const RecordSchema<DropdownBean> &schema();
};

extern template class RecordSchema<DropdownBean>;
