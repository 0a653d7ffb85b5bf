#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A customer search; without any of the three flags every column is searched.
class CustomerQuery : public JsonRecord<CustomerQuery> {
public:
    std::optional<QString> searchText;
    std::optional<QString> deptCode;
    std::optional<bool> byMobile;
    // The misspelling is the wire name.
    std::optional<bool> byCustomeName;
    std::optional<bool> byEmail;

    static const RecordSchema<CustomerQuery> &schema();
};

extern template class RecordSchema<CustomerQuery>;
