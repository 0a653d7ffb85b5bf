#include "ticket_printer.h"

template class RecordSchema<TicketPrinter>;

const RecordSchema<TicketPrinter> &TicketPrinter::schema()
{
    using F = Fields<TicketPrinter>;
    static const RecordSchema<TicketPrinter> s{QStringLiteral("TicketPrinter"),
                                               {
                                                   F::text("printerId", &TicketPrinter::printerId),
                                               }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_ticketPrinterSchema = TicketPrinter::schema();
} // namespace
