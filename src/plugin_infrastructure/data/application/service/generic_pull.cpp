#include "generic_pull.h"

#include "common/clock.h"
#include "config/infrastructure_options.h"
#include "data/business/bill_latest_search.h"
#include "data/common/latest_search.h"
#include "startup/infra_global.h"

#include <set>
#include <string>
#include <unordered_set>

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

} // namespace

QList<Json> rowsOf(const TableDefine &define, QList<Json> jsonForms)
{
    std::unordered_set<std::string> columns;
    columns.reserve(define.columns.size());
    for (const auto &column : define.columns)
        columns.insert(column.columnId.toStdString());
    QList<Json> rows;
    rows.reserve(jsonForms.size());
    for (Json &form : jsonForms) {
        Json row = Json::object();
        if (form.is_object()) {
            // The form's keys are unique already: appended without a lookup.
            auto &fields = row.get_ref<Json::object_t &>();
            for (auto &field : form.get_ref<Json::object_t &>()) {
                if (columns.contains(field.first))
                    fields.emplace_back(field.first, std::move(field.second));
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}

QCoro::Task<int> writeBatch(DbDataProvider &db, TableDefine define, QList<Json> rows,
                            WriteRule rule)
{
    if (rows.isEmpty() && rule.deleteKeys.empty())
        co_return 0;
    auto task = db.runInTransaction<int>([define = std::move(define), rows = std::move(rows),
                                          rule = std::move(rule)](SqliteConnection &connection) {
        return writeInto(connection, define, rows, rule);
    });
    co_return co_await task;
}

QCoro::Task<int> writeBatches(DbDataProvider &db, std::vector<TableRows> tables)
{
    std::erase_if(tables, [](const TableRows &table) {
        return table.rows.isEmpty() && table.rule.deleteKeys.empty();
    });
    if (tables.empty())
        co_return 0;
    auto task =
        db.runInTransaction<int>([tables = std::move(tables)](SqliteConnection &connection) {
            int written = 0;
            for (const TableRows &table : tables)
                written += writeInto(connection, table.define, table.rows, table.rule);
            return written;
        });
    co_return co_await task;
}

} // namespace GenericPull
