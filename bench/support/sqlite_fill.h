/*
 * Wraps the SQLite C API so that a failed exec, insert or cached prepare ends the process through
 * fail(), which leaves callers without error paths. A generator compares the text from shapeText()
 * with the file through holds(), which answers false instead of ending the process, and writes
 * rows through Inserter when the file cannot be reused. Inserter and PreparedCache own their
 * statements, so they have to release them before the connection is closed.
 */
#pragma once

// What the benchmarks' data generators share: plain SQLite statements, a
// file that records the shape it holds, and prepared inserts bound per row.

#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace BenchSqlite {

[[noreturn]] inline void fail(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "bench data: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

inline void exec(sqlite3 *db, const QString &sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql.left(60).toUtf8().constData());
}

// Whether the file's bench_meta row "shape" holds that text.
inline bool holds(const QString &path, const QString &shape)
{
    if (!QFile::exists(path))
        return false;
    sqlite3 *db = nullptr;
    bool same = false;
    // A read-only open never creates the file. A missing bench_meta table fails the prepare and a
    // missing row fails the step, so both count as a different shape.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM bench_meta WHERE key = 'shape'", -1, &stmt,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            same = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))) ==
                   shape;
        sqlite3_finalize(stmt);
    }
    // SQLite can hand back a handle even when the open fails, so it is closed on both paths;
    // closing a null handle does nothing.
    sqlite3_close_v2(db);
    return same;
}

// One prepared INSERT of fixed columns, bound per row.
class Inserter {
public:
    Inserter(sqlite3 *db, const QString &table, const QStringList &columns)
        : m_db(db)
    {
        QStringList marks;
        marks.fill(QStringLiteral("?"), columns.size());
        // Table t with columns a and b gives INSERT INTO t (a,b) VALUES (?,?). The names go in
        // unquoted.
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(u','), marks.join(u','))
                                   .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(db, "prepare insert");
    }
    ~Inserter() { sqlite3_finalize(m_stmt); }
    Inserter(const Inserter &) = delete;
    Inserter &operator=(const Inserter &) = delete;

    Inserter &text(const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        // SQLite numbers parameters from 1, hence the increment before the bind. SQLITE_TRANSIENT
        // makes it copy the bytes, because utf8 is gone when this returns.
        sqlite3_bind_text(m_stmt, ++m_index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Inserter &null()
    {
        sqlite3_bind_null(m_stmt, ++m_index);
        return *this;
    }
    Inserter &integer(qint64 value)
    {
        sqlite3_bind_int64(m_stmt, ++m_index, value);
        return *this;
    }
    Inserter &real(double value)
    {
        sqlite3_bind_double(m_stmt, ++m_index, value);
        return *this;
    }
    // Bind one value per column, in column order, before this call. A reset keeps the old
    // bindings, so a column left out at the end would repeat the previous row's value.
    void row()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail(m_db, "insert");
        sqlite3_reset(m_stmt);
        m_index = 0;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    int m_index = 0;
};

// Statements prepared once per text, kept until cleared.
class PreparedCache {
public:
    PreparedCache() = default;
    PreparedCache(const PreparedCache &) = delete;
    PreparedCache &operator=(const PreparedCache &) = delete;
    ~PreparedCache() { clear(); }

    // The key is the SQL text alone, so a cache serves one connection until clear(). Callers may
    // reset the statement but must not finalize it.
    sqlite3_stmt *prepared(sqlite3 *db, const QString &sql)
    {
        auto it = m_statements.find(sql);
        if (it != m_statements.end())
            return it->second;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK)
            fail(db, "prepare");
        m_statements.emplace(sql, stmt);
        return stmt;
    }
    void clear()
    {
        for (auto &[sql, stmt] : m_statements)
            sqlite3_finalize(stmt);
        m_statements.clear();
    }

private:
    std::map<QString, sqlite3_stmt *> m_statements;
};

// The shape text of a generated file: the generator's version, seed and size.
inline QString shapeText(int version, quint64 seed, qint64 products)
{
    // Version 2, seed 7 and 1000 products give "v2 seed 7 products 1000".
    return QStringLiteral("v%1 seed %2 products %3").arg(version).arg(seed).arg(products);
}

} // namespace BenchSqlite
