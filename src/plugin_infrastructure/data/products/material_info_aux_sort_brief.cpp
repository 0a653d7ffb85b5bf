#include "material_info_aux_sort_brief.h"

template class RecordSchema<MaterialInfoAuxSortBrief>;

static_assert(TableRecord<MaterialInfoAuxSortBrief>,
              "the provider reads and writes auxiliary category rows");

const RecordSchema<MaterialInfoAuxSortBrief> &MaterialInfoAuxSortBrief::schema()
{
    using F = Fields<MaterialInfoAuxSortBrief>;
    using R = MaterialInfoAuxSortBrief;
    static const RecordSchema<R> s{
        QStringLiteral("MaterialInfoAuxSortBrief"),
        StoredTable(QStringLiteral("gy_materialinfo_auxsort"), 3)
            // The product pull replaces a page's rows by their products.
            .indexes(
                QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialinfoauxsort_materialcode "
                               "ON %1 (materialCode);")),
        {
            F::integer("pid", &R::pid).column("BIGINT").primaryKey(),
            F::text("materialCode", &R::materialCode).column("nvarchar(50)"),
            F::text("auxSortCode", &R::auxSortCode).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_auxSortSchema = MaterialInfoAuxSortBrief::schema();
} // namespace
