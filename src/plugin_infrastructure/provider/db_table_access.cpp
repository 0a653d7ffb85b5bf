#include "db_table_access.h"

#include "data/common/sql_names.h"
#include "provider/db_operations.h"
#include "provider/sql_statement_builder.h"

namespace DbTableAccess {

namespace {

// An absent statement finds nothing, still in turn on the connection.
QCoro::Task<QList<std::any>> selectList(DbDataProvider &db, std::optional<SqlStatement> statement,
                                        RowReader reader)
{
    auto task = db.runOnConnection<QList<std::any>>(
        [statement = std::move(statement),
         reader = std::move(reader)](SqliteConnection &connection) {
            return DbOperations::rowsOf<std::any>(connection, statement, reader);
        });
    co_return co_await task;
}

// Writes every record's row through one batch inserter; the caller holds the
// transaction.
int insertAll(SqliteConnection &connection, const QString &table,
              const DbOperations::ColumnFilter &filter, const QList<std::any> &records,
              const RowWriter &writer)
{
    DbOperations::BatchInserter inserter(connection, table);
    int written = 0;
    for (const std::any &record : records)
        written += inserter.insert(filter.apply(writer(record))) ? 1 : 0;
    inserter.flush();
    return written;
}

} // namespace

QCoro::Task<int> add(DbDataProvider &db, TableDefine define, std::any record, RowWriter writer,
                     ConflictAlgorithm conflictAlgorithm)
{
    auto task = db.runOnConnection<int>([record = std::move(record), writer = std::move(writer),
                                         table = define.tableName,
                                         filter = DbOperations::ColumnFilter(define),
                                         conflictAlgorithm](SqliteConnection &connection) {
        return DbOperations::insertRow(connection, table, filter.apply(writer(record)),
                                       conflictAlgorithm);
    });
    co_return co_await task;
}

QCoro::Task<int> addList(DbDataProvider &db, TableDefine define, QList<std::any> records,
                         RowWriter writer)
{
    auto task = db.runInTransaction<int>(
        [records = std::move(records), writer = std::move(writer), table = define.tableName,
         filter = DbOperations::ColumnFilter(define)](SqliteConnection &connection) {
            return insertAll(connection, table, filter, records, writer);
        });
    co_return co_await task;
}

QCoro::Task<int> clearAndAddList(DbDataProvider &db, TableDefine define, QList<std::any> records,
                                 RowWriter writer, std::optional<QString> clearWhere,
                                 SqlArgs whereArgs)
{
    DbOperations::requireConditionText(clearWhere);
    auto task = db.runInTransaction<int>(
        [records = std::move(records), writer = std::move(writer), table = define.tableName,
         filter = DbOperations::ColumnFilter(define), clearWhere = std::move(clearWhere),
         whereArgs = std::move(whereArgs)](SqliteConnection &connection) {
            DbOperations::deleteRows(connection, table, clearWhere, whereArgs);
            return insertAll(connection, table, filter, records, writer);
        });
    co_return co_await task;
}

QCoro::Task<int> update(DbDataProvider &db, TableDefine define, std::any record, RowWriter writer,
                        QString id, std::optional<QString> parentId)
{
    // The key comes from the arguments, not from the record.
    DbOperations::Condition where = DbOperations::keyCondition(define, id, parentId);
    auto task = db.runOnConnection<int>([record = std::move(record), writer = std::move(writer),
                                         table = define.tableName,
                                         filter = DbOperations::ColumnFilter(define),
                                         where = std::move(where)](SqliteConnection &connection) {
        const Json row = filter.apply(writer(record));
        if (row.empty())
            return 0;
        return DbOperations::updateRows(connection, table, row, where);
    });
    co_return co_await task;
}

QCoro::Task<int> updateValues(DbDataProvider &db, TableDefine define, Json values, QString whereSql,
                              SqlArgs whereArgs)
{
    if (!values.is_object() || values.empty())
        throw PosError(QStringLiteral("updateValues needs at least one column to set"));
    // The keys may come from a network request: each must name a column.
    Json checked = Json::object();
    for (auto &[key, value] : values.items())
        checked[SqlNames::requireColumn(define, QString::fromStdString(key)).toStdString()] =
            std::move(value);
    DbOperations::Condition where{std::move(whereSql), std::move(whereArgs)};
    auto task = db.runOnConnection<int>([values = std::move(checked), table = define.tableName,
                                         where = std::move(where)](SqliteConnection &connection) {
        return DbOperations::updateRows(connection, table, values, where);
    });
    co_return co_await task;
}

QCoro::Task<int> removeById(DbDataProvider &db, TableDefine define, QString id,
                            std::optional<QString> parentId)
{
    DbOperations::Condition where = DbOperations::keyCondition(define, id, parentId);
    auto task = db.runOnConnection<int>(
        [table = define.tableName, where = std::move(where)](SqliteConnection &connection) {
            return DbOperations::deleteRows(connection, table, where.sql, where.args);
        });
    co_return co_await task;
}

QCoro::Task<int> removeByParentId(DbDataProvider &db, TableDefine define, QString parentId)
{
    const auto parentColumn = define.getColumnParanetId();
    // Without a parent column nothing matches, once the database is known to be open.
    auto task =
        db.runOnConnection<int>([table = define.tableName, parentColumn,
                                 parentId = std::move(parentId)](SqliteConnection &connection) {
            if (!parentColumn)
                return 0;
            return DbOperations::deleteRows(
                connection, table, *parentColumn + QStringLiteral(" = ?"), {Json(parentId)});
        });
    co_return co_await task;
}

QCoro::Task<std::optional<std::any>> getById(DbDataProvider &db, TableDefine define, QString id,
                                             std::optional<QString> parentId, RowReader reader)
{
    auto task = db.runOnConnection<std::optional<std::any>>(
        [statement = DbReadStatements::byId(define, id, parentId),
         reader = std::move(reader)](SqliteConnection &connection) {
            return DbOperations::firstOf<std::any>(connection, statement, reader);
        });
    co_return co_await task;
}

QCoro::Task<QList<std::any>> listByIds(DbDataProvider &db, TableDefine define, QStringList ids,
                                       RowReader reader)
{
    auto task = selectList(db, DbReadStatements::byIds(define, ids), std::move(reader));
    co_return co_await task;
}

QCoro::Task<QList<std::any>> listByParentId(DbDataProvider &db, TableDefine define,
                                            QString parentId, RowReader reader)
{
    auto task = selectList(db, DbReadStatements::byParentId(define, parentId), std::move(reader));
    co_return co_await task;
}

QCoro::Task<QList<std::any>> listByParentIds(DbDataProvider &db, TableDefine define,
                                             QStringList parentIds, RowReader reader)
{
    auto task = selectList(db, DbReadStatements::byParentIds(define, std::move(parentIds)),
                           std::move(reader));
    co_return co_await task;
}

QCoro::Task<QList<std::any>> queryList(DbDataProvider &db, TableDefine define, QueryListArgs args,
                                       RowReader reader)
{
    auto task = selectList(db, DbReadStatements::list(define, std::move(args)), std::move(reader));
    co_return co_await task;
}

QCoro::Task<QList<std::any>> queryPage(DbDataProvider &db, TableDefine define,
                                       std::optional<QStringList> columns, SqlArgs whereArgs,
                                       std::optional<QString> whereSql, qint64 pageIndex,
                                       qint64 pageSize, std::optional<QString> orderBy,
                                       RowReader reader)
{
    auto task = selectList(db,
                           DbReadStatements::page(define, std::move(columns), std::move(whereArgs),
                                                  std::move(whereSql), pageIndex, pageSize,
                                                  std::move(orderBy)),
                           std::move(reader));
    co_return co_await task;
}

QCoro::Task<QList<std::any>> rawQuery(DbDataProvider &db, QString sql, SqlArgs whereArgs,
                                      RowReader reader)
{
    auto task =
        selectList(db, SqlStatement{std::move(sql), std::move(whereArgs), true}, std::move(reader));
    co_return co_await task;
}

} // namespace DbTableAccess
