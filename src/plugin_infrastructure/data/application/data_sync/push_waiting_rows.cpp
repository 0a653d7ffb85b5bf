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

QCoro::Task<qint64> count(DbDataProvider &db)
{
    auto listTables =
        db.rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    const QList<Json> stored = co_await listTables;
    QSet<QString> present;
    for (const Json &row : stored)
        present.insert(QString::fromStdString(row.value("name", std::string())).toLower());

    QStringList terms;
    SqlArgs args;
    for (const QString &table : markedTables(db.defines())) {
        if (!present.contains(table.toLower()))
            continue;
        terms.append(QStringLiteral("(SELECT count(*) FROM %1 WHERE %2 = ?)")
                         .arg(table, TableUpgrade::s_syncStatusColumn));
        args.append(Json(1));
    }
    if (terms.isEmpty())
        co_return 0;
    auto read = db.rawQuery(QStringLiteral("SELECT ") + terms.join(QStringLiteral(" + ")) +
                                QStringLiteral(" AS n"),
                            std::move(args));
    const QList<Json> rows = co_await read;
    co_return rows.isEmpty() ? 0 : rows.first().value("n", qint64(0));
}

} // namespace PushWaitingRows
