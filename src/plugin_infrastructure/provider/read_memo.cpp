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
    sqlite3_finalize(m_versions);
}

ReadMemo::Stamp ReadMemo::stamp()
{
    if (!m_versions) {
        static const char sql[] = "SELECT (SELECT data_version FROM pragma_data_version),"
                                  "(SELECT schema_version FROM pragma_schema_version)";
        if (sqlite3_prepare_v3(m_db, sql, int(sizeof sql - 1), SQLITE_PREPARE_PERSISTENT,
                               &m_versions, nullptr) != SQLITE_OK) {
            m_versions = nullptr;
            throw PosError(sqliteErrorText(m_db));
        }
    }
    Stamp now;
    const int rc = sqlite3_step(m_versions);
    if (rc == SQLITE_ROW) {
        now.dataVersion = sqlite3_column_int64(m_versions, 0);
        now.schemaVersion = sqlite3_column_int64(m_versions, 1);
    }
    sqlite3_reset(m_versions);
    if (rc != SQLITE_ROW)
        throw PosError(sqliteErrorText(m_db));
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
