#include "generic_pull.h"

#include "common/clock.h"
#include "config/infrastructure_options.h"
#include "data/business/bill_latest_search.h"
#include "data/common/latest_search.h"
#include "startup/infra_global.h"

#include <QCoreApplication>
#include <QException>

#include <set>
#include <string>

namespace GenericPull {

Json latestSearchForm(const DbVersion &version, std::optional<qint64> pageIndex,
                      std::optional<qint64> pageSize)
{
    LatestSearch search;
    if (version.lastEditAt && !version.lastEditAt->isEmpty())
        search.fromUpdateAt = version.lastEditAt;
    search.pageIndex = pageIndex;
    search.pageSize = pageSize;
    return search.toJson();
}

int basicBatchRule(int remaining)
{
    if (remaining > 10)
        return 10;
    if (remaining <= 2)
        return 1;
    return remaining;
}

int documentBatchRule(int remaining)
{
    if (remaining > 5)
        return 5;
    if (remaining <= 2)
        return 1;
    return remaining;
}

QString documentCutOffDate()
{
    const int days = infraOptions().parameterSettings.getSyncDaysOfDataToPos();
    const QDate day = Clock::instance().nowUtc().addSecs(-qint64(days) * 24 * 3600).date();
    // The date as written, never shifted by a zone that skips midnight.
    return day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
}

Json billLatestSearchForm(const DbVersion &version, std::optional<qint64> pageIndex,
                          std::optional<qint64> pageSize)
{
    BillLatestSearch search;
    if (version.lastEditAt && !version.lastEditAt->isEmpty())
        search.fromUpdateAt = version.lastEditAt;
    search.fromBillDate = documentCutOffDate();
    search.pageIndex = pageIndex;
    search.pageSize = pageSize;
    return search.toJson();
}

QString skippedSummary(int skipped, const QString &firstFailure)
{
    if (skipped == 0)
        return QString();
    return QStringLiteral("skipped %1 records: %2").arg(skipped).arg(firstFailure);
}

bool isRegistered(const DbDataProvider &db, const QString &tableName)
{
    for (const TableDefine &define : db.defines()) {
        if (define.tableName == tableName)
            return true;
    }
    logE(QStringLiteral("table not intialized.table name:") + tableName);
    return false;
}

namespace Detail {

bool NextTurn::await_ready() const noexcept
{
    // Without an application there is no loop to come back from.
    return QCoreApplication::instance() == nullptr;
}

void NextTurn::await_suspend(std::coroutine_handle<> handle) const
{
    // Events posted while the loop hands out posted events wait for its next
    // turn, behind the timers and sockets that are ready by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace Detail

namespace {

// One table's part of a batch; the caller holds the transaction.
int writeInto(SqliteConnection &connection, const TableDefine &define, const QList<Json> &rows,
              const WriteRule &rule)
{
    const QString table = define.tableName;
    // One bound JSON array however many keys: no bound-variable limit.
    const auto inList = [](const QString &column) {
        return column + QStringLiteral(" IN (SELECT value FROM json_each(?))");
    };
    if (!rule.deleteBy.isEmpty() && !rule.deleteKeys.empty())
        DbOperations::deleteRows(connection, table, inList(rule.deleteBy),
                                 {Json(PosJson::dump(rule.deleteKeys))});
    std::set<Json> held;
    const QString idColumn = rule.keepStatuses.isEmpty() ? QString() : define.getColumnId();
    const std::string idKey = idColumn.toStdString();
    if (!idColumn.isEmpty()) {
        Json ids = Json::array();
        for (const Json &row : rows) {
            if (row.contains(idKey) && !row.at(idKey).is_null())
                ids.push_back(row.at(idKey));
        }
        Json statuses = Json::array();
        for (const int status : rule.keepStatuses)
            statuses.push_back(status);
        DbOperations::forEachRow(
            connection,
            QStringLiteral("SELECT %1 FROM %2 WHERE syncStatus IN (SELECT value FROM "
                           "json_each(?)) AND ")
                    .arg(idColumn, table) +
                inList(idColumn),
            {Json(PosJson::dump(statuses)), Json(PosJson::dump(ids))}, [&](Json &&row) {
                if (row.contains(idKey))
                    held.insert(row.at(idKey));
                return true;
            });
    }
    DbOperations::BatchInserter inserter(connection, table);
    int written = 0;
    for (const Json &row : rows) {
        if (!held.empty() && row.contains(idKey) && held.contains(row.at(idKey))) {
            // The local change goes up first and comes back with a later pull.
            logI(QStringLiteral("%1: the local row %2 waits for upload and is kept")
                     .arg(table, PosJson::dump(row.at(idKey))));
            continue;
        }
        written += inserter.insert(row) ? 1 : 0;
    }
    return written;
}

// Waits only while the pool is still making them. A record that could not
// be made into its row fails the batch with its own failure.
QList<Json> takeRows(QFuture<QList<Json>> &rows)
{
    try {
        return rows.takeResult();
    } catch (const QUnhandledException &e) {
        if (e.exception())
            std::rethrow_exception(e.exception());
        throw;
    }
}

} // namespace

QCoro::Task<int> writeBatches(DbDataProvider &db, std::vector<TableRows> tables)
{
    std::erase_if(tables, [](const TableRows &table) {
        return table.count == 0 && table.rule.deleteKeys.empty();
    });
    if (tables.empty())
        co_return 0;
    auto task = db.runInTransaction<int>(
        [tables = std::move(tables)](SqliteConnection &connection) mutable {
            int written = 0;
            for (TableRows &table : tables) {
                const QList<Json> rows = table.count > 0 ? takeRows(table.rows) : QList<Json>();
                written += writeInto(connection, table.define, rows, table.rule);
            }
            return written;
        });
    co_return co_await task;
}

} // namespace GenericPull
