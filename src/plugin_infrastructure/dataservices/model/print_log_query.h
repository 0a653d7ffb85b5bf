/*
 * Carries the three key parts of a print log, each optional so that an unset part stays
 * distinguishable from a value.
 */
#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Identifies one print-log row.
class PrintLogQuery : public JsonRecord<PrintLogQuery> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> referMainCode;
    std::optional<qint64> buzType;

    static const RecordSchema<PrintLogQuery> &schema();
};

extern template class RecordSchema<PrintLogQuery>;
