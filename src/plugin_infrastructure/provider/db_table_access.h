#pragma once

#include "common/json.h"
#include "data/common/table_define.h"
#include "provider/conflict_algorithm.h"
#include "provider/db_data_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

// The record operations of the local provider for a table given by its
// definition instead of by a record type. Records travel as std::any; the
// caller's function values turn them into rows and rows back into records,
// on the database thread as the typed operations do. The generic data
// service's core is built on these, so none of it is compiled per table.
// The statements are those of the typed operations of DbDataProvider.
namespace DbTableAccess {

// The record's row form, before the keys that are no column are dropped.
using RowWriter = std::function<Json(const std::any &record)>;
// Runs on the database thread: it must not touch shared state.
using RowReader = std::function<std::any(const Json &row)>;

[[nodiscard]] QCoro::Task<int> add(DbDataProvider &db, TableDefine define, std::any record,
                                   RowWriter writer, ConflictAlgorithm conflictAlgorithm);
// One transaction; answers the number of rows written.
[[nodiscard]] QCoro::Task<int> addList(DbDataProvider &db, TableDefine define,
                                       QList<std::any> records, RowWriter writer);
// The delete and the inserts in one transaction.
[[nodiscard]] QCoro::Task<int> clearAndAddList(DbDataProvider &db, TableDefine define,
                                               QList<std::any> records, RowWriter writer,
                                               std::optional<QString> clearWhere,
                                               SqlArgs whereArgs);
[[nodiscard]] QCoro::Task<int> update(DbDataProvider &db, TableDefine define, std::any record,
                                      RowWriter writer, QString id,
                                      std::optional<QString> parentId);
// The keys of values must be columns of the table.
[[nodiscard]] QCoro::Task<int> updateValues(DbDataProvider &db, TableDefine define, Json values,
                                            QString whereSql, SqlArgs whereArgs);
[[nodiscard]] QCoro::Task<int> removeById(DbDataProvider &db, TableDefine define, QString id,
                                          std::optional<QString> parentId);
[[nodiscard]] QCoro::Task<int> removeByParentId(DbDataProvider &db, TableDefine define,
                                                QString parentId);

[[nodiscard]] QCoro::Task<std::optional<std::any>> getById(DbDataProvider &db, TableDefine define,
                                                           QString id,
                                                           std::optional<QString> parentId,
                                                           RowReader reader);
[[nodiscard]] QCoro::Task<QList<std::any>> listByIds(DbDataProvider &db, TableDefine define,
                                                     QStringList ids, RowReader reader);
[[nodiscard]] QCoro::Task<QList<std::any>> listByParentId(DbDataProvider &db, TableDefine define,
                                                          QString parentId, RowReader reader);
[[nodiscard]] QCoro::Task<QList<std::any>> listByParentIds(DbDataProvider &db, TableDefine define,
                                                           QStringList parentIds, RowReader reader);
[[nodiscard]] QCoro::Task<QList<std::any>> queryList(DbDataProvider &db, TableDefine define,
                                                     QueryListArgs args, RowReader reader);
// Rows pageIndex × pageSize on, at most pageSize of them.
[[nodiscard]] QCoro::Task<QList<std::any>>
queryPage(DbDataProvider &db, TableDefine define, std::optional<QStringList> columns,
          SqlArgs whereArgs, std::optional<QString> whereSql, qint64 pageIndex, qint64 pageSize,
          std::optional<QString> orderBy, RowReader reader);
// SQL text of the calling code; its prepared statement is kept.
[[nodiscard]] QCoro::Task<QList<std::any>> rawQuery(DbDataProvider &db, QString sql,
                                                    SqlArgs whereArgs, RowReader reader);

} // namespace DbTableAccess
