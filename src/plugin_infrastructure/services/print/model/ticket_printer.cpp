/*
 * Maps a TicketPrinter to and from its JSON record through one schema of named fields. Plain texts
 * and flags use the ready-made field kinds, while the printer type and mode go through a pair of
 * helpers that read and write an enum's index as text. The schema is a static built on first use,
 * and a reference at namespace scope forces that use during start-up.
 */
#include "ticket_printer.h"

#include "common/pos_error.h"

template class RecordSchema<TicketPrinter>;

namespace {

// "typePrinter" and "mode" hold their index as a JSON text ("2"); a record
// without them, or with an index no value has, is malformed.
template<typename E>
E readIndexText(const Json &value, const char *key, std::optional<E> (*at)(qint64))
{
    if (!value.is_string())
        throw PosError(QStringLiteral("TicketPrinter: \"%1\" must be the text of an index").arg(QLatin1String(key)));
    // The text is itself parsed as JSON, so "2" becomes the number 2 and then the enum value at
    // index 2. Text that does not parse, gives no integer or names an index without a value ends
    // in the same error.
    const std::optional<Json> parsed = PosJson::tryParse(QByteArray::fromStdString(value.get<std::string>()));
    const std::optional<qint64> index = parsed ? PosJson::toInt64(*parsed) : std::nullopt;
    const std::optional<E> e = index ? at(*index) : std::nullopt;
    if (!e)
        throw PosError(QStringLiteral("TicketPrinter: \"%1\" holds no known index").arg(QLatin1String(key)));
    return *e;
}

template<typename E> Json writeIndexText(const std::optional<E> &value)
{
    // An unset value becomes JSON null. A set one is written by its enumerator number, which must
    // equal the index the reader looks up for a record to survive the round trip.
    return value ? Json(std::to_string(int(*value))) : Json();
}

} // namespace

const RecordSchema<TicketPrinter> &TicketPrinter::schema()
{
    using F = Fields<TicketPrinter>;
    using R = TicketPrinter;
    static const RecordSchema<TicketPrinter> s{
        QStringLiteral("TicketPrinter"),
        {
            F::text("printerId", &R::printerId),
            F::text("deviceName", &R::deviceName),
            F::text("address", &R::address),
            F::text("port", &R::port),
            F::text("vendorId", &R::vendorId),
            F::text("productId", &R::productId),
            F::triState("state", &R::state, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse),
            F::triState("isBle", &R::isBle, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse),
            F::custom(
                 "typePrinter",
                 [](R &r, const Json &v) {
                     r.typePrinter = readIndexText<ExtraPrinterType>(v, "typePrinter",
                                                                     &PrinterEnums::extraPrinterTypeAt);
                 },
                 [](const R &r) { return writeIndexText(r.typePrinter); },
                 [](R &r) { r.typePrinter.reset(); })
                .whenPresent()
                .requiredKey(),
            F::custom(
                 "mode",
                 [](R &r, const Json &v) {
                     r.mode = readIndexText<PrinterModeTypes>(v, "mode", &PrinterEnums::printerModeAt);
                 },
                 [](const R &r) { return writeIndexText(r.mode); },
                 [](R &r) { r.mode.reset(); })
                .whenPresent()
                .requiredKey(),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_ticketPrinterSchema = TicketPrinter::schema();
} // namespace
