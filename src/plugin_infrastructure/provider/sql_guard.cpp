/*
 * Limits what SQL text from another terminal can do on a SQLite connection, and for how long it
 * can run. SqlGuardPolicy holds the served tables and their secret columns; SqlGuard asks it from
 * the authorizer callback while SQLite compiles, and counts steps and time in the progress
 * callback while SQLite runs. Both callbacks only leave a flag or a reason in the guard and make
 * SQLite fail; the functions in GuardedSql and SqliteConnection::prepareGuarded turn that failure
 * into a SqlRefusedError. SqlTimeBudget is the time limit alone, without an authorizer.
 */
#include "sql_guard.h"

#include "common/clock.h"
#include "provider/sqlite_connection.h"

#include <sqlite3.h>

namespace {

// Steps between two calls of the progress handler.
constexpr int s_progressPeriod = 1000;

// SQLite passes null for the arguments an action does not have; they become empty strings, which
// decide tests with isEmpty.
QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// What a denied action does, in words a log reader understands.
QString describeDenied(int action, const QString &a, const QString &b)
{
    // Creating and dropping write to the schema table before they are named.
    for (const char *schemaTable : {"sqlite_master", "sqlite_schema", "sqlite_temp_master"}) {
        // A CREATE TABLE is thus reported as a schema change, not as "it inserts into
        // sqlite_master", whichever of its actions is denied first.
        if ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) &&
            a.compare(QLatin1String(schemaTable), Qt::CaseInsensitive) == 0)
            return QStringLiteral("it changes the schema");
    }
    // This only words the refusal: every action that arrives here is denied already, so a missing
    // case costs a clear message and no protection.
    switch (action) {
    case SQLITE_INSERT:
        return QStringLiteral("it inserts into %1").arg(a);
    case SQLITE_UPDATE:
        return QStringLiteral("it updates %1").arg(a);
    case SQLITE_DELETE:
        return QStringLiteral("it deletes from %1").arg(a);
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return QStringLiteral("it attaches or detaches a database");
    case SQLITE_PRAGMA:
        return QStringLiteral("it runs PRAGMA %1").arg(a);
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return QStringLiteral("it controls a transaction");
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        return QStringLiteral("it changes the schema");
    // The authorizer gets a function's name as its second argument, so b is used here and not a.
    case SQLITE_FUNCTION:
        return QStringLiteral("it calls %1").arg(b);
    default:
        return QStringLiteral("it performs an action that only the node's own code may (%1)")
            .arg(action);
    }
}

} // namespace

SqlRefusedError::SqlRefusedError(const QString &reason)
    : PosError(QStringLiteral("SQL refused: ") + reason)
{
}

SqlGuardPolicy::SqlGuardPolicy(const std::vector<TableDefine> &defines,
                               const QStringList &secretColumns)
{
    // Both sides are lowered once here, so the lookups have to lower their arguments as well.
    QSet<QString> secrets;
    for (const QString &column : secretColumns)
        secrets.insert(column.toLower());
    for (const TableDefine &define : defines) {
        QSet<QString> denied;
        for (const TableColumnDefine &column : define.columns) {
            const QString name = column.columnId.toLower();
            if (secrets.contains(name))
                denied.insert(name);
        }
        // The entry is made even when denied is empty, because servesTable takes the mere presence
        // of a table as permission. Two definitions of one table name add up their secret columns
        // instead of the later replacing the earlier.
        m_tables[define.tableName.toLower()].unite(denied);
    }
}

bool SqlGuardPolicy::servesTable(const QString &table) const
{
    return m_tables.contains(table.toLower());
}

bool SqlGuardPolicy::isSecretColumn(const QString &table, const QString &column) const
{
    const auto it = m_tables.find(table.toLower());
    // A table that is not registered answers false, the same as a harmless column, so decide has
    // to ask servesTable first.
    return it != m_tables.end() && it->second.contains(column.toLower());
}

// The policy is kept by reference and has to outlive the guard. The time budget starts here, so
// preparing the statement counts against it too.
SqlGuard::SqlGuard(SqliteConnection &connection, const SqlGuardPolicy &policy)
    : m_db(connection.handle())
    , m_policy(policy)
    , m_deadlineMsecs(Clock::instance().nowMsecsSinceEpoch() + policy.timeBudgetMsecs)
{
    // This read of the schema tables would itself be denied once the authorizer is in place, so it
    // has to come first.
    const StatementCache::Lease names = connection.prepareCached(
        QStringLiteral("SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') UNION "
                       "SELECT name FROM sqlite_temp_schema WHERE type IN ('table', 'view')"));
    while (names->step())
        m_storedTables.insert(
            QString::fromStdString(names->column(0).get<std::string>()).toLower());
    // Both callbacks get the address of this object, which is why the guard cannot be copied and
    // the destructor has to take them off again.
    sqlite3_set_authorizer(m_db, &SqlGuard::authorize, this);
    sqlite3_progress_handler(m_db, s_progressPeriod, &SqlGuard::progress, this);
}

SqlGuard::~SqlGuard()
{
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
}

int SqlGuard::progress(void *self)
{
    auto *guard = static_cast<SqlGuard *>(self);
    // Steps are counted in whole periods over the guard's life. With the default budget of
    // 1000000000 the 1000000th call still passes, since it only equals the budget, and the next
    // one stops the statement; a budget of 2500 stops at the third call, at 3000.
    if (++guard->m_progressCalls * s_progressPeriod > guard->m_policy.stepBudget) {
        guard->m_exceeded = true;
        // A result other than 0 makes SQLite interrupt the statement, so its step throws a
        // PosError; the flag set before tells that apart from other errors.
        return 1;
    }
    if (Clock::instance().nowMsecsSinceEpoch() > guard->m_deadlineMsecs) {
        guard->m_timedOut = true;
        return 1;
    }
    return 0;
}

void SqlGuard::checkConditionText(const QString &condition)
{
    // The search does not parse the text, so a marker inside a string literal, as in name =
    // 'a--b', is refused as well.
    if (condition.contains(QLatin1String("--")) || condition.contains(QLatin1String("/*")))
        throw SqlRefusedError(QStringLiteral("the condition holds a comment marker"));
}

int SqlGuard::authorize(void *self, int action, const char *a, const char *b, const char *database,
                        const char *)
{
    return static_cast<SqlGuard *>(self)->decide(action, a, b, database);
}

// Works as an allow list: what no case lets through falls to the end and is denied. Each denial
// stores its reason in m_refusal before it returns, because SQLite's own error does not carry it
// and prepareGuarded reads it from there.
int SqlGuard::decide(int action, const char *a, const char *b, const char *database)
{
    const QString first = text(a);
    const QString second = text(b);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (second.compare(QLatin1String("load_extension"), Qt::CaseInsensitive) != 0)
            return SQLITE_OK;
        break;
    case SQLITE_READ: {
        // A read without a column (count(*)) names no database. Its table
        // may be one the statement makes itself (a CTE, a sub-select), which
        // is no stored table and no built-in one.
        const QString schema = text(database);
        // For a count(*) on a CTE named t, schema and column are empty and t is not stored, so it
        // passes. A stored table that is not registered goes on to the servesTable test and is
        // denied. The two prefixes are tested because built-in tables such as sqlite_schema are
        // not listed among the stored names.
        const QString lower = first.toLower();
        if (schema.isEmpty() && second.isEmpty() && !m_storedTables.contains(lower) &&
            !lower.startsWith(QLatin1String("sqlite_")) &&
            !lower.startsWith(QLatin1String("pragma_")))
            return SQLITE_OK;
        // An attached or temporary database never holds a served table.
        const bool mainDatabase = schema.isEmpty() || schema == QLatin1String("main");
        // The schema is tested along with the name, since a temporary table could bear the name of
        // a served one.
        if (!mainDatabase || !m_policy.servesTable(first)) {
            m_refusal = QStringLiteral("it reads the table %1, which is not served").arg(first);
            return SQLITE_DENY;
        }
        // An empty column name is a table read without a column, as count(*).
        if (!m_policy.isSecretColumn(first, second))
            return SQLITE_OK;
        m_refusal = QStringLiteral("it reads the secret column %1.%2").arg(first, second);
        return SQLITE_DENY;
    }
    default:
        break;
    }
    m_refusal = describeDenied(action, first, second);
    return SQLITE_DENY;
}

SqlTimeBudget::SqlTimeBudget(SqliteConnection &connection, qint64 budgetMsecs)
    : m_db(connection.handle())
    , m_deadlineMsecs(Clock::instance().nowMsecsSinceEpoch() + budgetMsecs)
{
    // A connection has one progress handler at a time, so this replaces the one of a living
    // SqlGuard, and whichever of the two goes first removes it for both. They are not to overlap
    // on one connection.
    sqlite3_progress_handler(m_db, s_progressPeriod, &SqlTimeBudget::progress, this);
}

SqlTimeBudget::~SqlTimeBudget()
{
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int SqlTimeBudget::progress(void *self)
{
    auto *budget = static_cast<SqlTimeBudget *>(self);
    // The deadline itself is still within the budget; only a later time stops the statement.
    if (Clock::instance().nowMsecsSinceEpoch() <= budget->m_deadlineMsecs)
        return 0;
    budget->m_timedOut = true;
    return 1;
}

SqlRefusedError SqlTimeBudget::refusal(qint64 budgetMsecs)
{
    return SqlRefusedError(
        QStringLiteral("it runs longer than a statement of another terminal may (%1 ms)")
            .arg(budgetMsecs));
}

namespace GuardedSql {

QList<Json> rows(SqliteConnection &connection, const SqlGuardPolicy &policy, const QString &sql,
                 const QList<Json> &values)
{
    // Declared before the statement, so it is destroyed after it: the authorizer and the limits
    // hold for every step and until the statement is finalized.
    const SqlGuard guard(connection, policy);
    SqliteStatement statement =
        connection.prepareGuarded(sql, guard, SqliteConnection::GuardedTail::oneSemicolon);
    statement.bindAll(values);
    QList<Json> result;
    try {
        while (statement.step())
            result.append(statement.row());
    } catch (const PosError &) {
        // Time is asked first because exceededBudget is true for both limits and would hide which
        // one was hit. An error with neither flag set is a real database error and passes on
        // unchanged.
        if (guard.exceededTime())
            throw SqlTimeBudget::refusal(policy.timeBudgetMsecs);
        if (guard.exceededBudget())
            throw SqlRefusedError(
                QStringLiteral("it runs longer than a statement of another terminal may"));
        throw;
    }
    return result;
}

void checkCondition(SqliteConnection &connection, const SqlGuardPolicy &policy,
                    const QString &table, const QString &condition)
{
    // A condition such as "a = 1 --" would prepare well here, where nothing follows it, so the
    // prepare below cannot catch it.
    SqlGuard::checkConditionText(condition);
    if (condition.trimmed().isEmpty())
        throw SqlRefusedError(QStringLiteral("the condition is empty"));
    const SqlGuard guard(connection, policy);
    // The condition stands last and without added parentheses, so "1) OR (1" is a syntax error
    // here instead of regrouping a later statement, and "a = 1; DELETE FROM t" is refused for its
    // semicolon. The prepared statement is dropped at once.
    connection.prepareGuarded(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") +
                                  condition,
                              guard, SqliteConnection::GuardedTail::nothing);
}

} // namespace GuardedSql
