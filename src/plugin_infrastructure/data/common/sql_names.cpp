#include "sql_names.h"

#include "common/pos_error.h"

#include <QRegularExpression>

namespace SqlNames {

QString requireColumn(const TableDefine &define, const QString &name)
{
    if (const TableColumnDefine *column = define.findColumnIgnoreCase(name.trimmed()))
        return column->columnId;
    throw PosError(
        QStringLiteral("\"%1\" is not a column of table %2").arg(name, define.tableName));
}

QString requireOrderBy(const TableDefine &define, const QString &orderBy)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList terms = orderBy.split(QLatin1Char(','));
    for (const QString &term : terms) {
        const QStringList words = term.trimmed().split(blanks, Qt::SkipEmptyParts);
        const bool directionOk =
            words.size() == 1 ||
            (words.size() == 2 &&
             (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
              words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0));
        if (words.isEmpty() || !directionOk || !define.findColumnIgnoreCase(words[0]))
            throw PosError(QStringLiteral("order \"%1\" is not a list of columns of table %2")
                               .arg(orderBy, define.tableName));
    }
    return orderBy;
}

QString requireOperator(const QString &operatorText)
{
    static const QStringList allowed{QStringLiteral("="),  QStringLiteral("<>"),
                                     QStringLiteral("!="), QStringLiteral("<"),
                                     QStringLiteral("<="), QStringLiteral(">"),
                                     QStringLiteral(">="), QStringLiteral("LIKE"),
                                     QStringLiteral("IN"), QStringLiteral("BETWEEN")};
    const QString trimmed = operatorText.trimmed();
    if (!allowed.contains(trimmed.toUpper()))
        throw PosError(QStringLiteral("\"%1\" is not a comparison operator").arg(operatorText));
    return trimmed;
}

} // namespace SqlNames
