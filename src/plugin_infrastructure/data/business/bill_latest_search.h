#pragma once

#include "data/common/latest_search.h"

#include <optional>

// The page query of the document pulls: changed since the last pull and
// billed since a date. Unlike LatestSearch it has no "application" key.
class BillLatestSearch : public JsonRecord<BillLatestSearch, LatestSearch> {
public:
    std::optional<QString> fromBillDate;

    static const RecordSchema<BillLatestSearch> &schema();
};

extern template class RecordSchema<BillLatestSearch>;
