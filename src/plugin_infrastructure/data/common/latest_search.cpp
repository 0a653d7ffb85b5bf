#include "latest_search.h"

template class RecordSchema<LatestFilter>;
template class RecordSchema<LatestSearch>;

const RecordSchema<LatestFilter> &LatestFilter::schema() {
    using F = Fields<LatestFilter>;
    static const RecordSchema<LatestFilter> s{
        QStringLiteral("LatestFilter"), {F::text("fromUpdateAt", &LatestFilter::fromUpdateAt)}};
    return s;
}

const RecordSchema<LatestSearch> &LatestSearch::schema() {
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
