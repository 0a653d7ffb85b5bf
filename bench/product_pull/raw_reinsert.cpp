/*
 * Copies tables from one SQLite file into another through prepared statements, and counts the rows
 * in a file's tables. A copy replays the schema first. Rows then pass from a running SELECT into
 * an in-memory batch, and from there into the target in one transaction per batch, with the clock
 * running during that second half alone. A failed open, prepare, exec or insert ends the program,
 * so callers have no error to handle.
 */
#include "raw_reinsert.h"

#include "provider/sqlite_connection.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Does not unwind the stack: std::exit skips the destructors of local Db and Statement objects.
// The handle can be null when sqlite3_open_v2 could not allocate one, hence the fallback text.
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "raw %s failed: %s\n", what, db ? sqlite3_errmsg(db) : "no handle");
    std::exit(1);
}

class Db {
public:
    Db(const QString &path, int flags)
    {
        // NOMUTEX drops SQLite's own locking of the connection, so a Db must not be used by two
        // threads at once.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            fail(m_db, "open");
        // Another connection's lock is waited on for up to five seconds before a statement fails
        // as busy.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Db() { sqlite3_close_v2(m_db); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    sqlite3 *handle() const { return m_db; }

    void exec(const std::string &sql)
    {
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(m_db, "exec");
    }

private:
    sqlite3 *m_db = nullptr;
};

class Statement {
public:
    Statement(const Db &db, const std::string &sql)
    {
        if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(db.handle(), "prepare");
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// One value as read back; texts and blobs point into the batch's arena.
struct Cell {
    // The SQLite type code, which decides which of the other fields hold a value; a null uses none
    // of them.
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    // An offset and not a pointer, since the arena may move in memory while later values are
    // appended.
    std::size_t offset = 0;
    int bytes = 0;
};

struct Batch {
    // Row after row, so the size is rows times columns.
    std::vector<Cell> cells;
    std::string arena;
    long long rows = 0;
};

// Reads up to `limit` rows of the running query; false when none were left.
// A finished query is not stepped again: that would start it over.
bool readBatch(sqlite3_stmt *select, int columns, long long limit, Batch &batch, bool &finished)
{
    // With 2500 rows and a limit of 1000 the calls yield 1000, 1000 and 500 rows, then false. The
    // third call sets `finished` but still returns true, because its 500 rows have yet to be
    // written. A limit of 0 returns false at once.
    batch.cells.clear();
    batch.arena.clear();
    batch.rows = 0;
    while (!finished && batch.rows < limit) {
        if (sqlite3_step(select) != SQLITE_ROW) {
            finished = true;
            break;
        }
        for (int c = 0; c < columns; ++c) {
            Cell cell;
            cell.type = sqlite3_column_type(select, c);
            if (cell.type == SQLITE_INTEGER) {
                cell.integer = sqlite3_column_int64(select, c);
            } else if (cell.type == SQLITE_FLOAT) {
                cell.real = sqlite3_column_double(select, c);
            } else if (cell.type == SQLITE_TEXT || cell.type == SQLITE_BLOB) {
                const void *data = cell.type == SQLITE_TEXT
                                       ? static_cast<const void *>(sqlite3_column_text(select, c))
                                       : sqlite3_column_blob(select, c);
                // Asked for after the text or blob itself, so that the length belongs to the form
                // just fetched.
                cell.bytes = sqlite3_column_bytes(select, c);
                cell.offset = batch.arena.size();
                batch.arena.append(static_cast<const char *>(data), std::size_t(cell.bytes));
            }
            batch.cells.push_back(cell);
        }
        ++batch.rows;
    }
    return batch.rows > 0;
}

void insertBatch(Db &db, sqlite3_stmt *insert, int columns, const Batch &batch)
{
    // Takes the write lock up front, so the whole batch pays for one lock and one commit.
    db.exec("BEGIN IMMEDIATE");
    for (long long r = 0; r < batch.rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // With 5 columns, row 2 and column 3 give cell 13. Bind positions count from 1, hence
            // c + 1 below.
            const Cell &cell = batch.cells[std::size_t(r * columns + c)];
            const char *data = batch.arena.data() + cell.offset;
            switch (cell.type) {
            case SQLITE_INTEGER:
                sqlite3_bind_int64(insert, c + 1, cell.integer);
                break;
            case SQLITE_FLOAT:
                sqlite3_bind_double(insert, c + 1, cell.real);
                break;
            case SQLITE_TEXT:
                // SQLITE_STATIC makes SQLite use the arena's bytes in place. They must stay put
                // until the step is done, which holds because the arena changes only in the next
                // readBatch.
                sqlite3_bind_text(insert, c + 1, data, cell.bytes, SQLITE_STATIC);
                break;
            case SQLITE_BLOB:
                sqlite3_bind_blob(insert, c + 1, data, cell.bytes, SQLITE_STATIC);
                break;
            default:
                // Nulls are bound explicitly because sqlite3_reset keeps old bindings; without
                // this the previous row's value would be written again.
                sqlite3_bind_null(insert, c + 1);
            }
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            fail(db.handle(), "insert");
        sqlite3_reset(insert);
    }
    db.exec("COMMIT");
}

std::string quoted(const std::string &name)
{
    return '"' + name + '"';
}

// The table's create statement, then its index statements, as stored.
std::vector<std::string> schemaOf(const Db &db, const std::string &table)
{
    // The comparison yields 0 for the table and 1 for an index, so the table is created before its
    // indexes. Entries without sql are the indexes SQLite makes itself for constraints, which
    // return with the table.
    Statement query(db, "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL "
                        "ORDER BY type = 'index', rowid");
    sqlite3_bind_text(query.get(), 1, table.c_str(), int(table.size()), SQLITE_STATIC);
    std::vector<std::string> statements;
    while (sqlite3_step(query.get()) == SQLITE_ROW)
        statements.emplace_back(
            reinterpret_cast<const char *>(sqlite3_column_text(query.get(), 0)));
    return statements;
}

} // namespace

namespace RawReinsert {

std::map<std::string, long long> rowCounts(const QString &path)
{
    Db db(path, SQLITE_OPEN_READONLY);
    std::vector<std::string> tables;
    {
        // The inner scope finalises this query before the counting starts.
        Statement names(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                            "LIKE 'sqlite_%'");
        while (sqlite3_step(names.get()) == SQLITE_ROW)
            tables.emplace_back(
                reinterpret_cast<const char *>(sqlite3_column_text(names.get(), 0)));
    }
    std::map<std::string, long long> counts;
    for (const std::string &table : tables) {
        Statement count(db, "SELECT count(*) FROM " + quoted(table));
        counts[table] =
            sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int64(count.get(), 0) : 0;
    }
    return counts;
}

Outcome run(const QString &source, const QString &target, const std::vector<Table> &tables)
{
    Db from(source, SQLITE_OPEN_READONLY);
    Db to(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    for (const QString &sql : SqliteConnection::settingsStatements())
        to.exec(sql.toStdString());
    for (const Table &table : tables) {
        // Indexes exist before the first row goes in, so the timed inserts include the cost of
        // maintaining them.
        for (const std::string &sql : schemaOf(from, table.name))
            to.exec(sql);
    }
    Outcome outcome;
    SteadyClock::duration spent{};
    Batch batch;
    for (const Table &table : tables) {
        Statement select(from, "SELECT * FROM " + quoted(table.name));
        const int columns = sqlite3_column_count(select.get());
        std::string names;
        std::string marks;
        for (int c = 0; c < columns; ++c) {
            // Columns are named and not left to position. For columns id and name this builds
            // "id","name" with the marks ?,?.
            names += (c ? "," : "") + quoted(sqlite3_column_name(select.get(), c));
            marks += c ? ",?" : "?";
        }
        Statement insert(to, "INSERT OR REPLACE INTO " + quoted(table.name) + " (" + names +
                                 ") VALUES (" + marks + ")");
        bool finished = false;
        while (readBatch(select.get(), columns, table.batchRows, batch, finished)) {
            // The clock covers BEGIN, the inserts and COMMIT; the reading done in the loop
            // condition stays outside it.
            const auto start = SteadyClock::now();
            insertBatch(to, insert.get(), columns, batch);
            spent += SteadyClock::now() - start;
            outcome.rows += batch.rows;
        }
    }
    outcome.seconds = std::chrono::duration<double>(spent).count();
    return outcome;
}

} // namespace RawReinsert
