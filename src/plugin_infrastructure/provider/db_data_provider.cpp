/*
 * Keeps the registry of table definitions and runs SQL as jobs on database workers. openDb
 * migrates an old file if there is one, opens the connection and records its path; guarded queries
 * need that path, because their own worker opens a read-only connection from it on first use. The
 * coroutines move their arguments into a job and await its outcome. The definitions, the SQL kept
 * for them, the database name and the opened path are shared under m_mutex. DbReadStatements
 * builds the SELECT statements, and KeptTable keeps the text of the frequent ones.
 */
#include "db_data_provider.h"

#include "data/common/record_fields.h"
#include "utils/owned_file.h"

#include "common/app_folders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString s_defaultDbName = QStringLiteral("tesvar");

// Call it straight after the failing call, since a later library call may overwrite errno.
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes a file descriptor on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the descriptor twice, and the second close could hit an unrelated file
    // that had received the same number.
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads from the descriptor's current position to its end and leaves closing it to the caller.
// When this throws, a partly written target can remain for the caller to remove.
void copyFile(int from, const QString &target)
{
    // O_EXCL: never write through a file or link that appeared meanwhile.
    FileDescriptor to(::open(QFile::encodeName(target).constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (to.get() < 0)
        throw PosError(QStringLiteral("%1: %2").arg(target, errnoText()));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the call before it transferred anything, so repeating it
            // neither loses nor doubles data.
            if (errno == EINTR)
                continue;
            throw PosError(errnoText());
        }
        if (n == 0)
            break;
        // write may accept less than it is offered. Of 65536 bytes read, a write of 40000 leaves
        // done at 40000, and the next pass offers the remaining 25536.
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = ::write(to.get(), buffer + done, std::size_t(n - done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throw PosError(errnoText());
            }
            done += written;
        }
    }
    // A successful write may only have reached the system's cache; syncing brings late disk errors
    // to light before the copy counts as complete.
    if (::fsync(to.get()) != 0)
        throw PosError(errnoText());
}

} // namespace

DbDataProvider::DbDataProvider()
    : m_dbName(s_defaultDbName)
    , m_worker(std::make_unique<DbWorker>())
    , m_reader(std::make_unique<DbWorker>(QStringLiteral("DbReader")))
{
}

DbDataProvider &DbDataProvider::instance()
{
    // Built on first use, and the language guarantees a single construction even when several
    // threads arrive together.
    static DbDataProvider provider;
    return provider;
}

void DbDataProvider::setDbName(const QString &dbName)
{
    const std::lock_guard lock(m_mutex);
    // An empty name restores the default. openDb reads the name when it starts, so a later change
    // does not move a connection that is already open.
    m_dbName = dbName.isEmpty() ? s_defaultDbName : dbName;
}

QString DbDataProvider::dbName() const
{
    const std::lock_guard lock(m_mutex);
    return m_dbName;
}

bool DbDataProvider::isOpen() const
{
    return m_worker->isOpen();
}

// The first definition of a table name wins and a later one is dropped silently. As an entry is
// not replaced here, SQL already kept for it in m_tables does not go stale.
void DbDataProvider::addDefine(const TableDefine &define)
{
    const std::lock_guard lock(m_mutex);
    for (const auto &known : m_defines) {
        if (known.tableName == define.tableName)
            return;
    }
    m_defines.push_back(define);
}

std::vector<TableDefine> DbDataProvider::defines() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can walk the list without holding the lock.
    return m_defines;
}

std::optional<TableDefine> DbDataProvider::defineOf(const QString &entityKey) const
{
    const auto table = tableOf(entityKey);
    if (!table)
        return std::nullopt;
    return table->define;
}

// Builds the kept SQL at the first request for a key and shares it afterwards. The shared pointer
// stays valid once the lock is released, even if the map is cleared. A miss is not remembered, so
// a table registered later is found.
std::shared_ptr<const DbDataProvider::KeptTable>
DbDataProvider::tableOf(const QString &entityKey) const
{
    {
        const std::lock_guard lock(m_mutex);
        if (const auto kept = m_tables.find(entityKey); kept != m_tables.end())
            return kept->second;
        for (const auto &define : m_defines) {
            if (define.entityKey == entityKey)
                return m_tables.emplace(entityKey, std::make_shared<const KeptTable>(define))
                    .first->second;
        }
    }
    // Log searches and alerts match this line as it is, misspelling included.
    logE(QStringLiteral("table not intialized.table name:") + entityKey);
    return nullptr;
}

// Runs the statement builders once with dummy values and keeps only the text. This works because
// ids are bound through "?", so the text is the same for every id.
DbDataProvider::KeptTable::KeptTable(TableDefine define_)
    : define(std::move(define_))
{
    // Without one every read by id fails, as the statement's builder does.
    const bool hasId = std::any_of(define.columns.begin(), define.columns.end(),
                                   [](const TableColumnDefine &column) { return column.isId; });
    if (hasId) {
        byIdSql = DbReadStatements::byId(define, QString(), std::nullopt)->sql;
        // Any non-empty parent id selects the two-column form; the word itself is thrown away with
        // the arguments.
        if (const auto both = DbReadStatements::byId(define, QString(), QStringLiteral("parent")))
            byIdAndParentSql = both->sql;
    }
    if (const auto byParent = DbReadStatements::byParentId(define, QString()))
        byParentSql = byParent->sql;
}

std::optional<SqlStatement>
DbDataProvider::KeptTable::byId(const QString &id, const std::optional<QString> &parentId) const
{
    // Going through the builder lets its failure surface at the read, while the entry itself can
    // still be created and serve byParentId.
    if (!byIdSql)
        return DbReadStatements::byId(define, id, parentId);
    if (!DbReadStatements::byIdAndParent(parentId))
        return SqlStatement{*byIdSql, {Json(id)}, true};
    // A parent was asked for but the table has no parent column, so there is no statement rather
    // than one that silently ignores the parent.
    if (!byIdAndParentSql)
        return std::nullopt;
    // The values must keep the order of the placeholders, id before parent.
    return SqlStatement{*byIdAndParentSql, {Json(id), Json(*parentId)}, true};
}

std::optional<SqlStatement> DbDataProvider::KeptTable::byParentId(const QString &parentId) const
{
    if (!byParentSql)
        return std::nullopt;
    return SqlStatement{*byParentSql, {Json(parentId)}, true};
}

// A failure inside the job is logged and swallowed, so completion does not prove that the database
// is open; isOpen tells. With the default name the file is tesvar.db, in the Database folder under
// tesvar.
QCoro::Task<> DbDataProvider::openDb()
{
    const QString name = dbName();
    const QString folder =
        AppFolders::join(AppFolders::localApplicationData(), name, QStringLiteral("Database"));
    const QString fileName = name + QStringLiteral(".db");
    const QString target = AppFolders::join(folder, fileName);
    const QString source = AppFolders::join(AppFolders::temporary(), fileName);
    auto task = runJob<void>([folder, target, source](DbWorker &worker) {
        try {
            if (!QDir().mkpath(folder))
                throw PosError(QStringLiteral("cannot create the folder %1").arg(folder));
            // Runs after the folder exists, since the copy needs it, and before the open, since a
            // target that already exists ends the migration.
            migrateDbIfNeeded(source, target);
            if (!worker.hasConnection())
                worker.setConnection(SqliteConnection::open(target));
        } catch (const std::exception &e) {
            logE(exceptionText(e));
        }
    });
    co_await task;
    // Locked only after the await, so the mutex is not held while the job runs. isOpen does not
    // take m_mutex and may therefore be called under it.
    const std::lock_guard lock(m_mutex);
    // A second call keeps the file of the first, as the writer does.
    if (m_openedPath.isEmpty() && isOpen())
        m_openedPath = target;
}

// The parameters are taken by value and moved into the job, so the worker does not depend on the
// caller's strings. The condition text is checked before anything is queued.
QCoro::Task<int> DbDataProvider::clear(QString tableName, std::optional<QString> clearWhere,
                                       SqlArgs whereArgs)
{
    DbOperations::requireConditionText(clearWhere);
    auto task = runJob<int>([tableName = std::move(tableName), clearWhere = std::move(clearWhere),
                             whereArgs = std::move(whereArgs)](DbWorker &worker) {
        return DbOperations::deleteRows(worker.connection(), tableName, clearWhere, whereArgs);
    });
    co_return co_await task;
}

QCoro::Task<QList<Json>> DbDataProvider::rawQuery(QString sql, SqlArgs whereArgs)
{
    auto task = selectList<Json>(SqlStatement{std::move(sql), std::move(whereArgs), true},
                                 [](const Json &row) { return row; });
    co_return co_await task;
}

// A snapshot of the definitions at the time of the call. The guarded jobs carry it with them, so a
// table registered after that is unknown to a job already posted.
SqlGuardPolicy DbDataProvider::guardPolicy() const
{
    return SqlGuardPolicy(defines(), RecordFields::secretFieldNames());
}

namespace {

// One value per thread, so a scope does not reach jobs on a worker's thread. A scope that spans a
// co_await stays in force for whatever else its thread runs meanwhile.
thread_local std::optional<DbDataProvider::NetworkConditionScope::Access> s_networkAccess;
thread_local bool s_readerReads = false;

} // namespace

// Scopes nest by remembering the value they replace, so they must end in the reverse order of
// their creation, as local variables do.
DbDataProvider::NetworkConditionScope::NetworkConditionScope(Access access)
    : m_outer(s_networkAccess)
{
    s_networkAccess = access;
}

DbDataProvider::NetworkConditionScope::~NetworkConditionScope()
{
    s_networkAccess = m_outer;
}

DbDataProvider::ReaderScope::ReaderScope()
    : m_outer(s_readerReads)
{
    s_readerReads = true;
}

DbDataProvider::ReaderScope::~ReaderScope()
{
    // Restoring instead of clearing keeps the flag set when an inner scope ends inside an outer
    // one.
    s_readerReads = m_outer;
}

bool DbDataProvider::ReaderScope::active()
{
    return s_readerReads;
}

// Empty when no scope is in force on the calling thread.
std::optional<DbDataProvider::NetworkConditionScope::Access>
DbDataProvider::NetworkConditionScope::current()
{
    return s_networkAccess;
}

QString DbDataProvider::openedPath() const
{
    const std::lock_guard lock(m_mutex);
    return m_openedPath;
}

// Called from within a reader job. An empty path means that openDb has not recorded an open
// database. If opening fails, no connection is set, so the next job tries again.
void DbDataProvider::openReaderIfNeeded(DbWorker &reader, const QString &path)
{
    if (reader.hasConnection())
        return;
    if (path.isEmpty())
        throw PosError(QStringLiteral("the local database is not open"));
    reader.setConnection(SqliteConnection::openReadOnly(path));
}

QCoro::Task<QList<Json>>
DbDataProvider::runGuardedJob(std::function<QList<Json>(SqliteConnection &)> work)
{
    // Read once on the calling side, so the job gets its own copy and needs no lock.
    const QString path = openedPath();
    // Shared by the job and this coroutine, so it outlives whichever of them finishes first.
    auto outcome = std::make_shared<DbJobOutcome<QList<Json>>>();
    m_reader->post([outcome, path, work = std::move(work)](DbWorker &reader) {
        outcome->run([&] {
            openReaderIfNeeded(reader, path);
            return work(reader.connection());
        });
    });
    co_await outcome->done;
    co_return outcome->take();
}

QCoro::Task<QList<Json>> DbDataProvider::guardedRawQuery(QString sql, SqlArgs whereArgs)
{
    auto task = runGuardedJob([policy = guardPolicy(), sql = std::move(sql),
                               whereArgs = std::move(whereArgs)](SqliteConnection &connection) {
        return GuardedSql::rows(connection, policy, sql, whereArgs);
    });
    co_return co_await task;
}

QCoro::Task<> DbDataProvider::checkGuardedCondition(QString tableName, QString condition)
{
    // Refused before the worker is asked, so nothing is prepared for it.
    SqlGuard::checkConditionText(condition);
    auto task = runGuardedJob([policy = guardPolicy(), tableName = std::move(tableName),
                               condition = std::move(condition)](SqliteConnection &connection) {
        GuardedSql::checkCondition(connection, policy, tableName, condition);
        // The list is there only to fit the job's return type; a refused condition shows as an
        // exception.
        return QList<Json>{};
    });
    co_await task;
}

QCoro::Task<> DbDataProvider::executeSql(QString sql, SqlArgs values)
{
    auto task = runJob<void>([sql = std::move(sql), values = std::move(values)](DbWorker &worker) {
        // The text may change the schema.
        worker.connection().clearStatementCache();
        worker.connection().execute(sql, values);
    });
    co_await task;
}

QCoro::Task<bool> DbDataProvider::createTable(TableDefine define, bool dropFirst)
{
    auto task = runJob<bool>([define = std::move(define), dropFirst](DbWorker &worker) {
        return DbOperations::createTable(worker.connection(), define, dropFirst);
    });
    co_return co_await task;
}

QCoro::Task<bool> DbDataProvider::tableExists(QString tableName)
{
    auto task = runJob<bool>([tableName = std::move(tableName)](DbWorker &worker) {
        return DbOperations::tableExists(worker.connection(), tableName);
    });
    co_return co_await task;
}

QCoro::Task<bool> DbDataProvider::columnExists(QString tableName, QString columnName)
{
    auto task = runJob<bool>(
        [tableName = std::move(tableName), columnName = std::move(columnName)](DbWorker &worker) {
            return DbOperations::columnExists(worker.connection(), tableName, columnName);
        });
    co_return co_await task;
}

Json DbDataProvider::filterColumns(const Json &row, const TableDefine &define)
{
    return RecordRows::filterColumns(row, define);
}

// Copies the database out of the temporary folder if the target does not exist yet, and leaves the
// source in place. lstat looks at a link itself, so even a dangling link at the target counts as
// existing.
void DbDataProvider::migrateDbIfNeeded(const QString &source, const QString &target)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(target).constData(), &info) == 0)
        return;
    // Any failure to inspect the source, not just its absence, is taken as nothing to migrate.
    if (::lstat(QFile::encodeName(source).constData(), &info) != 0)
        return;
    // The temporary folder is shared by every local account, so a file there
    // is taken over only when it is plainly our own.
    if (const auto reason = unsafeFileReason(info)) {
        // Returns instead of throwing, so openDb goes on to open the target without the old data.
        logE(QStringLiteral("database migration skipped for %1: %2").arg(source, *reason));
        return;
    }

    logE(QStringLiteral("开始迁移数据库从 ") + source + QStringLiteral(" 到 ") + target);
    try {
        // O_NOFOLLOW and the second check close the gap after lstat.
        FileDescriptor from(
            ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (from.get() < 0)
            throw PosError(QStringLiteral("%1: %2").arg(source, errnoText()));
        struct stat opened {};
        if (::fstat(from.get(), &opened) != 0)
            throw PosError(errnoText());
        if (const auto reason = unsafeFileReason(opened))
            throw PosError(QStringLiteral("%1: %2").arg(source, *reason));
        copyFile(from.get(), target);

        const QFileInfo copied(target);
        if (!copied.exists())
            throw PosError(QStringLiteral("数据库复制失败"));
        // Compares with the size taken before the copy, so a source that grew from 8192 to 12288
        // bytes meanwhile is rejected. Only sizes are compared, not contents.
        if (copied.size() != qint64(opened.st_size)) {
            logE(QStringLiteral("数据库迁移验证失败：文件大小不匹配"));
            throw PosError(QStringLiteral("数据库迁移验证失败"));
        }
        logI(QStringLiteral("数据库迁移成功，文件大小：") + QString::number(copied.size()) +
             QStringLiteral(" 字节"));
    } catch (const std::exception &e) {
        logE(QStringLiteral("数据库迁移失败：") + exceptionText(e));
        // A partial target left behind would be taken for a finished database by the next call,
        // which would then skip the migration.
        QFile::remove(target);
        // Passing the failure on makes openDb skip the open that follows the migration.
        throw;
    }
}

// The counters belong to DbOperations and resetForTests does not touch them, so a test that counts
// must call resetStatementCounts itself.
DbDataProvider::StatementCounts DbDataProvider::statementCounts()
{
    return {DbOperations::statementsCounted(), DbOperations::rowsCounted()};
}

void DbDataProvider::resetStatementCounts()
{
    DbOperations::resetCounts();
}

// The workers are replaced without the lock, so no other thread may use the provider during the
// call.
void DbDataProvider::resetForTests()
{
    DbDataProvider &provider = instance();
    // The old workers run what is queued, close their connections on their
    // own threads and join before the new ones start.
    provider.m_reader.reset();
    provider.m_worker.reset();
    provider.m_worker = std::make_unique<DbWorker>();
    provider.m_reader = std::make_unique<DbWorker>(QStringLiteral("DbReader"));
    // Taken only after the joins: a queued job that wanted m_mutex would otherwise wait for it
    // while the join waited for the job.
    const std::lock_guard lock(provider.m_mutex);
    provider.m_defines.clear();
    // The kept statements derive from the definitions and have to go with them.
    provider.m_tables.clear();
    provider.m_dbName = s_defaultDbName;
    // openDb records a path only while this one is empty, so the next database would otherwise be
    // read from the old file.
    provider.m_openedPath.clear();
}

namespace DbReadStatements {

// Null and empty both mean no parent. KeptTable asks the same question, so kept and freshly built
// statements choose the same form.
bool byIdAndParent(const std::optional<QString> &parentId)
{
    return parentId && !parentId->isEmpty();
}

// Id "7" alone gives one condition with the value "7"; with parent "3" it gives two joined by AND,
// with "7" and "3" in that order. A parent given for a table without a parent column yields no
// statement.
std::optional<SqlStatement> byId(const TableDefine &define, const QString &id,
                                 const std::optional<QString> &parentId)
{
    const QString idColumn = define.getColumnId();
    const auto parentColumn = define.getColumnParanetId();
    const bool byParent = byIdAndParent(parentId);
    if (byParent && !parentColumn)
        return std::nullopt;
    SelectParts parts;
    parts.condition = byParent ? QStringLiteral("%1 = ? AND %2 = ?").arg(idColumn, *parentColumn)
                               : idColumn + QStringLiteral(" = ?");
    parts.conditionArgs.append(Json(id));
    if (byParent)
        parts.conditionArgs.append(Json(*parentId));
    SqlStatement statement = SqlStatementBuilder::select(define, parts);
    // The text varies only with the table and the presence of a parent, not with the ids, which
    // makes it worth reusing.
    statement.reuse = true;
    return statement;
}

SqlStatement byIds(const TableDefine &define, const QStringList &ids)
{
    return SqlStatementBuilder::select(define,
                                       SqlStatementBuilder::inValues(define.getColumnId(), ids));
}

// Unlike in byId, an empty parent id is not treated as missing but bound and compared like any
// other.
std::optional<SqlStatement> byParentId(const TableDefine &define, const QString &parentId)
{
    const auto parentColumn = define.getColumnParanetId();
    if (!parentColumn)
        return std::nullopt;
    SelectParts parts;
    parts.condition = *parentColumn + QStringLiteral(" = ?");
    parts.conditionArgs.append(Json(parentId));
    SqlStatement statement = SqlStatementBuilder::select(define, parts);
    statement.reuse = true;
    return statement;
}

std::optional<SqlStatement> byParentIds(const TableDefine &define, QStringList parentIds)
{
    const auto parentColumn = define.getColumnParanetId();
    if (!parentColumn)
        return std::nullopt;
    // Makes sure that the in-list is built from at least one value.
    if (parentIds.isEmpty())
        parentIds.append(QString());
    return SqlStatementBuilder::select(define,
                                       SqlStatementBuilder::inValues(*parentColumn, parentIds));
}

// Passes limit and offset on unchecked; page validates its own before it calls this.
SqlStatement list(const TableDefine &define, QueryListArgs args)
{
    SelectParts parts;
    parts.columns = args.columns.value_or(QStringList{});
    parts.condition = std::move(args.whereSql);
    parts.conditionArgs = std::move(args.whereArgs);
    parts.orderBy = std::move(args.orderBy);
    parts.limit = args.limit;
    parts.offset = args.offset;
    return SqlStatementBuilder::select(define, parts);
}

// Pages count from zero: index 2 with size 20 gives limit 20 and offset 40. Without an orderBy
// SQLite promises no row order, so successive pages may overlap or miss rows.
SqlStatement page(const TableDefine &define, std::optional<QStringList> columns, SqlArgs whereArgs,
                  std::optional<QString> whereSql, qint64 pageIndex, qint64 pageSize,
                  std::optional<QString> orderBy)
{
    // SQLite takes a negative LIMIT as no limit at all, so a negative size could otherwise fetch
    // the whole table.
    if (pageIndex < 0 || pageSize < 0)
        throw PosError(QStringLiteral("page index and page size must not be negative"));
    return list(define, {.columns = std::move(columns),
                         .whereArgs = std::move(whereArgs),
                         .whereSql = std::move(whereSql),
                         .orderBy = std::move(orderBy),
                         .limit = pageSize,
                         .offset = pageIndex * pageSize});
}

} // namespace DbReadStatements
