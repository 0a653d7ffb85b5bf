#pragma once

#include <QString>
#include <QStringList>

// An SQL condition fragment with its values, bound at the fragment's place
// among the statement's arguments.
struct CodesCondition {
    QString sql;
    QStringList args;
};

// " and A.materialSortCode in (?,?)" with the codes as values; nothing at all
// for no codes. `column` comes from the code's own table definitions.
CodesCondition getCodesValue(const QStringList &codes, const QString &column, bool notIn = false,
                             bool withAnd = true);
