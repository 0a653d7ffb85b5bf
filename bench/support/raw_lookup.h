/*
 * Steps a built SQL statement to its end on a connection of its own and copies every row out, so a
 * timing covers reading the values as well as finding them. open comes first, since run and plan
 * both use the connection it sets. run takes its statement from a cache keyed by SQL text and
 * leaves it reset for the next call, while plan prepares a throwaway one.
 */
#pragma once

// The benchmarks' reference for a lookup: the same statement straight
// through the sqlite3 API on the same file.

#include "support/sqlite_fill.h"

#include "common/json.h"
#include "provider/sql_statement_builder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace BenchRaw {

struct PlainValue {
    // One column's value: type says which of the other fields was filled. For NULL and blob
    // columns only type is set.
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QString text;
};

// The reference: one connection, each statement prepared once, then bound,
// stepped and read into plain values.
class RawLookup {
public:
    void open(const QString &path)
    {
        // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            fail("open");
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawLookup()
    {
        // Cached statements go before the connection, because sqlite3_close_v2 keeps a connection
        // alive while statements on it are still open.
        m_prepared.clear();
        sqlite3_close_v2(m_db);
    }

    // Rows of the statement with these values.
    std::size_t run(const SqlStatement &statement)
    {
        sqlite3_stmt *stmt = prepared(statement.sql);
        std::vector<QByteArray> texts;
        texts.reserve(std::size_t(statement.args.size()));
        for (int i = 0; i < int(statement.args.size()); ++i) {
            const Json &value = statement.args[i];
            if (value.is_string()) {
                texts.push_back(QByteArray::fromStdString(value.get<std::string>()));
                // SQLITE_STATIC makes SQLite keep the pointer without copying, so texts has to
                // live until stepping is over. Parameters count from 1, args from 0.
                sqlite3_bind_text(stmt, i + 1, texts.back().constData(), int(texts.back().size()),
                                  SQLITE_STATIC);
            } else if (value.is_number_integer()) {
                sqlite3_bind_int64(stmt, i + 1, value.get<qint64>());
            } else {
                sqlite3_bind_null(stmt, i + 1);
            }
        }
        m_rows.clear();
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<PlainValue> row(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                PlainValue &v = row[std::size_t(c)];
                // The type is read before the value, as SQLite leaves it undefined once a column
                // has been converted.
                v.type = sqlite3_column_type(stmt, c);
                if (v.type == SQLITE_INTEGER)
                    v.integer = sqlite3_column_int64(stmt, c);
                else if (v.type == SQLITE_FLOAT)
                    v.real = sqlite3_column_double(stmt, c);
                else if (v.type == SQLITE_TEXT)
                    v.text = QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                        sqlite3_column_bytes(stmt, c));
            }
            m_rows.push_back(std::move(row));
        }
        // Reset readies the cached statement for its next run, but keeps the bindings. Clearing
        // them drops the pointers into texts before it goes out of scope.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return m_rows.size();
    }

    QStringList plan(const SqlStatement &statement)
    {
        QStringList steps;
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail("plan");
        // Each row is one step of the plan, with its description in column 3. No values are bound,
        // since explaining does not run the query.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            steps.append(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3))));
        sqlite3_finalize(stmt);
        return steps;
    }

private:
    [[noreturn]] void fail(const char *what)
    {
        std::fprintf(stderr, "raw lookup: %s: %s\n", what, sqlite3_errmsg(m_db));
        std::exit(1);
    }
    sqlite3_stmt *prepared(const QString &sql) { return m_prepared.prepared(m_db, sql); }

    sqlite3 *m_db = nullptr;
    BenchSqlite::PreparedCache m_prepared;
    std::vector<std::vector<PlainValue>> m_rows;
};


} // namespace BenchRaw
