#include "cash_float_query.h"

template class RecordSchema<CashFloatQuery>;

const RecordSchema<CashFloatQuery> &CashFloatQuery::schema()
{
    using F = Fields<CashFloatQuery>;
    using R = CashFloatQuery;
    static const RecordSchema<R> s{QStringLiteral("CashFloatQuery"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::text("machineID", &R::machineID),
                                       F::text("startTime", &R::startTime),
                                       F::text("endTime", &R::endTime),
                                       F::integer("pageIndex", &R::pageIndex),
                                       F::placeholder("pageItems"),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_cashFloatQuerySchema = CashFloatQuery::schema();
} // namespace
