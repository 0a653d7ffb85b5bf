/*
 * Ties the customer search to its JSON keys. The three flags are tri-state, so a flag that was not
 * given stays distinct from false. The reference at the end calls schema() as the globals are
 * initialised, so the schema does not wait for the first search.
 */
#include "customer_query.h"

template class RecordSchema<CustomerQuery>;

const RecordSchema<CustomerQuery> &CustomerQuery::schema()
{
    using F = Fields<CustomerQuery>;
    using Q = CustomerQuery;
    static const RecordSchema<CustomerQuery> s{
        QStringLiteral("CustomerQuery"),
        {
            F::text("searchText", &Q::searchText),
            F::text("deptCode", &Q::deptCode),
            F::triState("byMobile", &Q::byMobile, FlagRead::trueOrOne, FlagWrite::trueFalse),
            F::triState("byCustomeName", &Q::byCustomeName, FlagRead::trueOrOne,
                        FlagWrite::trueFalse),
            F::triState("byEmail", &Q::byEmail, FlagRead::trueOrOne, FlagWrite::trueFalse),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_customerQuerySchema = CustomerQuery::schema();
} // namespace
