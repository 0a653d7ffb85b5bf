#include "material_sort_brief.h"

template class RecordSchema<MaterialSortBrief>;

static_assert(TableRecord<MaterialSortBrief>, "the provider reads and writes category rows");

QString MaterialSortBrief::getDescription(int index) const
{
    const auto filled = [](const std::optional<QString> &name) { return name && !name->isEmpty(); };
    if (index == 2 && filled(materialSortName2))
        return *materialSortName2;
    if (index == 3 && filled(materialSortName3))
        return *materialSortName3;
    if (index == 4 && filled(materialSortName4))
        return *materialSortName4;
    return materialSortName.value_or(QString());
}

const RecordSchema<MaterialSortBrief> &MaterialSortBrief::schema()
{
    using F = Fields<MaterialSortBrief>;
    using R = MaterialSortBrief;
    static const RecordSchema<R> s{
        QStringLiteral("MaterialSortBrief"),
        StoredTable(QStringLiteral("gy_materialsort"), 1.1)
            .columnsInOrder({"materialSortCode", "identityCode", "materialSortName",
                             "materialSortName2", "materialSortName3", "materialSortName4",
                             "parentCode", "treeCode", "updateAt", "deptCode", "isDeleted"}),
        {
            F::text("materialSortCode", &R::materialSortCode).column("nvarchar(50)").primaryKey(),
            F::text("materialSortName", &R::materialSortName).column("nvarchar(50)"),
            F::text("materialSortName2", &R::materialSortName2).column("nvarchar(50)"),
            F::text("materialSortName3", &R::materialSortName3).column("nvarchar(50)"),
            F::text("materialSortName4", &R::materialSortName4).column("nvarchar(50)"),
            F::text("identityCode", &R::identityCode).column("nvarchar(50)"),
            F::text("parentCode", &R::parentCode).column("nvarchar(50)"),
            F::text("treeCode", &R::treeCode).column("nvarchar(50)"),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)", 1.2),
            F::flag("isDeleted", &R::isDeleted, FlagRead::trueOrOneElseFalse)
                .column("BOOLEAN", 1.2),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_materialSortSchema = MaterialSortBrief::schema();
} // namespace
