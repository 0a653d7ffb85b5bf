#pragma once

#include "common/json.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "data/common/record_base.h"
#include "data/common/record_fields.h"
#include "data/common/sql_names.h"
#include "data/common/table_define.h"
#include "provider/conflict_algorithm.h"
#include "provider/db_operations.h"
#include "provider/db_worker.h"
#include "provider/sql_guard.h"
#include "provider/sql_statement_builder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

// Turns a row map (column name → value) into a record. Readers run on the
// provider's worker thread, so they must not touch shared state. None given
// reads the record as T::fromJson does (DbOperations::RecordColumns).
template<typename T> using Reader = std::function<T(const Json &)>;

// The optional parts of queryListAsync, named at the call site:
// queryListAsync<T>({.whereArgs = {...}, .whereSql = "code = ?"}).
struct QueryListArgs {
    // Absent or empty selects *.
    std::optional<QStringList> columns = std::nullopt;
    SqlArgs whereArgs = {};
    // Used unchanged after WHERE; it may end with its own ORDER BY.
    std::optional<QString> whereSql = std::nullopt;
    // Checked against the table's columns; not beside an ORDER BY in whereSql.
    std::optional<QString> orderBy = std::nullopt;
    // Bound as LIMIT ? OFFSET ?.
    std::optional<qint64> limit = std::nullopt;
    std::optional<qint64> offset = std::nullopt;
};

// The statements of the provider's reads, made once for its typed calls and
// for the data-service core. Absent: the table has no parent column for a
// read by parent, which then finds nothing.
namespace DbReadStatements {
// Whether a read by id also matches the parent key: the argument, not the
// table, decides.
bool byIdAndParent(const std::optional<QString> &parentId);
std::optional<SqlStatement> byId(const TableDefine &define, const QString &id,
                                 const std::optional<QString> &parentId);
SqlStatement byIds(const TableDefine &define, const QStringList &ids);
std::optional<SqlStatement> byParentId(const TableDefine &define, const QString &parentId);
// An empty list matches the rows whose parent id is empty.
std::optional<SqlStatement> byParentIds(const TableDefine &define, QStringList parentIds);
SqlStatement list(const TableDefine &define, QueryListArgs args);
// Throws PosError for a negative page index or size.
SqlStatement page(const TableDefine &define, std::optional<QStringList> columns, SqlArgs whereArgs,
                  std::optional<QString> whereSql, qint64 pageIndex, qint64 pageSize,
                  std::optional<QString> orderBy);
} // namespace DbReadStatements

// The terminal's only access to its local SQLite database. One instance per
// process; one connection, owned by a worker thread of its own. Every call
// queues one job there, in issue order, and answers when it has run; callers
// may issue more before earlier ones complete. Failures are raised as
// PosError. The guarded path and the reads of a NetworkConditionScope run on
// a second, read-only connection with a thread of its own.
class DbDataProvider {
public:
    // While one lives on the calling thread, every job the provider queues
    // from that thread runs under the guard's time budget, and a scope for
    // reads sends its jobs to the read-only connection. The server node makes
    // one around an operation whose condition came from another terminal;
    // local work never does, so it is never budgeted. Jobs are queued when
    // an operation is called, before its task first waits.
    class NetworkConditionScope {
    public:
        enum class Access { reads, writes };
        explicit NetworkConditionScope(Access access);
        ~NetworkConditionScope();
        NetworkConditionScope(const NetworkConditionScope &) = delete;
        NetworkConditionScope &operator=(const NetworkConditionScope &) = delete;

        static std::optional<Access> current();

    private:
        std::optional<Access> m_outer;
    };

    // While one lives on the calling thread, the jobs the provider queues
    // from that thread run on the read-only connection, without a budget:
    // for large display reads (the product grid's lists) that must not hold
    // the writer's queue, where the next scan waits. They see what is
    // committed. A network scope on the same thread decides instead.
    class ReaderScope {
    public:
        ReaderScope();
        ~ReaderScope();
        ReaderScope(const ReaderScope &) = delete;
        ReaderScope &operator=(const ReaderScope &) = delete;

        static bool active();

    private:
        bool m_outer;
    };

    static DbDataProvider &instance();

    DbDataProvider(const DbDataProvider &) = delete;
    DbDataProvider &operator=(const DbDataProvider &) = delete;

    // "tesvar" when never set or set empty.
    void setDbName(const QString &dbName);
    QString dbName() const;

    // Migrates in a database left in the temporary folder, then opens (or
    // creates) <local app data>/<dbName>/Database/<dbName>.db. Failures are
    // logged, not raised; the provider then stays closed.
    [[nodiscard]] QCoro::Task<> openDb();
    bool isOpen() const;

    // Keeps the first definition registered for a table name.
    void addDefine(const TableDefine &define);
    std::vector<TableDefine> defines() const;
    // The first definition registered under the entity key (lower case);
    // logs and answers nothing when there is none.
    std::optional<TableDefine> defineOf(const QString &entityKey) const;

    template<TableRecord T>
    [[nodiscard]] QCoro::Task<int>
    add(T record, ConflictAlgorithm conflictAlgorithm = ConflictAlgorithm::replace);
    // One transaction; answers the number of rows written.
    template<TableRecord T> [[nodiscard]] QCoro::Task<int> addList(QList<T> records);
    template<TableRecord T>
    [[nodiscard]] QCoro::Task<int> update(T record, QString id,
                                          std::optional<QString> parentId = std::nullopt);
    // The keys of values must be columns of T's table.
    template<TableRecord T>
    [[nodiscard]] QCoro::Task<int> updateValues(Json values, QString whereSql,
                                                SqlArgs whereArgs = {});
    template<TableRecord T>
    [[nodiscard]] QCoro::Task<int> removeById(QString id,
                                              std::optional<QString> parentId = std::nullopt);
    template<TableRecord T> [[nodiscard]] QCoro::Task<int> removeByParentId(QString parentId);
    // tableName must come from the code's own definitions.
    [[nodiscard]] QCoro::Task<int> clear(QString tableName,
                                         std::optional<QString> clearWhere = std::nullopt,
                                         SqlArgs whereArgs = {});
    // The delete and the inserts in one transaction: all or nothing.
    template<TableRecord T>
    [[nodiscard]] QCoro::Task<int>
    clearAndAddList(QList<T> records, std::optional<QString> clearWhere, SqlArgs whereArgs = {});

    template<TableRecord T>
    [[nodiscard]] QCoro::Task<std::optional<T>>
    getById(QString id, std::optional<QString> parentId = std::nullopt, Reader<T> reader = {});
    template<TableRecord T>
    [[nodiscard]] QCoro::Task<QList<T>> listByIds(QStringList ids, Reader<T> reader = {});
    template<TableRecord T>
    [[nodiscard]] QCoro::Task<QList<T>> listByParentId(QString parentId, Reader<T> reader = {});
    template<TableRecord T>
    [[nodiscard]] QCoro::Task<QList<T>> listByParentIds(QStringList parentIds,
                                                        Reader<T> reader = {});
    template<TableRecord T>
    [[nodiscard]] QCoro::Task<QList<T>> queryListAsync(QueryListArgs args = {},
                                                       Reader<T> reader = {});
    // Rows pageIndex × pageSize on, at most pageSize of them; both bound.
    template<TableRecord T>
    [[nodiscard]] QCoro::Task<QList<T>>
    queryPageAsync(std::optional<QStringList> columns, SqlArgs whereArgs,
                   std::optional<QString> whereSql, qint64 pageIndex, qint64 pageSize,
                   std::optional<QString> orderBy, Reader<T> reader = {});

    // SQL text of the calling code, values bound. Its prepared statement is
    // kept for the next call with the same text.
    [[nodiscard]] QCoro::Task<QList<Json>> rawQuery(QString sql, SqlArgs whereArgs = {});

    // The guarded path, for SQL text from other terminals only (the server
    // node's routes); the node's own services never use it. A statement is
    // prepared afresh under the guard of guardPolicy, checked and run in one
    // job; a condition is checked as the condition of a read of T's table
    // and runs nothing, so that the provider then builds its own statement
    // with it. A refusal raises SqlRefusedError naming it. Both run on the
    // read-only connection, opened at first use: a slow statement of one
    // terminal holds up no write, and sees only what was committed when it
    // started, not the writes queued beside it.
    [[nodiscard]] QCoro::Task<QList<Json>> guardedRawQuery(QString sql, SqlArgs whereArgs = {});
    template<TableRecord T> [[nodiscard]] QCoro::Task<> checkGuardedCondition(QString condition);
    [[nodiscard]] QCoro::Task<> checkGuardedCondition(QString tableName, QString condition);
    // The registered tables, without the columns that records mark secret.
    SqlGuardPolicy guardPolicy() const;
    template<typename T>
    [[nodiscard]] QCoro::Task<QList<T>> rawQueryEntity(QString sql, SqlArgs whereArgs,
                                                       Reader<T> reader);
    [[nodiscard]] QCoro::Task<> executeSql(QString sql, SqlArgs values = {});
    // False when the table existed and was kept.
    [[nodiscard]] QCoro::Task<bool> createTable(TableDefine define, bool dropFirst = false);
    [[nodiscard]] QCoro::Task<bool> tableExists(QString tableName);
    // Exact, case-insensitive match of a column name.
    [[nodiscard]] QCoro::Task<bool> columnExists(QString tableName, QString columnName);

    // Runs work(SqliteConnection &) as one job on the database thread inside
    // one transaction: committed when it returns, rolled back when it throws,
    // and the failure reaches the caller. For steps that must not be seen half
    // done (a table rebuilt with the rows it carries over).
    template<typename R, typename F> [[nodiscard]] QCoro::Task<R> runInTransaction(F work);
    // The same for work that only reads (a calculation's load): one snapshot
    // of the file, without taking the write lock.
    template<typename R, typename F> [[nodiscard]] QCoro::Task<R> runInReadTransaction(F work);
    // The same without a transaction of its own, for single statements and
    // reads (DbTableAccess).
    template<typename R, typename F> [[nodiscard]] QCoro::Task<R> runOnConnection(F work);

    // The row without the keys that are no column of define.
    static Json filterColumns(const Json &row, const TableDefine &define);

    // Takes over a database file left at source when target does not exist
    // yet. The source must be a regular file of the current user; anything
    // else is skipped and logged. A failed copy removes the target and raises.
    static void migrateDbIfNeeded(const QString &source, const QString &target);

    // Statements run and rows read by every connection of the process since
    // the last reset, for tests and benchmarks that count a call's reads.
    struct StatementCounts {
        qint64 statements = 0;
        qint64 rowsRead = 0;
    };
    static StatementCounts statementCounts();
    static void resetStatementCounts();

    // Closes the connection, forgets the definitions and the name, and starts
    // a fresh worker; tests in one process share the instance.
    static void resetForTests();
    QThread *workerThreadForTests() const { return m_worker.get(); }

private:
    DbDataProvider();

    // A registered table with the texts of its reads by key, made at its
    // first use, so that a call builds neither.
    struct KeptTable {
        explicit KeptTable(TableDefine define_);
        // Throws PosError when the table has no identifier column.
        std::optional<SqlStatement> byId(const QString &id,
                                         const std::optional<QString> &parentId) const;
        std::optional<SqlStatement> byParentId(const QString &parentId) const;

        TableDefine define;
        std::optional<QString> byIdSql;
        std::optional<QString> byIdAndParentSql;
        std::optional<QString> byParentSql;
    };
    // T's registered table; logs and answers nothing when there is none.
    template<TableRecord T> std::shared_ptr<const KeptTable> tableFor() const;
    // The first table registered under the entity key, as defineOf.
    std::shared_ptr<const KeptTable> tableOf(const QString &entityKey) const;

    // Queues work (R(DbWorker &)) on the worker and awaits its result or failure.
    // Callers build the task in a statement of its own: GCC 12 destroys the
    // captures of a lambda that is a temporary inside a co_await expression
    // twice.
    template<typename R, typename F> [[nodiscard]] QCoro::Task<R> runJob(F work);
    template<typename R, typename F>
    [[nodiscard]] QCoro::Task<R> runInTransactionOf(SqliteTransaction::Kind kind, F work);

    template<typename T>
    [[nodiscard]] QCoro::Task<QList<T>> selectList(SqlStatement statement, Reader<T> reader);
    template<typename T>
    [[nodiscard]] QCoro::Task<std::optional<T>> selectFirst(SqlStatement statement,
                                                            Reader<T> reader);
    // Answers empty once the connection is known to be open.
    template<typename R> [[nodiscard]] QCoro::Task<R> nothingIfOpen();

    // The file the writer opened; empty while it has none.
    QString openedPath() const;
    // Opens the reader's read-only connection at its first use.
    static void openReaderIfNeeded(DbWorker &reader, const QString &path);

    // Queues work on the reader and awaits its rows or failure.
    QCoro::Task<QList<Json>> runGuardedJob(std::function<QList<Json>(SqliteConnection &)> work);

    mutable std::mutex m_mutex;
    std::vector<TableDefine> m_defines;
    // By entity key, made from m_defines at first use.
    mutable std::unordered_map<QString, std::shared_ptr<const KeptTable>> m_tables;
    QString m_dbName;
    // The file the writer opened; empty while it has none.
    QString m_openedPath;
    std::unique_ptr<DbWorker> m_worker;
    // Declared after the writer, so that it is closed first.
    std::unique_ptr<DbWorker> m_reader;
};

template<typename R, typename F> QCoro::Task<R> DbDataProvider::runJob(F work)
{
    auto outcome = std::make_shared<DbJobOutcome<R>>();
    const auto network = NetworkConditionScope::current();
    const bool reads = network ? *network == NetworkConditionScope::Access::reads : ReaderScope::active();
    DbWorker &target = reads ? *m_reader : *m_worker;
    target.post([outcome, network, reads, path = reads ? openedPath() : QString(),
                 work = std::move(work)](DbWorker &worker) mutable {
        outcome->run([&] {
            std::optional<SqlTimeBudget> budget;
            if (reads)
                openReaderIfNeeded(worker, path);
            if (network)
                budget.emplace(worker.connection(), SqlGuardPolicy::s_defaultTimeBudgetMsecs);
            try {
                return work(worker);
            } catch (...) {
                if (budget && budget->exceeded())
                    throw SqlTimeBudget::refusal(SqlGuardPolicy::s_defaultTimeBudgetMsecs);
                throw;
            }
        });
    });
    co_await outcome->done;
    if constexpr (std::is_void_v<R>)
        outcome->take();
    else
        co_return outcome->take();
}

template<typename R, typename F> QCoro::Task<R> DbDataProvider::runInTransaction(F work)
{
    return runInTransactionOf<R>(SqliteTransaction::Kind::write, std::move(work));
}

template<typename R, typename F> QCoro::Task<R> DbDataProvider::runInReadTransaction(F work)
{
    return runInTransactionOf<R>(SqliteTransaction::Kind::read, std::move(work));
}

template<typename R, typename F>
QCoro::Task<R> DbDataProvider::runInTransactionOf(SqliteTransaction::Kind kind, F work)
{
    return runJob<R>([kind, work = std::move(work)](DbWorker &worker) mutable {
        SqliteConnection &connection = worker.connection();
        SqliteTransaction transaction(connection, kind);
        if constexpr (std::is_void_v<R>) {
            work(connection);
            transaction.commit();
        } else {
            R result = work(connection);
            transaction.commit();
            return result;
        }
    });
}

template<typename R, typename F> QCoro::Task<R> DbDataProvider::runOnConnection(F work)
{
    auto task = runJob<R>(
        [work = std::move(work)](DbWorker &worker) mutable { return work(worker.connection()); });
    co_return co_await task;
}

template<TableRecord T>
std::shared_ptr<const DbDataProvider::KeptTable> DbDataProvider::tableFor() const
{
    static const QString entityKey = T::entityKey().toLower();
    return tableOf(entityKey);
}

template<typename R> QCoro::Task<R> DbDataProvider::nothingIfOpen()
{
    auto task = runJob<R>([](DbWorker &worker) {
        worker.connection();
        return R{};
    });
    co_return co_await task;
}

template<typename T>
QCoro::Task<QList<T>> DbDataProvider::selectList(SqlStatement statement, Reader<T> reader)
{
    auto task = runJob<QList<T>>(
        [statement = std::move(statement), reader = std::move(reader)](DbWorker &worker) {
            QList<T> records;
            DbOperations::RecordColumns<T> columns;
            DbOperations::forEachStatementRow(
                worker.connection(), statement.sql, statement.args,
                [&](SqliteStatement &row) {
                    records.append(reader ? reader(row.row()) : columns(row));
                    return true;
                },
                statement.reuse);
            return records;
        });
    co_return co_await task;
}

template<typename T>
QCoro::Task<std::optional<T>> DbDataProvider::selectFirst(SqlStatement statement, Reader<T> reader)
{
    auto task = runJob<std::optional<T>>(
        [statement = std::move(statement), reader = std::move(reader)](DbWorker &worker) {
            std::optional<T> record;
            DbOperations::RecordColumns<T> columns;
            DbOperations::forEachStatementRow(
                worker.connection(), statement.sql, statement.args,
                [&](SqliteStatement &row) {
                    record.emplace(reader ? reader(row.row()) : columns(row));
                    return false;
                },
                statement.reuse);
            return record;
        });
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<int> DbDataProvider::add(T record, ConflictAlgorithm conflictAlgorithm)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return 0;
    auto task = runJob<int>([record = std::move(record), table = kept->define.tableName,
                             rowOf = RecordRows::RowMaker<T>(kept->define),
                             conflictAlgorithm](DbWorker &worker) {
        SqliteConnection &connection = worker.connection();
        return DbOperations::insertRow(connection, table, rowOf(record), conflictAlgorithm);
    });
    co_return co_await task;
}

template<TableRecord T> QCoro::Task<int> DbDataProvider::addList(QList<T> records)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return 0;
    auto task = runJob<int>([records = std::move(records), table = kept->define.tableName,
                             rowOf = RecordRows::RowMaker<T>(kept->define)](DbWorker &worker) {
        SqliteConnection &connection = worker.connection();
        SqliteTransaction transaction(connection);
        DbOperations::BatchInserter inserter(connection, table);
        int written = 0;
        for (const T &record : records)
            written += inserter.insert(rowOf(record)) ? 1 : 0;
        inserter.flush();
        transaction.commit();
        return written;
    });
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<int> DbDataProvider::clearAndAddList(QList<T> records,
                                                 std::optional<QString> clearWhere,
                                                 SqlArgs whereArgs)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return 0;
    DbOperations::requireConditionText(clearWhere);
    const TableDefine &define = kept->define;
    auto task =
        runJob<int>([records = std::move(records), table = define.tableName,
                     rowOf = RecordRows::RowMaker<T>(define), clearWhere = std::move(clearWhere),
                     whereArgs = std::move(whereArgs)](DbWorker &worker) {
            SqliteConnection &connection = worker.connection();
            SqliteTransaction transaction(connection);
            DbOperations::deleteRows(connection, table, clearWhere, whereArgs);
            DbOperations::BatchInserter inserter(connection, table);
            int written = 0;
            for (const T &record : records)
                written += inserter.insert(rowOf(record)) ? 1 : 0;
            inserter.flush();
            transaction.commit();
            return written;
        });
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<int> DbDataProvider::update(T record, QString id, std::optional<QString> parentId)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return 0;
    // The key comes from the arguments, not from the record.
    DbOperations::Condition where = DbOperations::keyCondition(kept->define, id, parentId);
    auto task = runJob<int>([record = std::move(record), table = kept->define.tableName,
                             rowOf = RecordRows::RowMaker<T>(kept->define),
                             where = std::move(where)](DbWorker &worker) {
        SqliteConnection &connection = worker.connection();
        const Json row = rowOf(record);
        if (row.empty())
            return 0;
        return DbOperations::updateRows(connection, table, row, where);
    });
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<int> DbDataProvider::updateValues(Json values, QString whereSql, SqlArgs whereArgs)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return 0;
    if (!values.is_object() || values.empty())
        throw PosError(QStringLiteral("updateValues needs at least one column to set"));
    // The keys may come from a network request: each must name a column.
    Json checked = Json::object();
    for (auto &[key, value] : values.items())
        checked[SqlNames::requireColumn(kept->define, QString::fromStdString(key)).toStdString()] =
            std::move(value);
    DbOperations::Condition where{std::move(whereSql), std::move(whereArgs)};
    auto task = runJob<int>([values = std::move(checked), table = kept->define.tableName,
                             where = std::move(where)](DbWorker &worker) {
        return DbOperations::updateRows(worker.connection(), table, values, where);
    });
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<int> DbDataProvider::removeById(QString id, std::optional<QString> parentId)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return 0;
    DbOperations::Condition where = DbOperations::keyCondition(kept->define, id, parentId);
    auto task =
        runJob<int>([table = kept->define.tableName, where = std::move(where)](DbWorker &worker) {
            return DbOperations::deleteRows(worker.connection(), table, where.sql, where.args);
        });
    co_return co_await task;
}

template<TableRecord T> QCoro::Task<int> DbDataProvider::removeByParentId(QString parentId)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return 0;
    const auto parentColumn = kept->define.getColumnParanetId();
    if (!parentColumn) {
        auto nothing = nothingIfOpen<int>();
        co_return co_await nothing;
    }
    auto task =
        runJob<int>([table = kept->define.tableName, where = *parentColumn + QStringLiteral(" = ?"),
                     parentId = std::move(parentId)](DbWorker &worker) {
            return DbOperations::deleteRows(worker.connection(), table, where, {Json(parentId)});
        });
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<std::optional<T>> DbDataProvider::getById(QString id, std::optional<QString> parentId,
                                                      Reader<T> reader)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return std::nullopt;
    std::optional<SqlStatement> statement = kept->byId(id, parentId);
    if (!statement) {
        auto nothing = nothingIfOpen<std::optional<T>>();
        co_return co_await nothing;
    }
    auto task = selectFirst<T>(std::move(*statement), std::move(reader));
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<QList<T>> DbDataProvider::listByIds(QStringList ids, Reader<T> reader)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return QList<T>{};
    auto task = selectList<T>(DbReadStatements::byIds(kept->define, ids), std::move(reader));
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<QList<T>> DbDataProvider::listByParentId(QString parentId, Reader<T> reader)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return QList<T>{};
    std::optional<SqlStatement> statement = kept->byParentId(parentId);
    if (!statement) {
        auto nothing = nothingIfOpen<QList<T>>();
        co_return co_await nothing;
    }
    auto task = selectList<T>(std::move(*statement), std::move(reader));
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<QList<T>> DbDataProvider::listByParentIds(QStringList parentIds, Reader<T> reader)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return QList<T>{};
    std::optional<SqlStatement> statement =
        DbReadStatements::byParentIds(kept->define, std::move(parentIds));
    if (!statement) {
        auto nothing = nothingIfOpen<QList<T>>();
        co_return co_await nothing;
    }
    auto task = selectList<T>(std::move(*statement), std::move(reader));
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<QList<T>> DbDataProvider::queryListAsync(QueryListArgs args, Reader<T> reader)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return QList<T>{};
    auto task =
        selectList<T>(DbReadStatements::list(kept->define, std::move(args)), std::move(reader));
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<QList<T>>
DbDataProvider::queryPageAsync(std::optional<QStringList> columns, SqlArgs whereArgs,
                               std::optional<QString> whereSql, qint64 pageIndex, qint64 pageSize,
                               std::optional<QString> orderBy, Reader<T> reader)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return QList<T>{};
    auto task = selectList<T>(DbReadStatements::page(kept->define, std::move(columns),
                                                     std::move(whereArgs), std::move(whereSql),
                                                     pageIndex, pageSize, std::move(orderBy)),
                              std::move(reader));
    co_return co_await task;
}

template<typename T>
QCoro::Task<QList<T>> DbDataProvider::rawQueryEntity(QString sql, SqlArgs whereArgs,
                                                     Reader<T> reader)
{
    auto task =
        selectList<T>(SqlStatement{std::move(sql), std::move(whereArgs), true}, std::move(reader));
    co_return co_await task;
}

template<TableRecord T> QCoro::Task<> DbDataProvider::checkGuardedCondition(QString condition)
{
    const auto kept = tableFor<T>();
    if (!kept)
        co_return;
    auto task = checkGuardedCondition(kept->define.tableName, std::move(condition));
    co_await task;
}
