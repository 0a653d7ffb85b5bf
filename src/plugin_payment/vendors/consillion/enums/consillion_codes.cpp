/*
 * Turns the cash machine's codes into cashier texts and stock levels into colours. Each table
 * function builds one CodeTable on its first call and hands out a reference to it, which stays
 * valid for the rest of the program. The same code can stand in several tables with different
 * texts, so a caller has to pick the table that belongs to the field it read. Stock colours come
 * from a separate row list with its own fallback pair.
 */
#include "vendors/consillion/enums/consillion_codes.h"

namespace payment::consillion {

// Scans the rows in order and compares exactly, including case: "Idle" does not match "idle" and
// gives the default. If a code were listed twice, the first row would win. Texts are decoded as
// Latin-1, so UTF-8 characters beyond ASCII would come out garbled.
QString CodeTable::getDesc(const QString &code) const
{
    for (const Row &row : m_rows) {
        if (code == QLatin1String(row.code))
            return QString::fromLatin1(row.text);
    }
    return QString::fromLatin1(m_default);
}

// Keeps the rows' order; the default text has no code and does not appear.
QStringList CodeTable::codes() const
{
    QStringList list;
    for (const Row &row : m_rows)
        list.append(QString::fromLatin1(row.code));
    return list;
}

// The records look up their "status" here unless it is "faulted", when errorCode() supplies the
// text instead.
const CodeTable &operationStatus()
{
    static const CodeTable table{"Status Unknown",
                                 {{"unknown", "Status Unknown"},
                                  {"idle", "Not yet started"},
                                  {"starting", "Initializing the operation"},
                                  {"running", "Operation in progress"},
                                  {"completed", "Operation completed successfully"},
                                  {"faulted", "Operation ended with an error"}}};
    return table;
}

// Covers both halves of a payment, cash in and change out. The dispense texts match those of
// dispenseStatus(), but the codes mostly differ: "dispenseDone" here is "done" there, while
// "removeTranche" is the same in both.
const CodeTable &paymentStatus()
{
    static const CodeTable table{
        "Status Unknown",
        {{"depositRunning", "Deposit in progress"},
         {"depositJammed", "A jam occurred during the deposit phase"},
         {"depositDone", "Deposit completed with success"},
         {"depositNotesIn", "The user should insert again cash"},
         {"depositRemoveNotesOut", "The user should remove the rejected cash from the output tray"},
         {"dispenseRunning", "Dispensation in progress"},
         {"dispenseJammed", "A jam occurred during the dispense phase"},
         {"dispenseDone", "Dispensation completed"},
         {"removeTranche", "The user should remove the dispensed cash from the output tray"},
         {"notAvailable", "Not available"},
         {"faulted", "Payment faulted"},
         // Lower-case u, unlike the default.
         {"unknown", "Status unknown"}}};
    return table;
}

const CodeTable &dispenseStatus()
{
    static const CodeTable table{
        "Status Unknown",
        {{"running", "Dispensation in progress"},
         {"jammed", "A jam occurred during the dispense phase"},
         {"done", "Dispensation completed"},
         {"removeTranche", "The user should remove the dispensed cash from the output tray"}}};
    return table;
}

// Keyed by the text in a status record's errorDescription, not by the integer errorCode of
// DeviceStatus.
const CodeTable &errorCode()
{
    static const CodeTable table{
        "Status Unknown",
        {{"genericError", "Generic error"},
         {"noError", "No error occurred"},
         {"busy", "Device is used by another user"},
         {"userMandatory", "Not authorized, login required"},
         {"commandFailed", "Command has failed"},
         {"machineNotReady", "Application not ready, please try again in a while"},
         {"requestedDispensationNotAvailable",
          "The requested dispensation is not available, check the device availability"},
         {"minimumKitDisabled", "The minimum kit functionality has not been enabled"},
         {"minimumKitNotConfigured", "The minimum kit has not been configured"},
         {"exception", "Software exception"},
         {"onlyServiceAllowed", "Only service allowed to do requests"},
         {"loginFailed", "Login failed"},
         {"outputTrayOccupied", "Banknotes module output tray occupied"},
         {"dispensedMoreThanRequested",
          "The device has dispensed more than the requested quantities due to a temporary error"},
         {"banknoteModuleCoverOpen", "banknoteModuleCoverOpen"},
         {"notFound", "Nothing found"},
         {"invalidParameters", "Invalid parameters"},
         {"deviceOffline", "Device Offline"},
         {"upperLimitReached", "Maximum amount limit of the upper part reached"},
         {"partialDispensation", "Partial dispensation"}}};
    return table;
}

// "busy" reads "Busy" here but "Device is used by another user" in errorCode(), so the two tables
// cannot stand in for each other.
const CodeTable &globalStatus()
{
    static const CodeTable table{
        "Ready",
        {{"ok", "Ready"},
         {"ko", "Out of service"},
         {"partiallyWorking", "A module is having problem"},
         {"busy", "Busy"},
         {"offline", "Device offline"},
         {"warning", "One or all modules have something to be checked in the status"},
         {"warningCIT", "One or all modules have the bag or the cassette not inserted"},
         {"technicalInterventionRequired", "Technical intervention required"},
         {"notConfigured", "One or all modules have not been configured"}}};
    return table;
}

namespace StockStatusEnum {

namespace {
// code refers to one of the StockStatusEnum constants instead of copying it; those live as long as
// the program, so the reference holds.
struct StockColours {
    const QString &code;
    QRgb tile;
    QRgb text;
};

const std::vector<StockColours> &stockColours()
{
    // Colours are 0xAARRGGBB with full alpha. The text colour is chosen per tile: "nearEmpty" has
    // black text on 0xFFFF9100, "full" white on 0xFFA00093.
    static const std::vector<StockColours> rows{{empty, 0xFFFF3700, 0xFFFFFFFF},
                                                {nearEmpty, 0xFFFF9100, 0xFF000000},
                                                {ok, 0xFF53AC00, 0xFFFFFFFF},
                                                {nearFull, 0xFF698CFE, 0xFF000000},
                                                {full, 0xFFA00093, 0xFFFFFFFF}};
    return rows;
}

// Used for a code without a row above.
constexpr QRgb s_otherTile = 0xFF333333;
constexpr QRgb s_otherText = 0xFF000000;
} // namespace

// Separate from stockColours(): a level added only here would be listed but drawn in the fallback
// colours.
const QStringList &codes()
{
    static const QStringList list{empty, nearEmpty, ok, nearFull, full};
    return list;
}

// fromRgba() takes the alpha from the value, so a new row needs its leading FF to be opaque.
QColor getColor(const QString &code)
{
    for (const StockColours &row : stockColours()) {
        if (row.code == code)
            return QColor::fromRgba(row.tile);
    }
    return QColor::fromRgba(s_otherTile);
}

// Searches the same rows as getColor(), so a code gets its tile and text from one row or both from
// the fallback.
QColor getFontColor(const QString &code)
{
    for (const StockColours &row : stockColours()) {
        if (row.code == code)
            return QColor::fromRgba(row.text);
    }
    return QColor::fromRgba(s_otherText);
}

} // namespace StockStatusEnum

namespace CashTypeExt {

// The order matters: code() picks its entry by position.
const QStringList &codes()
{
    static const QStringList list{QStringLiteral("banknote"), QStringLiteral("coin")};
    return list;
}

// Whatever is not banknote takes index 1, so a further CashType value would come out as "coin"
// until this is extended.
QString code(CashType type)
{
    return codes().at(type == CashType::banknote ? 0 : 1);
}

} // namespace CashTypeExt

} // namespace payment::consillion
