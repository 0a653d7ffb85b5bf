#include "print_log_brief.h"

template class RecordSchema<PrintLogBrief>;

static_assert(TableRecord<PrintLogBrief>);

const RecordSchema<PrintLogBrief> &PrintLogBrief::schema()
{
    using F = Fields<PrintLogBrief>;
    using P = PrintLogBrief;
    static const RecordSchema<PrintLogBrief> s{
        QStringLiteral("PrintLogBrief"),
        StoredTable(QStringLiteral("gy_printlog"), 1),
        {
            F::text("clientAttID", &P::clientAttID).column("nvarchar(50)").primaryKey(),
            F::integer("pid", &P::pid).notColumn(),
            F::text("deptCode", &P::deptCode).column("nvarchar(50)"),
            F::text("referMainCode", &P::referMainCode).column("nvarchar(50)"),
            F::integer("buzType", &P::buzType).column("INT"),
            F::integer("printTimes", &P::printTimes).column("INT"),
            F::integer("syncStatus", &P::syncStatus).column("INT"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_printLogBriefSchema = PrintLogBrief::schema();
} // namespace
