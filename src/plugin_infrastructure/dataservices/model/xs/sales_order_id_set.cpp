/*
 * Maps a sales order's two identifiers to JSON. Because absent keys become present texts,
 * has_value() alone does not show that an identifier was sent.
 */
#include "sales_order_id_set.h"

template class RecordSchema<SalesOrderIdSet>;

const RecordSchema<SalesOrderIdSet> &SalesOrderIdSet::schema()
{
    using F = Fields<SalesOrderIdSet>;
    using S = SalesOrderIdSet;
    // A missing key reads as the empty text.
    static const RecordSchema<SalesOrderIdSet> s{
        QStringLiteral("SalesOrderIdSet"),
        {
            F::text("orderCode", &S::orderCode).absentAs(""),
            F::text("clientOrderMainID", &S::clientOrderMainID).absentAs(""),
        }};
    return s;
}
