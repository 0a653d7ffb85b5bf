#pragma once

#include "common/json.h"
#include "provider/read_memo.h"
#include "provider/statement_cache.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class QThread;
class SqlGuard;

// Values bound to a statement's "?" placeholders, in placeholder order:
// null, integers, reals, texts, booleans (bound as 1/0) and binary values.
using SqlArgs = QList<Json>;

// One prepared statement. Bound texts are not copied by SQLite, so the
// values handed to bind must outlive the steps that use them.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt);

    void bind(int index, const Json &value);
    // Clears earlier bindings first; index 1 is the first value.
    void bindAll(const SqlArgs &values);
    // True while a row is ready; false once the statement is done.
    bool step();
    // Steps until done, discarding rows.
    void run();
    void reset();
    void clearBindings();

    int columnCount() const;
    // SQLite's INTEGER, REAL, TEXT, BLOB and NULL as integer, real, text,
    // binary and null; integers are read as 64-bit values, never as doubles.
    Json column(int index) const;
    // The UTF-8 of a column that holds a text, valid until the next step;
    // std::nullopt for any other kind.
    std::optional<std::string_view> columnText(int index) const;
    // The current row as an object keyed by column name.
    Json row() const;
    // The names of the result's columns, in column order.
    std::vector<std::string> columnNames() const;

    // What make(columnNames()) answers, kept with the statement for its next
    // run by the same owner until SQLite prepares it again after a schema
    // change, which may change its columns. Valid until the next call.
    template<typename V, typename Make> const V &keptForColumns(const void *owner, Make make);

private:
    struct Finalizer {
        void operator()(sqlite3_stmt *stmt) const;
    };
    struct ColumnsKept {
        const void *owner = nullptr;
        int preparations = 0;
        std::shared_ptr<const void> value;
    };
    // How often SQLite has prepared the statement again since it was made.
    int preparationsAgain() const;

    sqlite3 *m_db;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
    std::unique_ptr<ColumnsKept> m_columnsKept;
};

template<typename V, typename Make>
const V &SqliteStatement::keptForColumns(const void *owner, Make make)
{
    const int preparations = preparationsAgain();
    if (!m_columnsKept || m_columnsKept->owner != owner ||
        m_columnsKept->preparations != preparations) {
        auto kept = std::make_unique<ColumnsKept>();
        kept->owner = owner;
        kept->preparations = preparations;
        kept->value = std::make_shared<const V>(make(columnNames()));
        m_columnsKept = std::move(kept);
    }
    return *static_cast<const V *>(m_columnsKept->value.get());
}

// The connection. It remembers the thread that opened it and refuses to
// prepare on any other.
class SqliteConnection {
public:
    // Opens (creating when absent) the file at path; throws PosError.
    static SqliteConnection open(const QString &path);
    // A second connection, for reads only, to a file that open() has set to
    // WAL: SQLite refuses every write on it, and its reads neither wait for
    // the writer nor hold it up.
    static SqliteConnection openReadOnly(const QString &path);
    // WAL with synchronous=FULL: every commit is synced to the log before it
    // returns, so a committed write survives a power cut, and readers in
    // other processes (the sqlite3 tool) do not block the writer.
    static const QStringList &settingsStatements();

    // The one place where statements are prepared. Exactly one statement per
    // text: a second statement after the first is refused, not ignored.
    SqliteStatement prepare(const QString &sql);
    // The same for the code's own text that runs again and again: the
    // statement stays prepared for the next use of the same text.
    StatementCache::Lease prepareCached(const QString &sql);
    // Schema changes and closing drop the kept statements.
    void clearStatementCache();
    std::size_t cachedStatementCount() const { return m_cache->size(); }
    // Values worked out from this database, kept while it is unchanged.
    ReadMemo &memo() { return *m_memo; }

    // What may follow a guarded statement besides blanks.
    enum class GuardedTail { nothing, oneSemicolon };
    // Text from another terminal, prepared afresh (never from the cache)
    // while guard is installed on this connection: exactly one statement that
    // only reads, followed by blanks and, with oneSemicolon, at most one ";".
    // Throws SqlRefusedError naming the refusal.
    SqliteStatement prepareGuarded(const QString &sql, const SqlGuard &guard, GuardedTail tail);
    // For SqlGuard and SqlTimeBudget, which install their handlers on it.
    sqlite3 *handle() const { return m_db.get(); }
    void execute(const QString &sql, const SqlArgs &values = {});
    qint64 changes() const;

    // Called with every text about to run, freshly prepared or kept, on the
    // connection's thread.
    static void setStatementObserverForTests(std::function<void(const QString &sql)> observer);
    // Called only when a text is prepared.
    static void setPrepareObserverForTests(std::function<void(const QString &sql)> observer);

private:
    struct Closer {
        void operator()(sqlite3 *db) const;
    };
    SqliteConnection(sqlite3 *db, QThread *owner);
    static SqliteConnection openWithFlags(const QString &path, int flags);
    void requireOwnThread() const;
    SqliteStatement prepareWithFlags(const QString &sql, unsigned flags);
    sqlite3_stmt *prepareRaw(const QString &sql, unsigned flags, QByteArray &text,
                             const char **tail);

    std::unique_ptr<sqlite3, Closer> m_db;
    // Declared after m_db: its statements are finalized before the close.
    std::unique_ptr<StatementCache> m_cache;
    std::unique_ptr<ReadMemo> m_memo;
    QThread *m_owner;
};

// Rolls back on destruction unless committed, so a failing batch leaves the
// file as it was.
class SqliteTransaction {
public:
    // write takes the write lock up front, so a batch cannot fail half way
    // for want of it. read, for a job that only reads, sees one snapshot from
    // its first read on and takes no write lock.
    enum class Kind { write, read };
    explicit SqliteTransaction(SqliteConnection &connection, Kind kind = Kind::write);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    void commit();

private:
    // The three texts run on every job: kept prepared.
    void run(const QString &sql);

    SqliteConnection &m_connection;
    bool m_done = false;
};

// The database's own text for its last failure on db.
QString sqliteErrorText(sqlite3 *db);
