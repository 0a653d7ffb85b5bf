/*
 * Describes the product assignment of a printer location once, for both its JSON form and its row
 * in gy_printer_location_product.
 */
#include "printer_location_product_brief.h"

template class RecordSchema<PrinterLocationProductBrief>;

static_assert(TableRecord<PrinterLocationProductBrief>);

// pid alone is the key, so the key does not stop two rows from naming the same locationCode and
// productCode. A row holds no itemCode, so code that works on stored rows has to go by
// productCode.
const RecordSchema<PrinterLocationProductBrief> &PrinterLocationProductBrief::schema()
{
    using F = Fields<PrinterLocationProductBrief>;
    using P = PrinterLocationProductBrief;
    static const RecordSchema<PrinterLocationProductBrief> s{
        QStringLiteral("PrinterLocationProductBrief"),
        StoredTable(QStringLiteral("gy_printer_location_product"), 1),
        {
            F::integer("pid", &P::pid).column("INT").primaryKey(),
            F::text("locationCode", &P::locationCode).column("nvarchar(50)"),
            F::text("productCode", &P::productCode).column("nvarchar(50)"),
            F::text("itemCode", &P::itemCode).notColumn(),
            F::flag("stopFlag", &P::stopFlag, FlagRead::trueOrOneElseFalse).column("BOOLEAN"),
            F::text("createAt", &P::createAt).column("nvarchar(50)"),
            F::text("updateAt", &P::updateAt).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_printerLocationProductBriefSchema =
    PrinterLocationProductBrief::schema();
} // namespace
