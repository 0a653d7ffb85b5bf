#include "printer_device_brief.h"

template class RecordSchema<PrinterDeviceBrief>;

static_assert(TableRecord<PrinterDeviceBrief>);

namespace {

QString shown(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("null");
}

} // namespace

QString PrinterDeviceBrief::toString() const
{
    return QStringLiteral("PrinterDeviceBrief{id: ") + shown(deviceId) +
           QStringLiteral(", name: ") + shown(name) + QStringLiteral(", model: ") + shown(model) +
           QStringLiteral(", port: ") + shown(port) + QStringLiteral(", settings: ") +
           shown(settings) + QStringLiteral(", location: ") + shown(location) +
           QStringLiteral(", productId: ") + shown(productId) + QStringLiteral(", vendorId: ") +
           shown(vendorId) + QStringLiteral(", active: ") +
           (active ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(", createAt: ") + shown(createAt) + QStringLiteral(", updateAt: ") +
           shown(updateAt) + QLatin1Char('}');
}

const RecordSchema<PrinterDeviceBrief> &PrinterDeviceBrief::schema()
{
    using F = Fields<PrinterDeviceBrief>;
    using P = PrinterDeviceBrief;
    const auto text = [](const char *key, std::optional<QString> P::*member) {
        return F::text(key, member).column("nvarchar(50)");
    };
    static const RecordSchema<PrinterDeviceBrief> s{
        QStringLiteral("PrinterDeviceBrief"),
        StoredTable(QStringLiteral("gy_printer_device"), 1)
            // The line break and seven blanks at the end are part of the stored text.
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_printdevice_location ON "
                                    "%1 (location);\n       ")),
        {
            text("deviceId", &P::deviceId).primaryKey(),
            text("name", &P::name),
            text("model", &P::model),
            text("port", &P::port),
            text("settings", &P::settings),
            text("location", &P::location),
            text("instructionSet", &P::instructionSet),
            text("productId", &P::productId),
            text("vendorId", &P::vendorId),
            // This table declares its integer columns "INTEGER", not "INT".
            F::flag("active", &P::active, FlagRead::trueOrOneElseFalse).column("INTEGER"),
            F::integer("syncStatus", &P::syncStatus).column("INTEGER"),
            text("createAt", &P::createAt),
            text("updateAt", &P::updateAt),
            F::text("locationName", &P::locationName)
                .readWith([](P &, const Json &) {})
                .notColumn(),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_printerDeviceBriefSchema = PrinterDeviceBrief::schema();
} // namespace
