#include "material_unit_brief.h"

template class RecordSchema<MaterialUnitBrief>;

static_assert(TableRecord<MaterialUnitBrief>, "the provider reads and writes unit rows");

const RecordSchema<MaterialUnitBrief> &MaterialUnitBrief::schema()
{
    using F = Fields<MaterialUnitBrief>;
    using R = MaterialUnitBrief;
    const auto flag = [](const char *key, std::optional<bool> R::*member) {
        return F::triState(QString::fromLatin1(key), member, FlagRead::trueOrOneElseFalse);
    };
    static const QString separator = QStringLiteral("\n") + QString(12, QLatin1Char(' '));
    static const RecordSchema<R> s{
        QStringLiteral("MaterialUnitBrief"),
        StoredTable(QStringLiteral("gy_material_unit"), 3)
            // The NOCASE index serves the barcode lookups, which ignore case.
            .indexes(QStringList{
                QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialunit_materialcode ON "
                               "%1 (materialCode);"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialunit_barcode ON "
                               "%1 (barCode);"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialunit_barcode_nocase ON "
                               "%1 (barCode COLLATE NOCASE);"),
            }
                         .join(separator))
            .columnsInOrder({"materialCode", "unitCode", "unitName", "unitRatio", "isHSUnit",
                             "isMinUnit", "isSerialUnit", "stopFlag", "barCode", "subModel"}),
        {
            F::text("materialCode", &R::materialCode).column("nvarchar(50)").parentKey(),
            F::text("unitCode", &R::unitCode).column("nvarchar(50)").primaryKey(),
            F::text("unitName", &R::unitName).column("nvarchar(50)"),
            F::text("barCode", &R::barCode).column("nvarchar(50)"),
            F::number("unitRatio", &R::unitRatio).column("DOUBLE"),
            flag("isHSUnit", &R::isHSUnit).column("BOOLEAN"),
            flag("isMinUnit", &R::isMinUnit).column("BOOLEAN"),
            flag("isSerialUnit", &R::isSerialUnit).column("BOOLEAN"),
            flag("isUse", &R::isUse).notColumn(),
            flag("stopFlag", &R::stopFlag).column("BOOLEAN"),
            F::text("subModel", &R::subModel).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_materialUnitSchema = MaterialUnitBrief::schema();
} // namespace
