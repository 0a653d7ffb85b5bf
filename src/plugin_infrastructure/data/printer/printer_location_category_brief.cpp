/*
 * Binds each member of a location's category assignment to a JSON key and to a column of
 * gy_printer_location_category, except itemCode, which has a key but no column. A row read back
 * from the table therefore has its code in categoryCode alone.
 */
#include "printer_location_category_brief.h"

template class RecordSchema<PrinterLocationCategoryBrief>;

static_assert(TableRecord<PrinterLocationCategoryBrief>);

const RecordSchema<PrinterLocationCategoryBrief> &PrinterLocationCategoryBrief::schema()
{
    using F = Fields<PrinterLocationCategoryBrief>;
    using P = PrinterLocationCategoryBrief;
    // Constructed on the first call only and alive until exit, so callers may keep the reference
    // that schema() returns.
    static const RecordSchema<PrinterLocationCategoryBrief> s{
        QStringLiteral("PrinterLocationCategoryBrief"),
        StoredTable(QStringLiteral("gy_printer_location_category"), 1),
        {
            F::integer("pid", &P::pid).column("INT").primaryKey(),
            F::text("locationCode", &P::locationCode).column("nvarchar(50)"),
            F::text("categoryCode", &P::categoryCode).column("nvarchar(50)"),
            F::text("itemCode", &P::itemCode).notColumn(),
            F::flag("stopFlag", &P::stopFlag, FlagRead::trueOrOneElseFalse).column("BOOLEAN"),
            F::text("createAt", &P::createAt).column("nvarchar(50)"),
            F::text("updateAt", &P::updateAt).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_printerLocationCategoryBriefSchema =
    PrinterLocationCategoryBrief::schema();
} // namespace
