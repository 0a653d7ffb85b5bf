/*
 * Turns a list of codes into an SQL in-list with one placeholder per code, so the codes travel as
 * bound values, never as text.
 */
#include "code_utils.h"

CodesCondition getCodesValue(const QStringList &codes, const QString &column, bool notIn,
                             bool withAnd)
{
    if (codes.isEmpty())
        return {};
    QStringList marks;
    marks.fill(QStringLiteral("?"), codes.size());
    QString sql = withAnd ? QStringLiteral(" and ") : QString();
    sql += column + (notIn ? QStringLiteral(" not in (") : QStringLiteral(" in (")) +
           marks.join(QLatin1Char(',')) + QLatin1Char(')');
    return {sql, codes};
}
