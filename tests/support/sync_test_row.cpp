/*
 * Describes a small table with text, integer and flag columns to the record layer, and builds
 * filled rows for it. The schema is made on the first call and shared afterwards.
 */
#include "sync_test_row.h"

// The one instantiation that the header's extern declaration refers to; without it users of the
// schema would not link.
template class RecordSchema<SyncTestRow>;

SyncTestRow SyncTestRow::make(const QString &id, const QString &parentId, qint64 syncStatus,
                              qint64 amount)
{
    SyncTestRow row;
    row.id = id;
    row.parentId = parentId;
    row.syncStatus = syncStatus;
    // Rows made here start enabled, while a default-constructed row does not.
    row.enabled = true;
    row.amount = amount;
    return row;
}

const RecordSchema<SyncTestRow> &SyncTestRow::schema()
{
    using F = Fields<SyncTestRow>;
    static const RecordSchema<SyncTestRow> s{
        QStringLiteral("SyncTestRow"),
        StoredTable(s_syncTestTable, 1.0),
        {
            F::text("id", &SyncTestRow::id).column("nvarchar(50)").primaryKey(),
            F::text("parentId", &SyncTestRow::parentId).column("nvarchar(50)").parentKey(),
            F::integer("syncStatus", &SyncTestRow::syncStatus).column("INT"),
            F::flag("enabled", &SyncTestRow::enabled).column("BOOLEAN"),
            F::integer("amount", &SyncTestRow::amount).column("BIGINT"),
        }};
    return s;
}
