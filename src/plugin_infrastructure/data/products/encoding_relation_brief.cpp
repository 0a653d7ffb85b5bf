/*
 * Stores further codes for products in gy_encoding_relation and maps the same fields to JSON. pid
 * is the only key, so one relationCode may stand in several rows, for instance one per department,
 * and a lookup by code must expect more than one hit.
 */
#include "encoding_relation_brief.h"

template class RecordSchema<EncodingRelationBrief>;

static_assert(TableRecord<EncodingRelationBrief>, "the provider reads and writes code relations");

const RecordSchema<EncodingRelationBrief> &EncodingRelationBrief::schema()
{
    using F = Fields<EncodingRelationBrief>;
    using R = EncodingRelationBrief;
    // Goes between the index statements, so that the three form one string with two separators.
    static const QString separator = QStringLiteral("\n") + QString(12, QLatin1Char(' '));
    // relationCode has two indexes because SQLite uses an index for a comparison only when their
    // collations agree: the plain one serves exact matches, the other those under NOCASE, which
    // folds ASCII letters only. stopFlag carries 1.3 against the table's 1.2; a row that holds
    // null there reads as false, in line with the lookups that count it valid.
    static const RecordSchema<R> s{
        QStringLiteral("EncodingRelationBrief"),
        StoredTable(QStringLiteral("gy_encoding_relation"), 1.2)
            // The NOCASE index serves the code lookups, which ignore case.
            .indexes(QStringList{
                QStringLiteral("CREATE INDEX IF NOT EXISTS ix_encodingrelation_relatecode ON "
                               "%1 (relationCode);"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS ix_encodingrelation_materialCode ON "
                               "%1 (materialCode);"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS ix_encodingrelation_relatecode_nocase "
                               "ON %1 (relationCode COLLATE NOCASE);"),
            }
                         .join(separator))
            .columnsInOrder({"pid", "relationCode", "encodingType", "materialCode", "matInCode",
                             "unitCode", "supplierCode", "deptCode", "updateAt", "stopFlag"}),
        {
            F::integer("pid", &R::pid).column("BIGINT").primaryKey(),
            F::text("relationCode", &R::relationCode).column("nvarchar(50)"),
            F::integer("encodingType", &R::encodingType).column("INT"),
            F::text("materialCode", &R::materialCode).column("nvarchar(50)"),
            F::text("matInCode", &R::matInCode).column("nvarchar(50)"),
            F::text("unitCode", &R::unitCode).column("nvarchar(50)"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("supplierCode", &R::supplierCode).column("nvarchar(50)"),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
            F::flag("stopFlag", &R::stopFlag, FlagRead::trueOrOneElseFalse).column("BOOLEAN", 1.3),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_encodingRelationSchema = EncodingRelationBrief::schema();
} // namespace
