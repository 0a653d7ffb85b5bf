#include "taking_record_query.h"

template class RecordSchema<TakingRecordQuery>;

const RecordSchema<TakingRecordQuery> &TakingRecordQuery::schema()
{
    using F = Fields<TakingRecordQuery>;
    using R = TakingRecordQuery;
    static const RecordSchema<R> s{QStringLiteral("TakingRecordQuery"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::text("machineID", &R::machineID),
                                       F::text("startDate", &R::startDate),
                                       F::text("endDate", &R::endDate),
                                       F::text("operator", &R::operatorCode),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_takingRecordQuerySchema = TakingRecordQuery::schema();
} // namespace
