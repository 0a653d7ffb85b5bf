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
    // Where network printers listen, whatever a record's "port" says.
    quint16 networkPrinterPort = 9100;
    // The built-in printer's serial port; empty when the terminal has none.
    QString builtInSerialPort;

    std::optional<TicketPrinter> getMatchinePrinter() const;
    // The first printer in list order with that id.
    std::optional<TicketPrinter> getPrinterById(const QString &printerId) const;
};
