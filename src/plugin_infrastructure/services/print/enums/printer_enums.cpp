/*
 * Turns the printer enums into text and back through name tables indexed by enum value.
 */
#include "services/print/enums/printer_enums.h"

#include <array>

namespace {

// The order must follow the enums: each name sits at the index of its value, such as network at 2.
// A new enum value needs its name at the same position here, and the array size raised.
constexpr std::array<const char16_t *, 4> kPrinterTypeNames{u"bluetooth", u"usb", u"network", u"buildin"};
constexpr std::array<const char16_t *, 3> kModeNames{u"ESC", u"CPCL", u"TSPL"};
constexpr std::array<const char16_t *, 4> kMethodNames{u"printTicket", u"printA4", u"drawer", u"joblist"};

} // namespace

namespace PrinterEnums {

QString name(ExtraPrinterType value)
{
    // The index is not checked, so the value must be one of the declared ones.
    return QString::fromUtf16(kPrinterTypeNames[size_t(value)]);
}

QString name(PrinterModeTypes value)
{
    return QString::fromUtf16(kModeNames[size_t(value)]);
}

QString name(PrintMethods value)
{
    return QString::fromUtf16(kMethodNames[size_t(value)]);
}

QString text(ExtraPrinterType value)
{
    return QStringLiteral("ExtraPrinterType.") + name(value);
}

QString text(PrinterModeTypes value)
{
    return QStringLiteral("PrinterModeTypes.") + name(value);
}

QString text(PrintMethods value)
{
    return QStringLiteral("PrintMethods.") + name(value);
}

std::optional<ExtraPrinterType> extraPrinterTypeAt(qint64 index)
{
    // The index is compared as a signed number before the cast, so -1 and 4 both give nothing
    // while 0 to 3 convert.
    if (index < 0 || index >= qint64(kPrinterTypeNames.size()))
        return std::nullopt;
    return ExtraPrinterType(index);
}

std::optional<PrinterModeTypes> printerModeAt(qint64 index)
{
    // With three modes, 3 is the first index refused.
    if (index < 0 || index >= qint64(kModeNames.size()))
        return std::nullopt;
    return PrinterModeTypes(index);
}

ExtraPrinterType stringToExtraPrinterType(const QString &text)
{
    for (size_t i = 0; i < kPrinterTypeNames.size(); ++i) {
        if (text == QStringView(kPrinterTypeNames[i]))
            return ExtraPrinterType(i);
    }
    // An unknown name cannot be told from a real network printer: "USB" in capitals also ends up
    // here.
    return ExtraPrinterType::network;
}

PrinterModeTypes stringToPrinterModeTypes(const QString &text)
{
    for (size_t i = 0; i < kModeNames.size(); ++i) {
        if (text == QStringView(kModeNames[i]))
            return PrinterModeTypes(i);
    }
    // Likewise "cpcl" in small letters gives ESC.
    return PrinterModeTypes::ESC;
}

} // namespace PrinterEnums
