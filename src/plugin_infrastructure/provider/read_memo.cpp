#include "read_memo.h"

#include "common/pos_error.h"
#include "provider/sqlite_connection.h"

#include <sqlite3.h>

#include <QHash>

#include <mutex>

namespace {

// SQLite's own default; its commit hook checkpoints the log at this size.
constexpr int s_autoCheckpointFrames = 1000;

// The writes of every connection of the process as generations: each
// table's last one, and the last one whose tables are not known.
struct WrittenTables {
    std::mutex mutex;
    quint64 generation = 0;
    quint64 unknownTables = 0;
    QHash<QString, quint64> lastOf;

    bool unwrittenSince(quint64 kept, const QStringList &tables) const
    {
        if (unknownTables > kept)
            return false;
        for (const QString &table : tables)
            if (lastOf.value(table, 0) > kept)
                return false;
        return true;
    }
};

WrittenTables &writtenTables()
{
    // Never destroyed: a worker's last commit at exit may come after
    // the statics.
    static auto *written = new WrittenTables;
    return *written;
}

} // namespace

ReadMemo::ReadMemo(sqlite3 *db)
    : m_db(db)
{
    // A handle SQLite could not make (no memory) takes no hook.
    if (!db)
        return;
    sqlite3_update_hook(db, &ReadMemo::onRowWritten, this);
    sqlite3_wal_hook(db, &ReadMemo::onCommitted, this);
}

ReadMemo::~ReadMemo()
{
    if (m_db) {
        sqlite3_update_hook(m_db, nullptr, nullptr);
        sqlite3_wal_autocheckpoint(m_db, s_autoCheckpointFrames);
    }
    sqlite3_finalize(m_dataVersion);
    sqlite3_finalize(m_schemaVersion);
}

qint64 ReadMemo::pragmaValue(sqlite3_stmt *&statement, const char *sql)
{
    // The plain pragma, not its table form: that prepares an inner statement
    // at every run.
    if (!statement &&
        sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
            SQLITE_OK) {
        statement = nullptr;
        throw PosError(sqliteErrorText(m_db));
    }
    const int rc = sqlite3_step(statement);
    const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_reset(statement);
    if (rc != SQLITE_ROW)
        throw PosError(sqliteErrorText(m_db));
    return value;
}

ReadMemo::Stamp ReadMemo::stamp()
{
    Stamp now;
    now.dataVersion = pragmaValue(m_dataVersion, "PRAGMA data_version");
    now.schemaVersion = pragmaValue(m_schemaVersion, "PRAGMA schema_version");
    now.totalChanges = sqlite3_total_changes64(m_db);
    return now;
}

ReadMemo::Hold::Hold(ReadMemo &memo)
    : m_memo(memo)
{
    memo.refresh();
    ++memo.m_holds;
}

ReadMemo::Hold::~Hold()
{
    --m_memo.m_holds;
}

void ReadMemo::refresh()
{
    if (m_holds > 0 && sqlite3_total_changes64(m_db) == m_stamp.totalChanges)
        return;
    const Stamp now = stamp();
    if (now == m_stamp)
        return;
    m_values.clear();
    m_stamp = now;
}

std::shared_ptr<void> &ReadMemo::keptWhileUnwritten(const QString &key, const QStringList &tables)
{
    // A dropped or rebuilt table writes no row the hook would see.
    const qint64 schemaVersion = pragmaValue(m_schemaVersion, "PRAGMA schema_version");
    if (schemaVersion != m_keptSchemaVersion) {
        m_keptWhileUnwritten.clear();
        m_keptSchemaVersion = schemaVersion;
    }
    // Rows this connection wrote in its open transaction count at once.
    publishWrites(false);
    QStringList names;
    names.reserve(tables.size());
    for (const QString &table : tables)
        names.append(table.toLower());
    WrittenTables &written = writtenTables();
    const std::lock_guard lock(written.mutex);
    KeptWhileUnwritten &kept = m_keptWhileUnwritten[key];
    if (kept.value && kept.tables == names && written.unwrittenSince(kept.generation, names))
        return kept.value;
    // The generation before the reads that fill the value: a commit landing
    // between them costs a second read, never an answer from before it.
    kept.tables = std::move(names);
    kept.generation = written.generation;
    kept.value.reset();
    return kept.value;
}

void ReadMemo::publishWrites(bool committed)
{
    const qint64 totalChanges = sqlite3_total_changes64(m_db);
    const bool unknownTables = totalChanges - m_totalChangesPublished != m_rowsWritten;
    if (unknownTables || !m_writtenTables.isEmpty()) {
        WrittenTables &written = writtenTables();
        const std::lock_guard lock(written.mutex);
        const quint64 now = ++written.generation;
        if (unknownTables)
            written.unknownTables = now;
        for (const QString &table : std::as_const(m_writtenTables))
            written.lastOf.insert(table, now);
    }
    if (!committed)
        return;
    m_writtenTables.clear();
    m_lastWrittenTable.clear();
    m_rowsWritten = 0;
    m_totalChangesPublished = totalChanges;
}

void ReadMemo::onRowWritten(void *memo, int, const char *, const char *table, long long)
{
    auto &self = *static_cast<ReadMemo *>(memo);
    ++self.m_rowsWritten;
    // A batch writes many rows of one table in a row: its name is taken once.
    if (self.m_lastWrittenTable == table)
        return;
    self.m_lastWrittenTable = table;
    self.m_writtenTables.insert(QString::fromUtf8(table).toLower());
}

int ReadMemo::onCommitted(void *memo, sqlite3 *db, const char *database, int frames)
{
    // Called once the commit is in the log and the write lock is released:
    // a reader that starts after it sees the rows.
    static_cast<ReadMemo *>(memo)->publishWrites(true);
    // This hook takes the place of SQLite's own, which PRAGMA
    // wal_autocheckpoint would put back: the code never runs it.
    if (frames >= s_autoCheckpointFrames)
        sqlite3_wal_checkpoint(db, database);
    return SQLITE_OK;
}
