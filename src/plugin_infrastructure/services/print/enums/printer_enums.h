#pragma once

#include <QString>

#include <optional>

// Kind of connection of a printer, stored by index.
enum class ExtraPrinterType { bluetooth = 0, usb = 1, network = 2, buildin = 3 };

// Command language of a printer, stored by index.
enum class PrinterModeTypes { ESC = 0, CPCL = 1, TSPL = 2 };

// The action of a print call; never stored.
enum class PrintMethods { printTicket, printA4, drawer, joblist };

namespace PrinterEnums {

// The value's own name ("network", "ESC").
QString name(ExtraPrinterType value);
QString name(PrinterModeTypes value);
QString name(PrintMethods value);
// "ExtraPrinterType.network", "PrinterModeTypes.ESC", "PrintMethods.drawer".
QString text(ExtraPrinterType value);
QString text(PrinterModeTypes value);
QString text(PrintMethods value);

std::optional<ExtraPrinterType> extraPrinterTypeAt(qint64 index);
std::optional<PrinterModeTypes> printerModeAt(qint64 index);

// By exact, case-sensitive name; network and ESC when none matches.
ExtraPrinterType stringToExtraPrinterType(const QString &text);
PrinterModeTypes stringToPrinterModeTypes(const QString &text);

} // namespace PrinterEnums
