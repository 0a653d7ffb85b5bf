#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The row count of one table: counted locally by the data explorer, or as
// the cloud counts it (rows and pages) for a pull.
class DataExploreBrief : public JsonRecord<DataExploreBrief> {
public:
    std::optional<QString> tableName;
    std::optional<qint64> itemCnt;
    std::optional<qint64> pagerCnt;

    static const RecordSchema<DataExploreBrief> &schema();
};

extern template class RecordSchema<DataExploreBrief>;
