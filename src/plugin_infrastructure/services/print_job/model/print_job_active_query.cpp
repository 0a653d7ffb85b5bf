/*
 * Maps the due-jobs question to and from JSON; the machine is optional, while the scheduling flag
 * always has a value.
 */
#include "print_job_active_query.h"

template class RecordSchema<PrintJobActiveQuery>;

const RecordSchema<PrintJobActiveQuery> &PrintJobActiveQuery::schema()
{
    using F = Fields<PrintJobActiveQuery>;
    using R = PrintJobActiveQuery;
    // A function-local static is built once, and callers share the reference.
    static const RecordSchema<PrintJobActiveQuery> s{
        QStringLiteral("PrintJobActiveQuery"),
        {
            F::text("machineID", &R::machineID),
            F::flag("forUnifiedScheduling", &R::forUnifiedScheduling, FlagRead::trueOrOneElseFalse,
                    FlagWrite::trueFalse),
        }};
    return s;
}
