/*
 * Describes a product's dimension entries twice: as rows of gy_material_dimensions and as the
 * smaller form carried on document lines. The two schemas meet in their JSON keys: a brief is
 * written out and the DTO reads the same keys back, so materialCode and stopFlag drop out on the
 * way.
 */
#include "material_dimensions_brief.h"

template class RecordSchema<MaterialDimensionsBrief>;
template class RecordSchema<MaterialDimensionsDTO>;

static_assert(TableRecord<MaterialDimensionsBrief>, "the provider reads and writes dimension rows");

const RecordSchema<MaterialDimensionsBrief> &MaterialDimensionsBrief::schema()
{
    using F = Fields<MaterialDimensionsBrief>;
    using R = MaterialDimensionsBrief;
    // materialCode and dimensionsType form the key together, which allows one entry per product
    // and type: product "M1" can have types 1 and 2, but not type 1 twice. Each column also has an
    // index of its own, so a lookup by either one alone is served.
    static const RecordSchema<R> s{
        QStringLiteral("MaterialDimensionsBrief"),
        StoredTable(QStringLiteral("gy_material_dimensions"), 3)
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_materialdimensions_materialcode "
                                    "ON %1 (materialCode);\n") +
                     QString(12, QLatin1Char(' ')) +
                     QStringLiteral("CREATE INDEX IF NOT EXISTS "
                                    "ix_materialdimensions_dimensionsType ON "
                                    "%1 (dimensionsType);")),
        {
            // The key clause names dimensionsType first although materialCode
            // is the first column.
            F::text("materialCode", &R::materialCode).column("nvarchar(50)").parentKey(),
            F::integer("dimensionsType", &R::dimensionsType).column("INT").primaryKey(),
            F::number("length", &R::length).column("DOUBLE"),
            F::number("width", &R::width).column("DOUBLE"),
            F::number("height", &R::height).column("DOUBLE"),
            F::number("weight", &R::weight).column("DOUBLE"),
            F::flag("stopFlag", &R::stopFlag, FlagRead::trueOrOneElseFalse).column("BOOLEAN", 1.1),
        }};
    return s;
}

const RecordSchema<MaterialDimensionsDTO> &MaterialDimensionsDTO::schema()
{
    using F = Fields<MaterialDimensionsDTO>;
    using R = MaterialDimensionsDTO;
    // Has no table. The five keys must stay spelled as in the brief's schema: a key renamed on one
    // side only would no longer carry its value into the DTO, and the compiler would not notice.
    static const RecordSchema<R> s{QStringLiteral("MaterialDimensionsDTO"),
                                   {
                                       F::integer("dimensionsType", &R::dimensionsType),
                                       F::number("length", &R::length),
                                       F::number("width", &R::width),
                                       F::number("height", &R::height),
                                       F::number("weight", &R::weight),
                                   }};
    return s;
}

namespace {
// Built at start-up so that their secret marks are known before any log line.
[[maybe_unused]] const auto &s_dimensionsSchema = MaterialDimensionsBrief::schema();
[[maybe_unused]] const auto &s_dimensionsDtoSchema = MaterialDimensionsDTO::schema();
} // namespace
