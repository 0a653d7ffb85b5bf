#include "read_memo.h"

#include "common/pos_error.h"
#include "provider/sqlite_connection.h"

#include <sqlite3.h>

ReadMemo::ReadMemo(sqlite3 *db)
    : m_db(db)
{
}

ReadMemo::~ReadMemo()
{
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
