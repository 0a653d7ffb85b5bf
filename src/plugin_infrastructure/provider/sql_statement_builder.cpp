/*
 * Puts together SQL text and the values for its placeholders, without touching a database. The
 * helpers make conditions, either as SelectParts or as text with values, and select turns the
 * parts into a whole statement. Values travel as bound arguments in the order of their "?", so
 * text and argument list have to grow in step.
 */
#include "sql_statement_builder.h"

#include "common/pos_error.h"
#include "data/common/sql_names.h"

namespace SqlStatementBuilder {

SqlStatement select(const TableDefine &define, const SelectParts &parts)
{
    SqlStatement statement;
    QStringList columns;
    for (const QString &column : parts.columns)
        columns.append(SqlNames::requireColumn(define, column));

    statement.sql = QStringLiteral("SELECT ") +
                    (columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", "))) +
                    QStringLiteral(" FROM ") + define.tableName;
    if (parts.condition) {
        if (parts.condition->trimmed().isEmpty())
            throw PosError(
                QStringLiteral("the condition of a read of %1 is empty").arg(define.tableName));
        statement.sql += QStringLiteral(" WHERE ") + *parts.condition;
        statement.args = parts.conditionArgs;
    } else if (!parts.conditionArgs.isEmpty()) {
        throw PosError(QStringLiteral("arguments given for a read of %1 without condition")
                           .arg(define.tableName));
    }
    // A condition that ends with its own ORDER BY leaves no room for orderBy: both together would
    // give the clause twice.
    if (parts.orderBy && !parts.orderBy->trimmed().isEmpty())
        statement.sql +=
            QStringLiteral(" ORDER BY ") + SqlNames::requireOrderBy(define, *parts.orderBy);
    if (parts.limit) {
        statement.sql += QStringLiteral(" LIMIT ?");
        // Appended after the condition's arguments and before the offset, as the placeholders
        // stand in the text.
        statement.args.append(Json(*parts.limit));
    } else if (parts.offset) {
        // SQLite takes OFFSET only after a LIMIT, and a negative limit means no limit.
        statement.sql += QStringLiteral(" LIMIT -1");
    }
    if (parts.offset) {
        statement.sql += QStringLiteral(" OFFSET ?");
        statement.args.append(Json(*parts.offset));
    }
    return statement;
}

SelectParts inValues(const QString &column, const QStringList &values)
{
    QStringList marks;
    // Two values give "column IN (?, ?)"; none give "column IN ()", which SQLite accepts and which
    // is true for no row.
    marks.fill(QStringLiteral("?"), values.size());
    SelectParts parts;
    parts.condition = column + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')';
    for (const QString &value : values)
        parts.conditionArgs.append(Json(value));
    return parts;
}

std::optional<QString> joinConditions(const QStringList &conditions)
{
    QStringList kept;
    for (const QString &condition : conditions) {
        if (!condition.trimmed().isEmpty())
            kept.append(condition);
    }
    if (kept.isEmpty())
        return std::nullopt;
    // Conditions are joined as they stand, so one with an outer OR has to come in parentheses: "a
    // OR b" joined with "c" would read as a OR (b AND c).
    return kept.join(QStringLiteral(" AND "));
}

QString likeEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // "5%_" becomes "5\%\_". The backslash is escaped too, or one in the text would take the
        // character after it as its own.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped;
}

SqlStatement delimitedCodeMatch(const QString &column, const QString &code)
{
    const QString like = column + QStringLiteral(" LIKE ?") + likeEscapeClause;
    const QString escaped = likeEscaped(code);
    // For code "1" the values are "1", "1;%", "%;1" and "%;1;%". In "A;B;" the second finds A and
    // the fourth finds B, its last "%" matching nothing. The outer parentheses keep the ORs
    // together when the condition is joined with others by AND.
    return SqlStatement{QStringLiteral("(%1 = ? OR %2 OR %2 OR %2)").arg(column, like),
                        {Json(code), Json(escaped + QStringLiteral(";%")),
                         Json(QStringLiteral("%;") + escaped),
                         Json(QStringLiteral("%;") + escaped + QStringLiteral(";%"))}};
}

} // namespace SqlStatementBuilder
