#pragma once

#include "services/print/model/ticket_printer.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The application's printers, read through its callbacks. `printers` answers
// synchronously, so the application keeps the list it hands out up to date.
struct InfrastructurePrintSettings {
    std::function<std::optional<TicketPrinter>()> machinePrinter;
    std::function<QList<TicketPrinter>()> printers;

    std::optional<TicketPrinter> getMatchinePrinter() const;
    // The first printer in list order with that id.
    std::optional<TicketPrinter> getPrinterById(const QString &printerId) const;
};
