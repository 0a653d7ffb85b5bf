/*
 * Ties the bill's two ids to their JSON keys in one function-local static schema, which is built
 * on the first call and returned by reference from then on.
 */
#include "ar_need_id_set.h"

template class RecordSchema<ArNeedIdSet>;

const RecordSchema<ArNeedIdSet> &ArNeedIdSet::schema()
{
    using F = Fields<ArNeedIdSet>;
    using R = ArNeedIdSet;
    static const RecordSchema<ArNeedIdSet> s{QStringLiteral("ArNeedIdSet"),
                                             {
                                                 F::integer("needBillId", &R::needBillId),
                                                 F::text("clientNeedBillID", &R::clientNeedBillID),
                                             }};
    return s;
}
