/*
 * Wraps a SQLite handle that belongs to the thread which opened it, with its statements and
 * transactions. Texts are prepared in one of three ways: for a single use, through the statement
 * cache, or under a SqlGuard; all three reach prepareRaw, which checks the thread and tells the
 * observers. A SqliteStatement is then bound, stepped and read, and failures along the way surface
 * as PosError with SQLite's message. SqliteTransaction runs its BEGIN, COMMIT and ROLLBACK through
 * the cache and rolls back when it is destroyed without a commit.
 */
#include "sqlite_connection.h"

#include "common/io_timings.h"
#include "common/pos_error.h"
#include "provider/sql_guard.h"
#include "provider/sqlite_page_cache.h"
#include "provider/sqlite_row.h"

#include <QThread>

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <mutex>

namespace {

// Guards both observers, which are shared by all connections of the process. It is held during the
// call, so an observer must not prepare a statement or set an observer itself: that would lock the
// mutex a second time.
std::mutex s_observerMutex;
std::function<void(const QString &)> s_observer;
std::function<void(const QString &)> s_prepareObserver;

void notifyObserver(const QString &sql)
{
    const std::lock_guard lock(s_observerMutex);
    if (s_observer)
        s_observer(sql);
}

void notifyPrepareObserver(const QString &sql)
{
    const std::lock_guard lock(s_observerMutex);
    if (s_prepareObserver)
        s_prepareObserver(sql);
}

} // namespace

QString sqliteErrorText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database connection");
}

void SqliteStatement::Finalizer::operator()(sqlite3_stmt *stmt) const
{
    sqlite3_finalize(stmt);
}

SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt)
    : m_db(db)
    , m_stmt(stmt)
{
}

// The index counts from 1, as SQLite's placeholders do. Strings and blobs are bound without a
// copy, so the value has to stay alive and unchanged until the statement is finished with or its
// bindings are cleared.
void SqliteStatement::bind(int index, const Json &value)
{
    sqlite3_stmt *stmt = m_stmt.get();
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Json::value_t::null:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case Json::value_t::boolean:
        rc = sqlite3_bind_int64(stmt, index, value.get<bool>() ? 1 : 0);
        break;
    case Json::value_t::number_integer:
        rc = sqlite3_bind_int64(stmt, index, value.get<qint64>());
        break;
    case Json::value_t::number_unsigned: {
        const auto u = value.get<std::uint64_t>();
        // SQLite's integers are signed 64-bit: 9223372036854775807 still fits, while one more
        // would turn negative in the cast below.
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw PosError(QStringLiteral("the integer %1 is too large for the database").arg(u));
        rc = sqlite3_bind_int64(stmt, index, qint64(u));
        break;
    }
    case Json::value_t::number_float:
        rc = sqlite3_bind_double(stmt, index, value.get<double>());
        break;
    case Json::value_t::string: {
        const auto &s = value.get_ref<const std::string &>();
        rc = sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
    }
    case Json::value_t::binary: {
        const auto &b = value.get_binary();
        rc = sqlite3_bind_blob64(stmt, index, b.data(), b.size(), SQLITE_STATIC);
        break;
    }
    // Arrays and objects end here; a caller has to turn them into text before binding.
    default:
        throw PosError(QStringLiteral("a value of kind %1 cannot be bound to a statement")
                           .arg(PosJson::kindName(value)));
    }
    if (rc != SQLITE_OK)
        throw PosError(sqliteErrorText(m_db));
}

void SqliteStatement::bindAll(const SqlArgs &values)
{
    // Clearing first means that a statement used before keeps no pointer into the values of its
    // last run, even when the count below does not match.
    sqlite3_clear_bindings(m_stmt.get());
    const int expected = sqlite3_bind_parameter_count(m_stmt.get());
    // SQLite would treat a placeholder without a value as NULL and say nothing, so a wrong count
    // is an error here.
    if (int(values.size()) != expected) {
        throw PosError(QStringLiteral("the statement takes %1 values, %2 were given")
                           .arg(expected)
                           .arg(values.size()));
    }
    for (int i = 0; i < int(values.size()); ++i)
        bind(i + 1, values[i]);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // An interrupt by a progress handler arrives here as well, as a plain PosError;
    // GuardedSql::rows looks at the guard's flags to name the limit.
    throw PosError(sqliteErrorText(m_db));
}

void SqliteStatement::run()
{
    while (step()) {
    }
}

void SqliteStatement::reset()
{
    // The outcome of the last step was reported by step already.
    sqlite3_reset(m_stmt.get());
}

void SqliteStatement::clearBindings()
{
    // A reset alone keeps the bound values; this sets them back to NULL and so lets go of the
    // caller's strings and blobs.
    sqlite3_clear_bindings(m_stmt.get());
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt.get());
}

Json SqliteStatement::column(int index) const
{
    return SqliteRow::columnValue(m_stmt.get(), index);
}

std::optional<std::string_view> SqliteStatement::columnText(int index) const
{
    sqlite3_stmt *stmt = m_stmt.get();
    // The type is tested before the text is fetched, because sqlite3_column_text would convert a
    // number to text. Numbers, blobs and NULL answer nothing.
    if (sqlite3_column_type(stmt, index) != SQLITE_TEXT)
        return std::nullopt;
    // The view points into SQLite's own memory and ends with the next step, reset or finalize; a
    // caller that keeps the text has to copy it. The length is asked after the text, so that it
    // counts the UTF-8 bytes, zero bytes inside included.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, index));
    return std::string_view(text, std::size_t(sqlite3_column_bytes(stmt, index)));
}

Json SqliteStatement::row() const
{
    return SqliteRow::toJson(m_stmt.get());
}

std::vector<std::string> SqliteStatement::columnNames() const
{
    std::vector<std::string> names;
    const int count = sqlite3_column_count(m_stmt.get());
    names.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        names.emplace_back(sqlite3_column_name(m_stmt.get(), i));
    return names;
}

int SqliteStatement::preparationsAgain() const
{
    // The last argument 0 leaves the counter as it is, so the number adds up over the statement's
    // life.
    return sqlite3_stmt_status(m_stmt.get(), SQLITE_STMTSTATUS_REPREPARE, 0);
}

void SqliteConnection::Closer::operator()(sqlite3 *db) const
{
    // Unlike sqlite3_close, this does not fail while statements are still open: the handle is then
    // released with the last of them.
    sqlite3_close_v2(db);
}

SqliteConnection::SqliteConnection(sqlite3 *db, QThread *owner)
    : m_db(db)
    , m_cache(std::make_unique<StatementCache>())
    , m_memo(std::make_unique<ReadMemo>(db))
    , m_owner(owner)
{
}

const QStringList &SqliteConnection::settingsStatements()
{
    static const QStringList statements{QStringLiteral("PRAGMA journal_mode=WAL"),
                                        QStringLiteral("PRAGMA synchronous=FULL")};
    return statements;
}

const char *SqlitePageCache::statement()
{
    // A negative size counts KiB instead of pages, so this is 32 MiB whatever the page size.
    return "PRAGMA cache_size=-32768";
}

SqliteConnection SqliteConnection::open(const QString &path)
{
    SqliteConnection connection = openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    for (const QString &sql : settingsStatements())
        connection.execute(sql);
    return connection;
}

SqliteConnection SqliteConnection::openReadOnly(const QString &path)
{
    // The settings statements are left out, as a read-only connection cannot switch the journal
    // mode.
    return openWithFlags(path, SQLITE_OPEN_READONLY);
}

SqliteConnection SqliteConnection::openWithFlags(const QString &path, int flags)
{
    sqlite3 *raw = nullptr;
    // Only the opening thread uses the handle, so SQLite's mutexes would
    // only cost time.
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Takes ownership before the result is checked, since SQLite mostly hands out a handle even
    // when opening fails, and it has to be closed then too. The message below is read from raw
    // while connection still holds it; a null raw has its own text in sqliteErrorText.
    SqliteConnection connection(raw, QThread::currentThread());
    if (rc != SQLITE_OK) {
        throw PosError(
            QStringLiteral("cannot open the database %1: %2").arg(path, sqliteErrorText(raw)));
    }
    sqlite3_extended_result_codes(raw, 1);
    // A statement that meets another connection's lock retries for up to about five seconds before
    // it fails as busy.
    sqlite3_busy_timeout(raw, 5000);
    // Set directly: no statement observer or guard is attached yet.
    sqlite3_exec(raw, SqlitePageCache::statement(), nullptr, nullptr, nullptr);
    return connection;
}

void SqliteConnection::requireOwnThread() const
{
    // The handle is opened without SQLite's mutexes, so nothing else would notice a second thread
    // before it did damage.
    if (QThread::currentThread() != m_owner)
        throw PosError(QStringLiteral("the database connection was used off its own thread"));
}

// Both outputs belong together: tail points into the bytes of text, so the caller keeps text alive
// for as long as it reads tail. The observers are told before SQLite compiles, so they also see
// texts that fail. Blank or comment-only text gives a null statement and no error.
sqlite3_stmt *SqliteConnection::prepareRaw(const QString &sql, unsigned flags, QByteArray &text,
                                           const char **tail)
{
    requireOwnThread();
    notifyObserver(sql);
    notifyPrepareObserver(sql);
    text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v3(m_db.get(), text.constData(), int(text.size()), flags, &raw, tail) !=
        SQLITE_OK)
        throw PosError(sqliteErrorText(m_db.get()));
    return raw;
}

SqliteStatement SqliteConnection::prepare(const QString &sql)
{
    return prepareWithFlags(sql, 0);
}

SqliteStatement SqliteConnection::prepareWithFlags(const QString &sql, unsigned flags)
{
    QByteArray text;
    const char *tail = nullptr;
    sqlite3_stmt *raw = prepareRaw(sql, flags, text, &tail);
    // Wrapped before any check, so that each throw below finalizes it.
    SqliteStatement statement(m_db.get(), raw);
    if (!raw)
        throw PosError(QStringLiteral("the SQL text holds no statement"));

    // What follows the first statement may only be blanks, ";" or comments.
    const char *end = text.constData() + text.size();
    // Each pass prepares the rest only to learn whether it holds a statement. For "SELECT 1; ; --
    // x" the passes yield none and the text is accepted; for "SELECT 1; SELECT 2" the second one
    // is found and refused. A rest that does not compile throws SQLite's own error.
    while (tail && tail < end) {
        sqlite3_stmt *next = nullptr;
        const char *nextTail = nullptr;
        if (sqlite3_prepare_v3(m_db.get(), tail, int(end - tail), 0, &next, &nextTail) != SQLITE_OK)
            throw PosError(sqliteErrorText(m_db.get()));
        if (next) {
            sqlite3_finalize(next);
            throw PosError(QStringLiteral("the SQL text holds more than one statement"));
        }
        // Without progress the loop would never end.
        if (nextTail == tail)
            break;
        tail = nextTail;
    }
    return statement;
}

StatementCache::Lease SqliteConnection::prepareCached(const QString &sql)
{
    requireOwnThread();
    bool prepared = false;
    // The callback runs only when the cache has to prepare. It goes through prepareRaw, which
    // tells the observer, so the flag keeps such a run from being reported twice.
    auto lease = m_cache->acquire(sql, [this, &sql, &prepared] {
        prepared = true;
        return prepareWithFlags(sql, SQLITE_PREPARE_PERSISTENT);
    });
    // A reused statement runs again too: the observer sees every run.
    if (!prepared)
        notifyObserver(sql);
    return lease;
}

void SqliteConnection::clearStatementCache()
{
    m_cache->clear();
}

SqliteStatement SqliteConnection::prepareGuarded(const QString &sql, const SqlGuard &guard,
                                                 GuardedTail tail)
{
    QByteArray text;
    const char *rest = nullptr;
    sqlite3_stmt *raw = nullptr;
    try {
        raw = prepareRaw(sql, 0, text, &rest);
    } catch (const PosError &) {
        // A denial by the authorizer shows in SQLite only as a failed prepare; the reason that the
        // guard stored makes it a refusal. Plain syntax errors leave no reason and stay PosErrors.
        if (guard.refusal())
            throw SqlRefusedError(*guard.refusal());
        throw;
    }
    SqliteStatement statement(m_db.get(), raw);
    if (!raw)
        throw SqlRefusedError(QStringLiteral("the text holds no statement"));
    // A second barrier behind the authorizer, not a replacement for it: SQLite counts a plain
    // BEGIN as read-only too.
    if (!sqlite3_stmt_readonly(raw))
        throw SqlRefusedError(QStringLiteral("the statement does not only read"));
    // SQLite ends the first statement after its ";", when it has one.
    bool semicolonSeen = rest && rest > text.constData() && rest[-1] == ';';
    if (semicolonSeen && tail == GuardedTail::nothing)
        throw SqlRefusedError(QStringLiteral("text follows the first statement"));
    // Stricter than prepareWithFlags: the rest is read by character and never compiled, and a
    // comment after the semicolon is refused. "SELECT 1;" passes with oneSemicolon, because its
    // semicolon lies before rest and was counted above; "SELECT 1;;" fails on the second one.
    for (const char *c = rest, *end = text.constData() + text.size(); c && c < end; ++c) {
        if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r')
            continue;
        if (*c == ';' && tail == GuardedTail::oneSemicolon && !semicolonSeen) {
            semicolonSeen = true;
            continue;
        }
        throw SqlRefusedError(QStringLiteral("text follows the first statement"));
    }
    return statement;
}

void SqliteConnection::execute(const QString &sql, const SqlArgs &values)
{
    // Prepared anew for each call and finalized on return, before the caller's values can go,
    // which the binding without a copy needs.
    SqliteStatement statement = prepare(sql);
    statement.bindAll(values);
    statement.run();
}

qint64 SqliteConnection::changes() const
{
    return sqlite3_changes64(m_db.get());
}

void SqliteConnection::setStatementObserverForTests(std::function<void(const QString &)> observer)
{
    const std::lock_guard lock(s_observerMutex);
    s_observer = std::move(observer);
}

void SqliteConnection::setPrepareObserverForTests(std::function<void(const QString &)> observer)
{
    const std::lock_guard lock(s_observerMutex);
    s_prepareObserver = std::move(observer);
}

namespace {
// Transactions do not nest: one start per thread is enough.
thread_local std::chrono::steady_clock::time_point s_transactionStart;
} // namespace

SqliteTransaction::SqliteTransaction(SqliteConnection &connection, Kind kind)
    : m_connection(connection)
{
    s_transactionStart = std::chrono::steady_clock::now();
    // A write transaction takes the write lock at once, so waiting for another writer happens here
    // and not at its first write, when its reads may already be out of date. If BEGIN fails, the
    // constructor throws and no ROLLBACK follows.
    run(kind == Kind::write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_done)
        return;
    try {
        // An error must not leave the destructor, which may be running because of another
        // exception.
        run(QStringLiteral("ROLLBACK"));
    } catch (const PosError &) {
        // SQLite may have rolled back on its own already (e.g. on SQLITE_FULL).
    }
}

void SqliteTransaction::commit()
{
    run(QStringLiteral("COMMIT"));
    // Set only after COMMIT succeeded: when it throws, for instance because the database is busy,
    // the destructor still rolls back.
    m_done = true;
    // The time runs from before BEGIN, so it includes the wait for the lock. Only committed
    // transactions are counted, those of the reading kind among them.
    IoTimings::add(IoTimings::Step::writing, std::chrono::steady_clock::now() - s_transactionStart);
}

void SqliteTransaction::run(const QString &sql)
{
    const StatementCache::Lease statement = m_connection.prepareCached(sql);
    statement->run();
}
