#include "printer_location_brief.h"

template class RecordSchema<PrinterLocationBrief>;

static_assert(TableRecord<PrinterLocationBrief>);

const RecordSchema<PrinterLocationBrief> &PrinterLocationBrief::schema()
{
    using F = Fields<PrinterLocationBrief>;
    using P = PrinterLocationBrief;
    static const RecordSchema<PrinterLocationBrief> s{
        QStringLiteral("PrinterLocationBrief"),
        StoredTable(QStringLiteral("gy_printer_location"), 1),
        {
            F::integer("pid", &P::pid).column("INT").primaryKey(),
            F::text("locationCode", &P::locationCode).column("nvarchar(50)"),
            F::text("locationName", &P::locationName).column("nvarchar(50)"),
            F::text("templateIdentityCode", &P::templateIdentityCode).column("nvarchar(50)"),
            F::integer("printerPurpose", &P::printerPurpose).column("INT"),
            F::integer("printCount", &P::printCount).column("INT"),
            F::integer("paperWidth", &P::paperWidth).column("INT"),
            F::flag("active", &P::active, FlagRead::trueOrOneElseFalse).column("BOOLEAN"),
            F::text("createAt", &P::createAt).column("nvarchar(50)"),
            F::text("updateAt", &P::updateAt).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_printerLocationBriefSchema = PrinterLocationBrief::schema();
} // namespace
