#pragma once

#include "services/print/model/print_result.h"
#include "services/print/model/ticket_printer.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

// What the two printer screens share of a test print: its time stamp, the
// sending by the printer's kind, and the one-second snack bar that says how
// it went.
namespace PrinterTestPrint {

inline constexpr qint64 noticeMs = 1000;

// Local time as the tickets write it, to the second (d/M/yyyy HH:mm:ss).
QString timeText();
// A translated "success" or "error" over the message.
void showNotice(bool success, const QString &message);
// The built-in printer through its serial port, every other kind through
// the print service (network to the deployment's print port); the outcome
// is also shown.
QCoro::Task<PrintResult> send(TicketPrinter printer, QByteArray bytes);

} // namespace PrinterTestPrint
