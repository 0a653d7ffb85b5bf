#pragma once

#include "services/print/model/ticket_printer.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class PrinterDeviceBrief;

// The shop's stored printer devices as ticket printers, so that jobs naming
// their printer by id reach it. The application's printer list answers
// synchronously, so the print run reads the devices again before it looks a
// printer up.
namespace StoredPrinters {

TicketPrinter ofDevice(const PrinterDeviceBrief &device);
// The devices as last read.
QList<TicketPrinter> current();
// The devices, then the terminal's own printer: the application's list.
QList<TicketPrinter> withDefault(std::optional<TicketPrinter> machinePrinter);
// A failed read keeps the list it had.
[[nodiscard]] QCoro::Task<> refresh();
// Forgets the devices read, as a new process would.
void resetForTests();

} // namespace StoredPrinters
