#pragma once

#include "common/json.h"
#include "data/common/table_define.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// SQL text with its bound values in placeholder order.
struct SqlStatement {
    QString sql;
    QList<Json> args;
    // The text is the code's own alone (no condition from outside), so its
    // prepared statement may be kept for the next use.
    bool reuse = false;
};

// The parts of one read. Column names and the order are checked against the
// table's definition; the condition is the calling code's text with "?"
// placeholders (it may end with its own ORDER BY).
struct SelectParts {
    // Empty selects *.
    QStringList columns = {};
    // Absent: no WHERE. Present but blank: an error, never " WHERE " alone.
    std::optional<QString> condition = {};
    QList<Json> conditionArgs = {};
    std::optional<QString> orderBy = {};
    // Bound as LIMIT ? OFFSET ?; an offset alone is bound after LIMIT -1.
    std::optional<qint64> limit = {};
    std::optional<qint64> offset = {};
};

namespace SqlStatementBuilder {

// SELECT <columns|*> FROM <table> [WHERE <condition>] [ORDER BY <order>] [LIMIT ? [OFFSET ?]]
SqlStatement select(const TableDefine &define, const SelectParts &parts);

// The parts of a read of the rows whose `column` is one of `values`, bound in
// order; no values match nothing. `column` comes from a table definition.
SelectParts inValues(const QString &column, const QStringList &values);

// Joins conditions with " AND ", skipping blank ones; nothing when none is left.
std::optional<QString> joinConditions(const QStringList &conditions);

// Follows every LIKE whose pattern is built from likeEscaped text.
inline constexpr QLatin1String likeEscapeClause{" ESCAPE '\\'"};

// Outside text for a LIKE pattern: a backslash, "%" and "_" each get a
// backslash in front, so that the pattern, with likeEscapeClause after it,
// matches them literally.
QString likeEscaped(const QString &text);

// One code among the codes of a text column that holds each followed by ";"
// ("A;B;"): the whole text, the first, the last or an inner one, so "1" does
// not match "11;". The condition on `column` with its four bound values.
SqlStatement delimitedCodeMatch(const QString &column, const QString &code);

} // namespace SqlStatementBuilder
