#include "ar_need_sync_qc.h"

template class RecordSchema<ArNeedSyncQC>;

const RecordSchema<ArNeedSyncQC> &ArNeedSyncQC::schema()
{
    using F = Fields<ArNeedSyncQC>;
    static const RecordSchema<ArNeedSyncQC> s{
        QStringLiteral("ArNeedSyncQC"),
        {
            F::text("deptCode", &ArNeedSyncQC::deptCode),
            F::integer("syncStatus", &ArNeedSyncQC::syncStatus),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_arNeedSyncQcSchema = ArNeedSyncQC::schema();
} // namespace
