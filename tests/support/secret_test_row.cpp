/*
 * Describes a small text table to the record layer and builds filled rows for it, with one column
 * marked secret. The schema is one shared object, made on the first call.
 */
#include "secret_test_row.h"

template class RecordSchema<SecretTestRow>;

SecretTestRow SecretTestRow::make(const QString &id, const QString &name, const QString &pin)
{
    SecretTestRow row;
    row.id = id;
    row.name = name;
    row.testPin = pin;
    return row;
}

const RecordSchema<SecretTestRow> &SecretTestRow::schema()
{
    using F = Fields<SecretTestRow>;
    // The table name is an inline variable defined earlier through the header, so it is
    // constructed before the start-up call reads it.
    static const RecordSchema<SecretTestRow> s{
        QStringLiteral("SecretTestRow"),
        StoredTable(s_secretTestTable, 1.0),
        {
            F::text("id", &SecretTestRow::id).column("nvarchar(50)").primaryKey(),
            F::text("name", &SecretTestRow::name).column("nvarchar(50)"),
            F::text("testPin", &SecretTestRow::testPin).column("nvarchar(50)").secretField(),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret mark is known before any test runs.
[[maybe_unused]] const auto &s_secretTestRowSchema = SecretTestRow::schema();
} // namespace
