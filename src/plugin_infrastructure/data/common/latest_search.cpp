#include "latest_search.h"

template class RecordSchema<LatestFilter>;
template class RecordSchema<LatestSearch>;

const RecordSchema<LatestFilter> &LatestFilter::schema()
{
    using F = Fields<LatestFilter>;
    static const RecordSchema<LatestFilter> s{
        QStringLiteral("LatestFilter"), {F::text("fromUpdateAt", &LatestFilter::fromUpdateAt)}};
    return s;
}

const RecordSchema<LatestSearch> &LatestSearch::schema()
{
    using F = Fields<LatestSearch>;
    static const RecordSchema<LatestSearch> s{
        QStringLiteral("LatestSearch"),
        F::inherit(LatestFilter::schema(), {
                                               F::integer("pageIndex", &LatestSearch::pageIndex),
                                               F::integer("pageSize", &LatestSearch::pageSize),
                                               F::text("application", &LatestSearch::application),
                                           })};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_latestFilterSchema = LatestFilter::schema();
[[maybe_unused]] const auto &s_latestSearchSchema = LatestSearch::schema();
} // namespace
