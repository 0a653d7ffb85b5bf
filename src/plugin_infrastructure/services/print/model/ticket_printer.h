#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A configured receipt printer.
class TicketPrinter : public JsonRecord<TicketPrinter> {
public:
    // Id in the application's printer list.
    std::optional<QString> printerId;

    static const RecordSchema<TicketPrinter> &schema();
};

extern template class RecordSchema<TicketPrinter>;
