#include "bill_latest_search.h"

template class RecordSchema<BillLatestSearch>;

const RecordSchema<BillLatestSearch> &BillLatestSearch::schema()
{
    using R = BillLatestSearch;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("BillLatestSearch"),
                                   {
                                       F::text("fromUpdateAt", &R::fromUpdateAt),
                                       F::text("fromBillDate", &R::fromBillDate),
                                       F::integer("pageIndex", &R::pageIndex),
                                       F::integer("pageSize", &R::pageSize),
                                   }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_billLatestSearchSchema = BillLatestSearch::schema();
} // namespace
