#pragma once

#include "data/common/record_fields.h"

#include <optional>

class LatestFilter : public JsonRecord<LatestFilter> {
public:
    std::optional<QString> fromUpdateAt;

    static const RecordSchema<LatestFilter> &schema();
};

// Body of incremental pull requests; records of other tables derive from it
// and add their keys (Fields<R>::inherit).
class LatestSearch : public JsonRecord<LatestSearch, LatestFilter> {
public:
    std::optional<qint64> pageIndex;
    std::optional<qint64> pageSize;
    // Never set by the terminal; always written.
    std::optional<QString> application;

    static const RecordSchema<LatestSearch> &schema();
};

extern template class RecordSchema<LatestFilter>;
extern template class RecordSchema<LatestSearch>;
