#include "push_waiting_rows.h"

#include "data/application/database/table_upgrade.h"
#include "provider/db_data_provider.h"

#include <QSet>

namespace PushWaitingRows {

QStringList markedTables(const std::vector<TableDefine> &defines)
{
    QStringList tables;
    for (const TableDefine &define : defines) {
        if (define.findColumnIgnoreCase(TableUpgrade::s_syncStatusColumn))
            tables.append(define.tableName);
    }
    return tables;
}

QCoro::Task<QList<std::pair<QString, qint64>>> countByTable(DbDataProvider &db)
{
    auto listTables =
        db.rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    const QList<Json> stored = co_await listTables;
    QSet<QString> present;
    for (const Json &row : stored)
        present.insert(QString::fromStdString(row.value("name", std::string())).toLower());

    QStringList tables;
    QStringList terms;
    SqlArgs args;
    for (const QString &table : markedTables(db.defines())) {
        if (!present.contains(table.toLower()))
            continue;
        terms.append(QStringLiteral("(SELECT count(*) FROM %1 WHERE %2 = ?) AS t%3")
                         .arg(table, TableUpgrade::s_syncStatusColumn)
                         .arg(tables.size()));
        args.append(Json(1));
        tables.append(table);
    }
    QList<std::pair<QString, qint64>> counts;
    if (terms.isEmpty())
        co_return counts;
    auto read =
        db.rawQuery(QStringLiteral("SELECT ") + terms.join(QStringLiteral(", ")), std::move(args));
    const QList<Json> rows = co_await read;
    if (rows.isEmpty())
        co_return counts;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const qint64 n = rows.first().value(QStringLiteral("t%1").arg(i).toStdString(), qint64(0));
        if (n > 0)
            counts.append({tables.at(i), n});
    }
    co_return counts;
}

QCoro::Task<qint64> count(DbDataProvider &db)
{
    auto byTable = countByTable(db);
    const QList<std::pair<QString, qint64>> counts = co_await byTable;
    qint64 sum = 0;
    for (const auto &[table, n] : counts)
        sum += n;
    co_return sum;
}

} // namespace PushWaitingRows
