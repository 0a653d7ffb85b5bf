#pragma once

#include "printer_sim_process.h"

#include "config/config_x_service.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"

#include "common/service_locator.h"

// The app's tickets go to the running simulator: a print service of its own
// on the simulator's port, and the simulator as the default printer.
inline void printTicketsOn(quint16 port, PrinterAccess &access)
{
    const auto print = ServiceLocator::put<PrintXService>(std::make_shared<PrintXService>());
    print->setPrinterAccess(&access);
    print->setTransportSettings({port, QString()});
    TicketPrinter ticketPrinter;
    ticketPrinter.address = QStringLiteral("127.0.0.1");
    ticketPrinter.port = QString::number(port);
    ticketPrinter.typePrinter = ExtraPrinterType::network;
    ticketPrinter.mode = PrinterModeTypes::ESC;
    configXService().defaultPrinter = ticketPrinter;
}

inline void printTicketsOn(const PrinterSimProcess &printer, PrinterAccess &access)
{
    printTicketsOn(printer.port(), access);
}
