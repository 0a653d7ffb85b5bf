/*
 * Ties the four fields of a counter to JSON keys and table columns of the same names, through one
 * schema object.
 */
#include "bill_number_brief.h"

template class RecordSchema<BillNumberBrief>;

static_assert(TableRecord<BillNumberBrief>, "the provider reads and writes BillNumberBrief rows");

const RecordSchema<BillNumberBrief> &BillNumberBrief::schema()
{
    using F = Fields<BillNumberBrief>;
    // A function-local static is built on the first call, so the start-up reference below and
    // later callers share one object, whatever order the source files are initialised in.
    static const RecordSchema<BillNumberBrief> s{
        QStringLiteral("BillNumberBrief"),
        StoredTable(QStringLiteral("gy_billbumber"), 1.0),
        {
            F::text("billCode", &BillNumberBrief::billCode).column("nvarchar(50)").primaryKey(),
            F::text("itemCode", &BillNumberBrief::itemCode).column("nvarchar(50)").parentKey(),
            F::integer("nowNumber", &BillNumberBrief::nowNumber).column("INT"),
            F::integer("syncStatus", &BillNumberBrief::syncStatus).column("INT"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_billNumberBriefSchema = BillNumberBrief::schema();
} // namespace
