#pragma once

#include "data/common/record_fields.h"
#include "services/print/enums/printer_enums.h"

#include <optional>

// A configured receipt printer: the default printer of the terminal, the
// printer of a print job, what the set-up screens make.
class TicketPrinter : public JsonRecord<TicketPrinter> {
public:
    // Id in the application's printer list.
    std::optional<QString> printerId;
    // For a USB printer, also the "manufacturer product" name it is listed by.
    std::optional<QString> deviceName;
    // IP address of a network printer, Bluetooth address of a Bluetooth one.
    std::optional<QString> address;
    // As entered; the transports never read it.
    std::optional<QString> port;
    std::optional<QString> vendorId;
    std::optional<QString> productId;
    std::optional<bool> isBle;
    std::optional<PrinterModeTypes> mode;
    std::optional<ExtraPrinterType> typePrinter;
    // Kept with the record; printing does not read it.
    std::optional<bool> state;

    static const RecordSchema<TicketPrinter> &schema();
};

extern template class RecordSchema<TicketPrinter>;
