/*
 * Runs a list of table pulls one after the other, giving each its stored watermark and reporting
 * progress after each table. For an initial UI sync it first asks for record counts to estimate
 * the pages of the large tables, and skips tables that already have a watermark. The list of
 * versions is the shared thread: it is read from the database, given page counts, completed with
 * fresh rows for unknown tables, and then read for each handler. The progress step and start time
 * must be set before the first report.
 */
#include "pull_data_executor.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "data/application/data_sync/explore_sync_data_service.h"
#include "data/basic/customer_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_order_local.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/material_info_brief.h"
#include "provider/db_data_provider.h"
#include "utils/time/time_text.h"

#include <algorithm>

namespace {

// Built at first use: while the statics of the files start, a record's field
// table may not be built yet.
const QStringList &largeTables()
{
    static const QStringList s_tables{MaterialInfoBrief::tableName(),
                                      EncodingRelationBrief::tableName(),
                                      CustomerBrief::tableName()};
    return s_tables;
}

} // namespace

// Finds the row of a table or appends a new one without a watermark, which marks the table as
// never pulled. The reference points into the list, so a later call that appends may invalidate
// it; copy the row if it has to live longer.
DbVersion &SyncVersions::forTable(QList<DbVersion> &versions, const QString &tableName)
{
    for (DbVersion &version : versions)
        if (version.id.value_or(QString()) == tableName)
            return version;
    DbVersion fresh;
    fresh.id = tableName;
    fresh.version = 1.0;
    versions.append(std::move(fresh));
    return versions.last();
}

PullDataExecutor::PullDataExecutor(bool forInitialUISync, SyncProgress updateProcess)
    : m_db(DbDataProvider::instance())
    , m_forInitialUISync(forInitialUISync)
    , m_updateProcess(std::move(updateProcess))
{
}

// Keeps the tables that have a page size, each once, and the first entry of a name wins. Entries
// A/1000, B/0 and A/500 give only A/1000. The sizes kept are above zero, which applyCounts relies
// on when it divides.
QList<PullDataExecutor::PagedTable>
PullDataExecutor::pagedTables(const QList<SyncDataDefine> &defines)
{
    QList<PagedTable> tables;
    for (const SyncDataDefine &define : defines) {
        const bool listed = std::any_of(tables.cbegin(), tables.cend(), [&](const PagedTable &t) {
            return t.tableName == define.tableName;
        });
        if (define.pageSize > 0 && !listed)
            tables.append({define.tableName, define.pageSize});
    }
    return tables;
}

void PullDataExecutor::applyCounts(QList<DbVersion> &versions,
                                   const QList<DataExploreBrief> &counts,
                                   const QList<PagedTable> &paged)
{
    for (const PagedTable &table : paged) {
        const QString &name = table.tableName;
        qint64 items = 0;
        for (const DataExploreBrief &count : counts)
            if (count.tableName.value_or(QString()) == name)
                items = count.itemCnt.value_or(0);
        // Without a positive count the row keeps the page count it already has.
        if (items <= 0)
            continue;
        for (DbVersion &version : versions)
            if (version.id.value_or(QString()) == name)
                version.pageCount = int(items / table.pageSize + 1);
    }
}

QCoro::Task<QList<DbVersion>> PullDataExecutor::_listDbVersions(QList<SyncDataDefine> defines)
{
    auto read = m_db.queryListAsync<DbVersion>();
    QList<DbVersion> versions = co_await read;
    // Becomes the oldest watermark among the large tables, so that the counts cover what the table
    // furthest behind still needs. Marks of 3, 1 and 2 May leave 1 May.
    std::optional<QString> reference;
    bool complete = true;
    int found = 0;
    for (const DbVersion &version : versions) {
        if (!largeTables().contains(version.id.value_or(QString())))
            continue;
        ++found;
        if (!version.lastEditAt) {
            complete = false;
            continue;
        }
        if (!reference) {
            reference = version.lastEditAt;
            continue;
        }
        // Both marks are read by the same rule, with UTC assumed where no zone is given, so they
        // compare as points in time and not as text.
        const auto a = TimeText::tryParse(*version.lastEditAt, TimeText::Zoneless::Utc);
        const auto b = TimeText::tryParse(*reference, TimeText::Zoneless::Utc);
        // An unreadable mark counts as the oldest: the counts are asked again.
        if (!a || (b && *a < *b))
            reference = version.lastEditAt;
    }
    // A large table whose row has no watermark needs everything, so a mark taken from the others
    // would make its count too low.
    if (found == 0 || !complete)
        reference.reset();

    ExploreSyncDataService explore;
    auto fetch = explore._fetchTableInfo(reference);
    QList<DataExploreBrief> counts = co_await fetch;
    const bool withBills =
        std::any_of(defines.cbegin(), defines.cend(), [](const SyncDataDefine &define) {
            return define.tableName.trimmed() == ArNeedBillLocal::tableName();
        });
    // Counts of bills and sales orders are dropped together when the bill table is not among the
    // requested ones. An empty list of defines drops nothing.
    if (!defines.isEmpty() && !withBills) {
        counts.removeIf([](const DataExploreBrief &count) {
            const QString name = count.tableName.value_or(QString());
            return name == ArNeedBillLocal::tableName() || name == SalesOrderLocal::tableName();
        });
    }
    QStringList listed;
    for (const DataExploreBrief &count : counts)
        listed.append(count.tableName.value_or(QString()) + QLatin1Char(':') +
                      QString::number(count.itemCnt.value_or(0)) + QLatin1Char(':') +
                      QString::number(count.pagerCnt.value_or(0)));
    logD(QStringLiteral("dataExplores: ") + QString::number(counts.size()) + QLatin1Char(' ') +
         listed.join(QStringLiteral(", ")));
    applyCounts(versions, counts, pagedTables(defines));
    co_return versions;
}

void PullDataExecutor::_updateProcessAndTime(const QString &tableName, bool complete)
{
    reportSyncStep(m_updateProcess, m_progressStep, complete, tableName, m_startedAt);
}

QCoro::Task<ApiResponse<int>> PullDataExecutor::pullData(QList<SyncDataDefine> defines)
{
    // Nothing to pull, or a closed database, counts as success with zero records, and no progress
    // is reported.
    if (defines.isEmpty() || !m_db.isOpen())
        co_return ApiResponse<int>::success(0);
    try {
        QList<DbVersion> versions;
        if (m_forInitialUISync) {
            auto list = _listDbVersions(defines);
            versions = co_await list;
        } else {
            auto list = m_db.queryListAsync<DbVersion>();
            versions = co_await list;
        }
        qint64 pages = 0;
        // Also appends a row for each table that has none yet, so the sum covers every entry.
        for (const SyncDataDefine &define : defines)
            pages += SyncVersions::forTable(versions, define.tableName).pageCount;
        // With 4 pages in all a step is 0.25. The fallback of 1.0 avoids a division by zero.
        m_progressStep = pages > 0 ? 1.0 / double(pages) : 1.0;
        m_startedAt = Clock::instance().nowUtc();
        ApiResponse<int> result = ApiResponse<int>::success(0);
        int total = 0;
        for (const SyncDataDefine &define : defines) {
            // A copy: a handler may run while another row is appended.
            DbVersion version = SyncVersions::forTable(versions, define.tableName);
            const bool pulledBefore = version.lastEditAt && !version.lastEditAt->isEmpty();
            // An empty watermark counts as not pulled, so an emptied table is loaded again in an
            // initial sync. A skipped table still gets its progress report below.
            if (!(m_forInitialUISync && pulledBefore)) {
                auto handle = define.syncAction(std::move(version));
                result = co_await handle;
                total += result.data.value_or(0);
                // The first failure ends the run: later tables are not pulled and the closing
                // report is not sent. The answer keeps its error but carries the sum so far, so 10
                // and 5 records before a failure that brings none give 15.
                if (!result.isSuccess()) {
                    result.data = total;
                    co_return result;
                }
            }
            _updateProcessAndTime(define.tableName, false);
        }
        _updateProcessAndTime(QString(), true);
        // The result is still the last handler's answer, so its own count is replaced by the sum
        // over all tables.
        result.data = total;
        co_return result;
    } catch (const std::exception &e) {
        // An exception thrown in an awaited task surfaces at its co_await and ends up here, so the
        // caller gets a failed answer; the sum so far is not passed on.
        logE(QStringLiteral("pull data failed: ") + exceptionText(e));
        co_return ApiResponse<int>::failure(e);
    }
}
