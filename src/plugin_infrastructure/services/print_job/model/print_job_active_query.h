#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A terminal's question for the jobs due for it.
class PrintJobActiveQuery : public JsonRecord<PrintJobActiveQuery> {
public:
    std::optional<QString> machineID;
    bool forUnifiedScheduling = false;

    static const RecordSchema<PrintJobActiveQuery> &schema();
};

extern template class RecordSchema<PrintJobActiveQuery>;
