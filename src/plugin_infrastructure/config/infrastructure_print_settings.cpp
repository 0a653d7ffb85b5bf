/*
 * Looks up printers through the application's callbacks; a missing callback gives no printer.
 */
#include "infrastructure_print_settings.h"

std::optional<TicketPrinter> InfrastructurePrintSettings::getMatchinePrinter() const
{
    if (!machinePrinter)
        return std::nullopt;
    return machinePrinter();
}

std::optional<TicketPrinter>
InfrastructurePrintSettings::getPrinterById(const QString &printerId) const
{
    if (!printers)
        return std::nullopt;
    // The match is returned as a copy, so it outlives the temporary list.
    for (const TicketPrinter &printer : printers()) {
        if (printer.printerId == printerId)
            return printer;
    }
    return std::nullopt;
}
