/*
 * Maps a print layout between its JSON keys and the columns of gy_texttemplate through a single
 * schema, which is built on first use and then shared by reference.
 */
#include "text_template_brief.h"

// Provides the instantiation that the header's extern template declaration promises to every file
// including it.
template class RecordSchema<TextTemplateBrief>;

static_assert(TableRecord<TextTemplateBrief>);

const RecordSchema<TextTemplateBrief> &TextTemplateBrief::schema()
{
    using F = Fields<TextTemplateBrief>;
    using T = TextTemplateBrief;
    // Column order is set apart from field order: templateType stands before isInitialized among
    // the columns but after it among the fields, so a new field has two places to consider.
    static const RecordSchema<TextTemplateBrief> s{
        QStringLiteral("TextTemplateBrief"),
        StoredTable(QStringLiteral("gy_texttemplate"), 1)
            .columnsInOrder({"templateCode", "identityCode", "templateName", "templateText",
                             "templateType", "isInitialized", "updateAt"}),
        {
            F::text("templateCode", &T::templateCode).column("nvarchar(50)").primaryKey(),
            F::text("identityCode", &T::identityCode).column("nvarchar(50)"),
            F::text("templateName", &T::templateName).column("nvarchar(50)"),
            F::text("templateText", &T::templateText).column("TEXT"),
            F::flag("isInitialized", &T::isInitialized, FlagRead::trueOrOneElseFalse)
                .column("BOOLEAN"),
            F::integer("templateType", &T::templateType).column("INT"),
            F::text("updateAt", &T::updateAt).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_textTemplateBriefSchema = TextTemplateBrief::schema();
} // namespace
