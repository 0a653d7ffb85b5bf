#pragma once

#include "common/pos_error.h"
#include "data/common/record_fields.h"
#include "data/common/table_define.h"
#include "provider/conflict_algorithm.h"
#include "provider/sql_statement_builder.h"
#include "provider/sqlite_connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// The provider's statements, run on its worker against the connection. Table
// and column names reaching these come from the code's table definitions, or
// have been checked against them.
namespace DbOperations {

// Keeps only the keys that are a column id of a definition (exact match).
class ColumnFilter {
public:
    explicit ColumnFilter(const TableDefine &define);
    Json apply(Json row) const;

private:
    std::unordered_set<std::string> m_columns;
};

// INSERT OR <conflict> INTO table (keys) VALUES (?, ...)[, (?, ...) for each further row]
QString insertSql(const QString &table, const QStringList &keys, ConflictAlgorithm conflict,
                  int rows = 1);
// Keys of a JSON object in their order.
QStringList keysOf(const Json &row);
// The values of a JSON object in key order.
SqlArgs valuesOf(const Json &row);

// 1 when the row was written, 0 when it is empty or the conflict rule
// dropped it.
int insertRow(SqliteConnection &connection, const QString &table, const Json &row,
              ConflictAlgorithm conflict);

// Inserts the rows of one batch with INSERT OR REPLACE, many rows of the
// same keys to a statement, kept prepared on the connection for the next
// batch of the same table. The caller holds the transaction and calls
// flush() before it commits.
class BatchInserter {
public:
    // With `written`, each row once written is moved there instead of being
    // freed here: freeing a large batch's rows is a good part of the work
    // per row, which a caller can hand to another thread.
    BatchInserter(SqliteConnection &connection, QString table,
                  std::vector<Json> *written = nullptr);
    ~BatchInserter();
    BatchInserter(const BatchInserter &) = delete;
    BatchInserter &operator=(const BatchInserter &) = delete;

    // False when the row is empty and was skipped. The row may wait for
    // more rows of its keys; a failure to write it may then come from a
    // later insert or from flush().
    bool insert(Json row);
    // Writes the rows still waiting.
    void flush();

private:
    struct Shape {
        std::vector<std::string> keys;
        StatementCache::Lease one;
        // Made when the first group of rows of these keys is complete.
        std::optional<StatementCache::Lease> many;
        std::size_t rowsPerStatement = 1;
    };
    std::size_t shapeOf(const Json &row);
    void bindRow(SqliteStatement &statement, int first, const Json &row) const;
    // Done with the waiting rows, which were written.
    void release();

    SqliteConnection &m_connection;
    QString m_table;
    std::vector<Shape> m_shapes;
    // The rows of a batch nearly always share their keys.
    std::size_t m_last = 0;
    // Rows of shape m_last not yet written.
    std::vector<Json> m_waiting;
    std::vector<Json> *m_written;
};

// A condition text with its arguments in placeholder order.
struct Condition {
    QString sql;
    SqlArgs args;
};

// id = ? [AND parent = ?]: compound whenever the table has a parent column,
// so update and removeById always name both keys.
Condition keyCondition(const TableDefine &define, const QString &id,
                       const std::optional<QString> &parentId);

// UPDATE table SET k = ?, ... WHERE condition. A null value is written as
// = NULL. Answers the number of rows changed.
int updateRows(SqliteConnection &connection, const QString &table, const Json &values,
               const Condition &where);

// DELETE FROM table [WHERE condition]; answers the number of rows deleted.
int deleteRows(SqliteConnection &connection, const QString &table,
               const std::optional<QString> &where, const SqlArgs &args);

// Steps the statement and hands each row, keyed by column name, to onRow;
// onRow answers false to stop early. With reuse the statement comes from the
// connection's cache (the code's own text only).
// What forEachRow and run have counted; see DbDataProvider::statementCounts.
qint64 statementsCounted();
qint64 rowsCounted();
void resetCounts();

void forEachRow(SqliteConnection &connection, const QString &sql, const SqlArgs &args,
                const std::function<bool(Json &&row)> &onRow, bool reuse = false);
// The same, handing onRow the statement with its row ready, for a reader
// that takes the columns itself instead of an object per row.
void forEachStatementRow(SqliteConnection &connection, const QString &sql, const SqlArgs &args,
                         const std::function<bool(SqliteStatement &statement)> &onRow,
                         bool reuse = false);

// Reads T from the rows of one run of a statement. A record read by its own
// field table is read by column position, without an object per row,
// through the column plan kept with the statement; any other, and one whose
// hook needs the row's object, through T::fromJson of that object. Both
// give the same record, or fail with the same message.
template<typename T> class RecordColumns {
public:
    T operator()(SqliteStatement &statement)
    {
        if constexpr (RecordRows::ReadByOwnFields<T>) {
            const RecordSchema<T> &schema = T::schema();
            if (!m_plan)
                m_plan = &statement.keptForColumns<std::optional<Plan>>(
                    &schema, [&schema](const std::vector<std::string> &names) {
                        return schema.columnPlan(names);
                    });
            if (*m_plan) {
                T record{};
                schema.readColumnsInto(
                    record, **m_plan, [&statement](int c) { return statement.column(c); },
                    [&statement](int c) { return statement.columnText(c); });
                return record;
            }
        }
        if constexpr (requires(const Json &row) { T::fromJson(row); })
            return T::fromJson(statement.row());
        else
            throw PosError(QStringLiteral("no reader was given for the rows"));
    }

private:
    template<typename R> struct PlanOf {
        using type = std::nullptr_t;
    };
    template<RecordRows::ReadByOwnFields R> struct PlanOf<R> {
        using type = typename RecordSchema<R>::ColumnPlan;
    };
    using Plan = typename PlanOf<T>::type;
    // Found at the first row: a statement keeps its columns through a run.
    const std::optional<Plan> *m_plan = nullptr;
};

// Whether reader is T's own T::fromJson (as registered readers are), so that
// RecordColumns reads the same records from the columns, without an object
// per row.
template<typename T, typename Reader> bool isOwnReader(const Reader &reader)
{
    if constexpr (RecordRows::ReadByOwnFields<T> &&
                  requires { reader.template target<T (*)(const Json &)>(); }) {
        const auto *function = reader.template target<T (*)(const Json &)>();
        return function && *function == &T::fromJson;
    } else {
        return false;
    }
}

// Hands each row read by reader to onRecord, which answers false to stop.
template<typename T, typename Reader, typename OnRecord>
void forEachRecord(SqliteConnection &connection, const SqlStatement &statement,
                   const Reader &reader, OnRecord onRecord)
{
    if (isOwnReader<T>(reader)) {
        RecordColumns<T> columns;
        forEachStatementRow(
            connection, statement.sql, statement.args,
            [&](SqliteStatement &row) { return onRecord(columns(row)); }, statement.reuse);
        return;
    }
    forEachRow(
        connection, statement.sql, statement.args,
        [&](Json &&row) { return onRecord(reader(row)); }, statement.reuse);
}

// Every row of the statement read into a list; none without a statement.
template<typename T, typename Reader>
QList<T> rowsOf(SqliteConnection &connection, const std::optional<SqlStatement> &statement,
                const Reader &reader)
{
    QList<T> records;
    if (!statement)
        return records;
    forEachRecord<T>(connection, *statement, reader, [&](T &&record) {
        records.append(std::move(record));
        return true;
    });
    return records;
}

// The statement's first row; none without a statement or a row.
template<typename T, typename Reader>
std::optional<T> firstOf(SqliteConnection &connection, const std::optional<SqlStatement> &statement,
                         const Reader &reader)
{
    std::optional<T> record;
    if (!statement)
        return record;
    forEachRecord<T>(connection, *statement, reader, [&](T &&row) {
        record.emplace(std::move(row));
        return false;
    });
    return record;
}

bool tableExists(SqliteConnection &connection, const QString &tableName);
// Exact, case-insensitive name match over the table's columns.
bool columnExists(SqliteConnection &connection, const QString &tableName,
                  const QString &columnName);
// False when the table existed and was kept.
bool createTable(SqliteConnection &connection, const TableDefine &define, bool dropFirst);

// A condition text that is present must say something: " WHERE " alone is
// refused before it reaches SQLite.
void requireConditionText(const std::optional<QString> &condition);

} // namespace DbOperations
