#include "table_define.h"

#include "common/pos_error.h"

QString queryTypesText(QueryTypes type)
{
    switch (type) {
    case QueryTypes::exact:
        return QStringLiteral("QueryTypes.exact");
    case QueryTypes::exactOrEmpty:
        return QStringLiteral("QueryTypes.exactOrEmpty");
    case QueryTypes::like:
        return QStringLiteral("QueryTypes.like");
    case QueryTypes::likeLeft:
        return QStringLiteral("QueryTypes.likeLeft");
    case QueryTypes::likeRight:
        return QStringLiteral("QueryTypes.likeRight");
    }
    return QStringLiteral("QueryTypes.exact");
}

QString TableDefine::generateCreateSql() const
{
    const TableColumnDefine *id = nullptr;
    const TableColumnDefine *parent = nullptr;
    for (const auto &column : columns) {
        if (!id && column.isId)
            id = &column;
        if (!parent && column.isParentId)
            parent = &column;
    }
    QString keyClause;
    if (id && parent)
        keyClause = QStringLiteral("primary key (%1, %2) ").arg(id->columnId, parent->columnId);
    else if (id || parent)
        keyClause = QStringLiteral("primary key (%1) ").arg((id ? id : parent)->columnId);

    QString body;
    for (const auto &column : columns) {
        body += column.columnId + QLatin1Char(' ') + column.columnType +
                ((column.isId || column.isParentId) ? QStringLiteral(" not null ")
                                                    : QStringLiteral(" null ")) +
                QLatin1Char(',');
    }
    if (keyClause.isEmpty())
        body.chop(1);
    else
        body += QLatin1Char(' ') + keyClause;

    const QString twelve(12, QLatin1Char(' '));
    return twelve + QStringLiteral("create table if not exists ") + tableName +
           QStringLiteral(" ( \n") + twelve + body + QLatin1Char('\n') +
           QString(14, QLatin1Char(' ')) + QStringLiteral(")\n") + QString(10, QLatin1Char(' '));
}

QString TableDefine::getColumnId() const
{
    for (const auto &column : columns) {
        if (column.isId)
            return column.columnId;
    }
    throw PosError(QStringLiteral("table %1 has no identifier column").arg(tableName));
}

std::optional<QString> TableDefine::getColumnParanetId() const
{
    for (const auto &column : columns) {
        if (column.isParentId)
            return column.columnId;
    }
    return std::nullopt;
}

const TableColumnDefine *TableDefine::findColumn(const QString &columnId) const
{
    for (const auto &column : columns) {
        if (column.columnId == columnId)
            return &column;
    }
    return nullptr;
}

const TableColumnDefine *TableDefine::findColumnIgnoreCase(const QString &columnId) const
{
    for (const auto &column : columns) {
        if (column.columnId.compare(columnId, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}
