/*
 * Ties the open-bill query to its JSON keys; searchNeedType is a plain integer starting at 0, so
 * unlike the two codes it has no unset state.
 */
#include "ar_outstanding_qc.h"

template class RecordSchema<ArOutstandingQC>;

const RecordSchema<ArOutstandingQC> &ArOutstandingQC::schema()
{
    using F = Fields<ArOutstandingQC>;
    using R = ArOutstandingQC;
    static const RecordSchema<ArOutstandingQC> s{
        QStringLiteral("ArOutstandingQC"),
        {
            F::text("cusCode", &R::cusCode),
            F::text("deptCode", &R::deptCode),
            F::integer("searchNeedType", &R::searchNeedType),
            F::placeholder("userCode"),
        }};
    return s;
}
