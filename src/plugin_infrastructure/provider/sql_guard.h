#pragma once

#include "common/json.h"
#include "common/pos_error.h"
#include "data/common/table_define.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
class SqliteConnection;

// A statement or condition text from another terminal that the guard
// refused; the message names what was refused.
class SqlRefusedError : public PosError {
public:
    explicit SqlRefusedError(const QString &reason);
};

// What text from outside may touch: the registered tables of the main
// database, except their secret columns. Names compare without case, as
// SQLite matches them.
class SqlGuardPolicy {
public:
    // Virtual machine steps a guarded statement may take before it is
    // stopped: enough for full scans of the largest tables, while a runaway
    // recursive CTE cannot hold the one database thread for good.
    static constexpr qint64 s_defaultStepBudget = 1000000000;
    // Time a guarded statement may run, on the process clock: the terminal
    // that sent a slow one has its refusal within two seconds.
    static constexpr qint64 s_defaultTimeBudgetMsecs = 1500;

    SqlGuardPolicy() = default;
    // Every column whose name is one of secretColumns is denied in every table.
    SqlGuardPolicy(const std::vector<TableDefine> &defines, const QStringList &secretColumns);

    bool servesTable(const QString &table) const;
    bool isSecretColumn(const QString &table, const QString &column) const;

    qint64 stepBudget = s_defaultStepBudget;
    qint64 timeBudgetMsecs = s_defaultTimeBudgetMsecs;

private:
    // lower-case table name → its lower-case secret columns
    std::unordered_map<QString, QSet<QString>> m_tables;
};

// Installs an authorizer on the connection for the guard's lifetime. It
// allows only SELECT, reads of the policy's tables and columns, functions
// other than load_extension and recursive CTEs; every other action fails the
// prepare. It stays installed while the statement steps, so a re-prepare
// after a schema change is checked too; a progress handler stops the
// statement once it exceeds the policy's step budget or, counted from the
// guard's making, its time budget.
class SqlGuard {
public:
    SqlGuard(SqliteConnection &connection, const SqlGuardPolicy &policy);
    ~SqlGuard();
    SqlGuard(const SqlGuard &) = delete;
    SqlGuard &operator=(const SqlGuard &) = delete;

    // Why the last prepare was denied, or nothing.
    const std::optional<QString> &refusal() const { return m_refusal; }
    bool exceededBudget() const { return m_exceeded || m_timedOut; }
    bool exceededTime() const { return m_timedOut; }

    // A condition may hold no comment marker: the text that the provider
    // appends after a condition must not be cut off.
    static void checkConditionText(const QString &condition);

private:
    static int authorize(void *self, int action, const char *a, const char *b, const char *database,
                         const char *trigger);
    int decide(int action, const char *a, const char *b, const char *database);
    static int progress(void *self);

    sqlite3 *m_db;
    const SqlGuardPolicy &m_policy;
    // Lower-case names of the tables and views the file holds, read before
    // the authorizer is installed.
    QSet<QString> m_storedTables;
    std::optional<QString> m_refusal;
    qint64 m_progressCalls = 0;
    qint64 m_deadlineMsecs = 0;
    bool m_exceeded = false;
    bool m_timedOut = false;
};

// While it lives, every statement stepped on the connection is stopped once
// the process clock passes the budget, counted from its making: the node's
// own statements built with a condition from another terminal run under it.
// Removes its progress handler when it goes, so later jobs run unbudgeted.
class SqlTimeBudget {
public:
    SqlTimeBudget(SqliteConnection &connection, qint64 budgetMsecs);
    ~SqlTimeBudget();
    SqlTimeBudget(const SqlTimeBudget &) = delete;
    SqlTimeBudget &operator=(const SqlTimeBudget &) = delete;

    bool exceeded() const { return m_timedOut; }
    // What a statement of another terminal stopped for its time answers.
    static SqlRefusedError refusal(qint64 budgetMsecs);

private:
    static int progress(void *self);

    sqlite3 *m_db;
    qint64 m_deadlineMsecs;
    bool m_timedOut = false;
};

// The guarded path of the local provider, run on its worker. Nothing here
// reads from or adds to the statement cache.
namespace GuardedSql {

// Prepares the statement under the guard, checks it, binds values and steps
// it, all in one go; answers the rows keyed by column name.
QList<Json> rows(SqliteConnection &connection, const SqlGuardPolicy &policy, const QString &sql,
                 const QList<Json> &values);

// Prepares "SELECT 1 FROM <table> WHERE <condition>" under the guard and
// runs nothing; the caller then builds its own statement with the condition.
void checkCondition(SqliteConnection &connection, const SqlGuardPolicy &policy,
                    const QString &table, const QString &condition);

} // namespace GuardedSql
