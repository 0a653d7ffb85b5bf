/*
 * Reads and writes the product variants of gy_material together with their extension, which can
 * come as an object or as text. The fields are read first and a hook then fills extendInfo from
 * the JSON; on writing, the text is made anew from extendInfo. MaterialExtend has a JSON form only
 * and no table.
 */
#include "material_brief.h"

#include "data/products/product_extension.h"

template class RecordSchema<MaterialExtend>;
template class RecordSchema<MaterialBrief>;

static_assert(TableRecord<MaterialBrief>, "the provider reads and writes variant rows");

const RecordSchema<MaterialExtend> &MaterialExtend::schema()
{
    using F = Fields<MaterialExtend>;
    static const RecordSchema<MaterialExtend> s{
        QStringLiteral("MaterialExtend"),
        {F::recordList("attributes", &MaterialExtend::attributes).whenPresent()}};
    return s;
}

const RecordSchema<MaterialBrief> &MaterialBrief::schema()
{
    using F = Fields<MaterialBrief>;
    using R = MaterialBrief;
    // The hook and its keys are set after construction, so a lambda run on the spot builds a
    // mutable schema and hands it to the const static.
    static const RecordSchema<R> s = [] {
        // matInCode and materialCode form the key together, so the same matInCode may recur under
        // another product.
        RecordSchema<R> schema{
            QStringLiteral("MaterialBrief"),
            StoredTable(QStringLiteral("gy_material"), 3)
                .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_material_materialcode ON "
                                        "%1 (materialCode);")),
            {
                F::text("matInCode", &R::matInCode).column("nvarchar(50)").primaryKey(),
                F::text("materialCode", &R::materialCode).column("nvarchar(50)").parentKey(),
                F::number("serialNo", &R::serialNo).column("INT"),
                F::text("colorCode", &R::colorCode).column("nvarchar(50)"),
                F::text("colorName", &R::colorName).column("nvarchar(50)"),
                F::text("imagePathUrl", &R::imagePathUrl).column("nvarchar(50)", 1.1),
                F::flag("stopFlag", &R::stopFlag, FlagRead::trueOrOneElseFalse)
                    .column("BOOLEAN", 1.1),
                // Rebuilt from the extension, so keys beyond the attributes are
                // not kept in the stored text.
                F::text("jsonContent", &R::jsonContent)
                    .column("TEXT", 3.1)
                    .writeWith(
                        [](const R &record) { return ProductExtension::write(record.extendInfo); }),
            }};
        schema.afterReadKeys = std::vector<std::string>{ProductExtension::objectKey.toStdString(),
                                                        ProductExtension::textKey.toStdString()};
        // Overwrites extendInfo with what ProductExtension reads from the whole JSON. To change
        // the stored attributes, change extendInfo: a new jsonContent alone is lost on writing,
        // since its writer looks only at extendInfo.
        schema.afterRead = [](R &record, const Json &json) {
            record.extendInfo =
                ProductExtension::read<MaterialExtend>(QStringLiteral("MaterialBrief"), json);
        };
        return schema;
    }();
    return s;
}

namespace {
// Built at start-up so that their secret marks are known before any log line.
[[maybe_unused]] const auto &s_materialExtendSchema = MaterialExtend::schema();
[[maybe_unused]] const auto &s_materialSchema = MaterialBrief::schema();
} // namespace
