#include "db_operations.h"

#include <atomic>

#include "common/pos_error.h"

namespace DbOperations {

ColumnFilter::ColumnFilter(const TableDefine &define)
{
    for (const auto &column : define.columns)
        m_columns.insert(column.columnId.toStdString());
}

Json ColumnFilter::apply(Json row) const
{
    Json result = Json::object();
    if (!row.is_object())
        return result;
    for (auto &[key, value] : row.items()) {
        if (m_columns.contains(key))
            result[key] = std::move(value);
    }
    return result;
}

QStringList keysOf(const Json &row)
{
    QStringList keys;
    keys.reserve(qsizetype(row.size()));
    for (const auto &[key, value] : row.items())
        keys.append(QString::fromStdString(key));
    return keys;
}

SqlArgs valuesOf(const Json &row)
{
    SqlArgs values;
    values.reserve(qsizetype(row.size()));
    for (const auto &[key, value] : row.items())
        values.append(value);
    return values;
}

QString insertSql(const QString &table, const QStringList &keys, ConflictAlgorithm conflict)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), keys.size());
    return QStringLiteral("INSERT OR %1 INTO %2 (%3) VALUES (%4)")
        .arg(conflictAlgorithmSql(conflict), table, keys.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")));
}

int insertRow(SqliteConnection &connection, const QString &table, const Json &row,
              ConflictAlgorithm conflict)
{
    if (row.empty())
        return 0;
    // Bound texts are not copied, so the values outlive the statement's use.
    const SqlArgs values = valuesOf(row);
    // The keys are the table's own columns, so the text repeats per record type.
    const StatementCache::Lease statement =
        connection.prepareCached(insertSql(table, keysOf(row), conflict));
    statement->bindAll(values);
    statement->run();
    // A row dropped by IGNORE leaves the last row id of an earlier insert in
    // place, so the change count is what tells whether this one was written.
    return connection.changes() > 0 ? 1 : 0;
}

BatchInserter::BatchInserter(SqliteConnection &connection, QString table)
    : m_connection(connection)
    , m_table(std::move(table))
{
}

SqliteStatement &BatchInserter::statementFor(const Json &row)
{
    const auto matches = [&row](const Shape &shape) {
        if (shape.keys.size() != row.size())
            return false;
        std::size_t i = 0;
        for (const auto &[key, value] : row.get_ref<const Json::object_t &>()) {
            if (key != shape.keys[i++])
                return false;
        }
        return true;
    };
    if (m_last < m_shapes.size() && matches(m_shapes[m_last]))
        return *m_shapes[m_last].statement;
    for (std::size_t i = 0; i < m_shapes.size(); ++i) {
        if (matches(m_shapes[i])) {
            m_last = i;
            return *m_shapes[i].statement;
        }
    }
    std::vector<std::string> keys;
    keys.reserve(row.size());
    for (const auto &[key, value] : row.get_ref<const Json::object_t &>())
        keys.push_back(key);
    m_shapes.push_back({std::move(keys), m_connection.prepareCached(insertSql(
                                             m_table, keysOf(row), ConflictAlgorithm::replace))});
    m_last = m_shapes.size() - 1;
    return *m_shapes.back().statement;
}

bool BatchInserter::insert(const Json &row)
{
    if (row.empty())
        return false;
    if (!row.is_object())
        throw PosError(
            QStringLiteral("a row to insert is %1, not an object").arg(PosJson::kindName(row)));
    SqliteStatement &statement = statementFor(row);
    int index = 1;
    for (const auto &[key, value] : row.get_ref<const Json::object_t &>())
        statement.bind(index++, value);
    statement.run();
    statement.reset();
    return true;
}

Condition keyCondition(const TableDefine &define, const QString &id,
                       const std::optional<QString> &parentId)
{
    const QString idColumn = define.getColumnId();
    if (const auto parentColumn = define.getColumnParanetId()) {
        return Condition{QStringLiteral("%1 = ? AND %2 = ?").arg(idColumn, *parentColumn),
                         {Json(id), parentId ? Json(*parentId) : Json()}};
    }
    return Condition{idColumn + QStringLiteral(" = ?"), {Json(id)}};
}

int updateRows(SqliteConnection &connection, const QString &table, const Json &values,
               const Condition &where)
{
    QStringList assignments;
    SqlArgs args;
    for (const auto &[key, value] : values.items()) {
        const QString column = QString::fromStdString(key);
        if (value.is_null()) {
            assignments.append(column + QStringLiteral(" = NULL"));
        } else {
            assignments.append(column + QStringLiteral(" = ?"));
            args.append(value);
        }
    }
    args.append(where.args);
    SqliteStatement statement =
        connection.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(table, assignments.join(QStringLiteral(", ")), where.sql));
    statement.bindAll(args);
    statement.run();
    return int(connection.changes());
}

int deleteRows(SqliteConnection &connection, const QString &table,
               const std::optional<QString> &where, const SqlArgs &args)
{
    requireConditionText(where);
    QString sql = QStringLiteral("DELETE FROM ") + table;
    if (where)
        sql += QStringLiteral(" WHERE ") + *where;
    connection.execute(sql, args);
    return int(connection.changes());
}

namespace {
std::atomic<qint64> s_statements{0};
std::atomic<qint64> s_rows{0};
} // namespace

qint64 statementsCounted()
{
    return s_statements.load();
}

qint64 rowsCounted()
{
    return s_rows.load();
}

void resetCounts()
{
    s_statements = 0;
    s_rows = 0;
}

void forEachRow(SqliteConnection &connection, const QString &sql, const SqlArgs &args,
                const std::function<bool(Json &&)> &onRow, bool reuse)
{
    forEachStatementRow(
        connection, sql, args,
        [&onRow](SqliteStatement &statement) { return onRow(statement.row()); }, reuse);
}

void forEachStatementRow(SqliteConnection &connection, const QString &sql, const SqlArgs &args,
                         const std::function<bool(SqliteStatement &)> &onRow, bool reuse)
{
    const auto read = [&](SqliteStatement &statement) {
        statement.bindAll(args);
        s_statements.fetch_add(1, std::memory_order_relaxed);
        qint64 rows = 0;
        while (statement.step()) {
            ++rows;
            if (!onRow(statement))
                break;
        }
        s_rows.fetch_add(rows, std::memory_order_relaxed);
    };
    if (reuse) {
        const StatementCache::Lease lease = connection.prepareCached(sql);
        read(*lease);
        return;
    }
    SqliteStatement statement = connection.prepare(sql);
    read(statement);
}

bool tableExists(SqliteConnection &connection, const QString &tableName)
{
    SqliteStatement statement = connection.prepare(
        QStringLiteral("SELECT * FROM sqlite_master where type = 'table' and name = ?"));
    const SqlArgs args{Json(tableName)};
    statement.bindAll(args);
    return statement.step();
}

bool columnExists(SqliteConnection &connection, const QString &tableName, const QString &columnName)
{
    // The table-valued form takes the table name as a bound value.
    SqliteStatement statement =
        connection.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    const SqlArgs args{Json(tableName)};
    statement.bindAll(args);
    while (statement.step()) {
        const Json name = statement.column(0);
        if (name.is_string() && QString::fromStdString(name.get<std::string>())
                                        .compare(columnName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool createTable(SqliteConnection &connection, const TableDefine &define, bool dropFirst)
{
    connection.clearStatementCache();
    if (dropFirst)
        connection.execute(QStringLiteral("drop table if exists ") + define.tableName +
                           QStringLiteral(";"));
    else if (tableExists(connection, define.tableName))
        return false;
    connection.execute(define.generateCreateSql());
    return true;
}

void requireConditionText(const std::optional<QString> &condition)
{
    if (condition && condition->trimmed().isEmpty())
        throw PosError(QStringLiteral("the condition text is empty"));
}

} // namespace DbOperations
