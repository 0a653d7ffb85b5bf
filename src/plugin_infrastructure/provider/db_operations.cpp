/*
 * Builds and runs the SQL that writes, deletes, reads and creates tables, over a SqliteConnection
 * handed in by the caller. Rows are JSON objects keyed by column name; the writing functions put
 * table and column names into the SQL text as given and bind the values. Nothing here opens a
 * transaction, so a caller that needs several steps to hold together opens one around them.
 * BatchInserter holds rows back to write them in groups, so its owner calls flush after the last
 * insert and before the commit.
 */
#include "db_operations.h"

#include <atomic>

#include "common/logging/log_util.h"
#include "common/pos_error.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <iterator>

namespace DbOperations {

ColumnFilter::ColumnFilter(const TableDefine &define)
{
    for (const auto &column : define.columns)
        m_columns.insert(column.columnId.toStdString());
}

// Takes the row by value so that the kept values can be moved out. Keys match by exact spelling,
// case included; anything that is not an object gives an empty object.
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

// Walks the row in the same order as valuesOf, which is what pairs each column with its
// placeholder in insertRow.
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

// Keys a and b with rows = 2 give "(a, b) VALUES (?, ?), (?, ?)". A row count below 1 is taken as
// 1.
QString insertSql(const QString &table, const QStringList &keys, ConflictAlgorithm conflict,
                  int rows)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), keys.size());
    const QString group = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    QStringList groups;
    groups.fill(group, std::max(rows, 1));
    // One arg call fills all four places, so a percent sign inside a name is not read as a further
    // placeholder.
    return QStringLiteral("INSERT OR %1 INTO %2 (%3) VALUES %4")
        .arg(conflictAlgorithmSql(conflict), table, keys.join(QStringLiteral(", ")),
             groups.join(QStringLiteral(", ")));
}

int insertRow(SqliteConnection &connection, const QString &table, const Json &row,
              ConflictAlgorithm conflict)
{
    // Without keys the statement would have an empty column list, which SQLite rejects.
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

namespace {

// Past a few dozen rows a longer statement saves little more per row.
constexpr std::size_t s_rowsPerStatement = 64;

} // namespace

BatchInserter::BatchInserter(SqliteConnection &connection, QString table,
                             std::vector<Json> *written)
    : m_connection(connection)
    , m_table(std::move(table))
    , m_written(written)
{
}

// Waiting rows are not written here, only logged.
BatchInserter::~BatchInserter()
{
    // Only a failure leaves rows behind, and its transaction rolls back.
    if (!m_waiting.empty() && std::uncaught_exceptions() == 0)
        logE(QStringLiteral("%1: %2 rows were inserted but never flushed")
                 .arg(m_table)
                 .arg(m_waiting.size()));
}

// Finds the prepared statements for rows with exactly these keys, trying the last shape first
// because neighbouring rows tend to share it. Answers an index, not a reference, since adding a
// shape may move the others in memory.
std::size_t BatchInserter::shapeOf(const Json &row)
{
    const auto matches = [&row](const Shape &shape) {
        // Equal sizes keep the index below inside shape.keys.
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
        return m_last;
    for (std::size_t i = 0; i < m_shapes.size(); ++i) {
        if (matches(m_shapes[i]))
            return i;
    }
    std::vector<std::string> keys;
    keys.reserve(row.size());
    for (const auto &[key, value] : row.get_ref<const Json::object_t &>())
        keys.push_back(key);
    // A new value of -1 reads the connection's limit without changing it.
    const int variables = sqlite3_limit(m_connection.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    // With a limit of 999 variables, 20 keys allow 49 rows per statement; 10 keys would allow 99
    // and are held to 64. The division relies on insert having turned away rows without keys.
    const std::size_t rows =
        std::clamp(std::size_t(std::max(variables, 1)) / keys.size(), std::size_t(1),
                   s_rowsPerStatement);
    m_shapes.push_back({std::move(keys),
                        m_connection.prepareCached(
                            insertSql(m_table, keysOf(row), ConflictAlgorithm::replace)),
                        std::nullopt, rows});
    return m_shapes.size() - 1;
}

// SQLite numbers parameters from 1. The values follow the row's own key order, which shapeOf has
// matched to the statement's columns.
void BatchInserter::bindRow(SqliteStatement &statement, int first, const Json &row) const
{
    int index = first;
    for (const auto &[key, value] : row.get_ref<const Json::object_t &>())
        statement.bind(index++, value);
}

// True means the row was accepted, not that it is in the table yet. With 64 rows per statement,
// 130 rows run two full statements and leave 2 for flush.
bool BatchInserter::insert(Json row)
{
    // A JSON null counts as empty too, so it is skipped rather than raised as an error.
    if (row.empty())
        return false;
    if (!row.is_object())
        throw PosError(
            QStringLiteral("a row to insert is %1, not an object").arg(PosJson::kindName(row)));
    const std::size_t shape = shapeOf(row);
    // The flush comes before m_last changes because it writes with the statement of the shape
    // m_last names.
    if (shape != m_last) {
        // Rows are written in the order they came, whatever their keys.
        flush();
        m_last = shape;
    }
    m_waiting.push_back(std::move(row));
    Shape &current = m_shapes[m_last];
    if (m_waiting.size() < current.rowsPerStatement)
        return true;
    // A statement for one row is the one the shape already holds, so flush does the work.
    if (current.rowsPerStatement == 1) {
        flush();
        return true;
    }
    // Prepared when the first group fills, so a short batch never needs it.
    if (!current.many) {
        QStringList keys;
        for (const std::string &key : current.keys)
            keys.append(QString::fromStdString(key));
        current.many.emplace(m_connection.prepareCached(insertSql(
            m_table, keys, ConflictAlgorithm::replace, int(current.rowsPerStatement))));
    }
    SqliteStatement &statement = **current.many;
    const int columns = int(current.keys.size());
    // With 3 columns the second row starts at parameter 4.
    for (std::size_t i = 0; i < m_waiting.size(); ++i)
        bindRow(statement, 1 + int(i) * columns, m_waiting[i]);
    statement.run();
    statement.reset();
    // The bound texts belong to the waiting rows, so these are let go only after the run and the
    // reset.
    release();
    return true;
}

// Called once the waiting rows are written; hands them on in insertion order if the owner asked
// for them.
void BatchInserter::release()
{
    if (m_written)
        std::move(m_waiting.begin(), m_waiting.end(), std::back_inserter(*m_written));
    m_waiting.clear();
}

// Writes the remainder one row at a time. If a run throws, release is not reached and the rows
// stay waiting.
void BatchInserter::flush()
{
    if (m_waiting.empty())
        return;
    SqliteStatement &statement = *m_shapes[m_last].one;
    for (const Json &row : m_waiting) {
        bindRow(statement, 1, row);
        statement.run();
        statement.reset();
    }
    release();
}

// The table decides the form: with a parent column both keys are tested, and a missing parentId is
// bound as null, where SQL equality matches no row. Without one, parentId is ignored.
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

// Values must not be empty, or SET would have nothing to assign. For a = 1 and b = null the text
// is "SET a = ?, b = NULL", with 1 as the only bound value before those of the condition.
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
    // Appended last because the WHERE placeholders follow those of SET.
    args.append(where.args);
    SqliteStatement statement =
        connection.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(table, assignments.join(QStringLiteral(", ")), where.sql));
    statement.bindAll(args);
    statement.run();
    return int(connection.changes());
}

// An absent condition deletes every row of the table; a blank one raises PosError.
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
// Atomic because the writer and the reader connection count from threads of their own. Only
// forEachStatementRow adds to them, so inserts, updates and deletes do not show.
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

// Stops when onRow answers false; that row still counts as read. If onRow throws, the statement is
// counted but its rows are not.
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
    // A named variable, since bound texts are not copied and step still reads them.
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
    // An unknown table yields no rows and so answers false.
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
    // Cached statements were prepared against the schema as it stood; they go even when the table
    // is then kept.
    connection.clearStatementCache();
    // Dropping loses the table's rows, and the drop and the create are separate statements here.
    if (dropFirst)
        connection.execute(QStringLiteral("drop table if exists ") + define.tableName +
                           QStringLiteral(";"));
    else if (tableExists(connection, define.tableName))
        return false;
    connection.execute(define.generateCreateSql());
    return true;
}

// Absent means no condition and passes; text of blanks only is refused.
void requireConditionText(const std::optional<QString> &condition)
{
    if (condition && condition->trimmed().isEmpty())
        throw PosError(QStringLiteral("the condition text is empty"));
}

} // namespace DbOperations
