/*
 * Maps a query by department and sync status to and from JSON, through a schema built once and
 * shared.
 */
#include "ar_need_qc.h"

template class RecordSchema<BusinessSync::ArNeedQC>;

namespace BusinessSync {

const RecordSchema<ArNeedQC> &ArNeedQC::schema()
{
    using F = Fields<ArNeedQC>;
    static const RecordSchema<ArNeedQC> s{QStringLiteral("ArNeedQC"),
                                          {
                                              F::text("deptCode", &ArNeedQC::deptCode),
                                              F::integer("syncStatus", &ArNeedQC::syncStatus),
                                          }};
    return s;
}

} // namespace BusinessSync

namespace {
// Forces the schema to be built at start-up instead of at the first query.
[[maybe_unused]] const auto &s_arNeedQcSchema = BusinessSync::ArNeedQC::schema();
} // namespace
