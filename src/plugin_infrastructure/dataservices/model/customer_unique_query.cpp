/*
 * Ties the four identifying codes of a customer to their JSON keys, next to the placeholder
 * "linkAsDeptCode", which has no member. The schema is built as the globals are initialised.
 */
#include "customer_unique_query.h"

template class RecordSchema<CustomerUniqueQuery>;

const RecordSchema<CustomerUniqueQuery> &CustomerUniqueQuery::schema()
{
    using F = Fields<CustomerUniqueQuery>;
    using Q = CustomerUniqueQuery;
    // The entries stand in another order than the members of the class. That does no harm, since
    // each one is bound by its member pointer and not by position.
    static const RecordSchema<CustomerUniqueQuery> s{QStringLiteral("CustomerUniqueQuery"),
                                                     {
                                                         F::placeholder("linkAsDeptCode"),
                                                         F::text("identityCode", &Q::identityCode),
                                                         F::text("memberCode", &Q::memberCode),
                                                         F::text("cusCode", &Q::cusCode),
                                                         F::text("clientCusID", &Q::clientCusID),
                                                     }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_customerUniqueQuerySchema = CustomerUniqueQuery::schema();
} // namespace
