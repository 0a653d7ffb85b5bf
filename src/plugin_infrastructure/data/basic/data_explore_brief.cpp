/*
 * Gives the table name and its two counts their JSON keys, with no table behind them.
 */
#include "data_explore_brief.h"

template class RecordSchema<DataExploreBrief>;

const RecordSchema<DataExploreBrief> &DataExploreBrief::schema()
{
    using F = Fields<DataExploreBrief>;
    using D = DataExploreBrief;
    // Built once, on the first call to schema(), and shared by later callers; the members are
    // optional, so a count can be missing rather than 0.
    static const RecordSchema<DataExploreBrief> s{QStringLiteral("DataExploreBrief"),
                                                  {
                                                      F::text("tableName", &D::tableName),
                                                      F::integer("itemCnt", &D::itemCnt),
                                                      F::integer("pagerCnt", &D::pagerCnt),
                                                  }};
    return s;
}
