#include "pager_request.h"

template class RecordSchema<PagerRequest>;

const RecordSchema<PagerRequest> &PagerRequest::schema()
{
    using F = Fields<PagerRequest>;
    static const RecordSchema<PagerRequest> s{
        QStringLiteral("PagerRequest"),
        {
            F::integer("pageIndex", &PagerRequest::pageIndex),
            F::integer("pageItems", &PagerRequest::pageItems),
            F::text("whereSql", &PagerRequest::whereSql),
            F::textList("columns", &PagerRequest::columns),
            F::valueList("whereArgs", &PagerRequest::whereArgs),
            F::text("orderBy", &PagerRequest::orderBy),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_pagerRequestSchema = PagerRequest::schema();
} // namespace
