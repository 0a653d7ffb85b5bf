#include "pull_data_executor.h"

#include "common/clock.h"
#include "data/application/data_sync/explore_sync_data_service.h"
#include "provider/db_data_provider.h"
#include "common/logging/log_util.h"
#include "utils/time/time_text.h"

#include <algorithm>

namespace {

const QStringList s_largeTables{QStringLiteral("gy_materialinfo"),
                                QStringLiteral("gy_encoding_relation"),
                                QStringLiteral("gy_customer")};

} // namespace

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

const QList<PullDataExecutor::PagedTable> &PullDataExecutor::pagedTables()
{
    // The channel table is sized by its own pull's page size.
    static const QList<PagedTable> tables{
        {"gy_materialinfo", 1000}, {"gy_encoding_relation", 2000},
        {"gy_customer", 1000},     {"xs_order", 300},
        {"ar_needbill", 300},      {"gy_dept_product_channel", 1000},
    };
    return tables;
}

void PullDataExecutor::applyCounts(QList<DbVersion> &versions,
                                   const QList<DataExploreBrief> &counts)
{
    for (const PagedTable &table : pagedTables()) {
        const QString name = QString::fromLatin1(table.tableName);
        qint64 items = 0;
        for (const DataExploreBrief &count : counts)
            if (count.tableName.value_or(QString()) == name)
                items = count.itemCnt.value_or(0);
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
    std::optional<QString> reference;
    bool complete = true;
    int found = 0;
    for (const DbVersion &version : versions) {
        if (!s_largeTables.contains(version.id.value_or(QString())))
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
        const auto a = TimeText::tryParse(*version.lastEditAt, TimeText::Zoneless::Utc);
        const auto b = TimeText::tryParse(*reference, TimeText::Zoneless::Utc);
        // An unreadable mark counts as the oldest: the counts are asked again.
        if (!a || (b && *a < *b))
            reference = version.lastEditAt;
    }
    if (found == 0 || !complete)
        reference.reset();

    ExploreSyncDataService explore;
    auto fetch = explore._fetchTableInfo(reference);
    QList<DataExploreBrief> counts = co_await fetch;
    const bool withBills =
        std::any_of(defines.cbegin(), defines.cend(), [](const SyncDataDefine &define) {
            return define.tableName.trimmed() == QStringLiteral("ar_needbill");
        });
    if (!defines.isEmpty() && !withBills) {
        counts.removeIf([](const DataExploreBrief &count) {
            const QString name = count.tableName.value_or(QString());
            return name == QStringLiteral("ar_needbill") || name == QStringLiteral("xs_order");
        });
    }
    QStringList listed;
    for (const DataExploreBrief &count : counts)
        listed.append(count.tableName.value_or(QString()) + QLatin1Char(':') +
                      QString::number(count.itemCnt.value_or(0)) + QLatin1Char(':') +
                      QString::number(count.pagerCnt.value_or(0)));
    logD(QStringLiteral("dataExplores: ") + QString::number(counts.size()) + QLatin1Char(' ') +
         listed.join(QStringLiteral(", ")));
    applyCounts(versions, counts);
    co_return versions;
}

void PullDataExecutor::_updateProcessAndTime(const QString &tableName, bool complete)
{
    reportSyncStep(m_updateProcess, m_progressStep, complete, tableName, m_startedAt);
}

QCoro::Task<ApiResponse<int>> PullDataExecutor::pullData(QList<SyncDataDefine> defines)
{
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
        for (const SyncDataDefine &define : defines)
            pages += SyncVersions::forTable(versions, define.tableName).pageCount;
        m_progressStep = pages > 0 ? 1.0 / double(pages) : 1.0;
        m_startedAt = Clock::instance().nowUtc();
        ApiResponse<int> result = ApiResponse<int>::success(0);
        int total = 0;
        for (const SyncDataDefine &define : defines) {
            // A copy: a handler may run while another row is appended.
            DbVersion version = SyncVersions::forTable(versions, define.tableName);
            const bool pulledBefore = version.lastEditAt && !version.lastEditAt->isEmpty();
            if (!(m_forInitialUISync && pulledBefore)) {
                auto handle = define.syncAction(std::move(version));
                result = co_await handle;
                total += result.data.value_or(0);
                if (!result.isSuccess()) {
                    result.data = total;
                    co_return result;
                }
            }
            _updateProcessAndTime(define.tableName, false);
        }
        _updateProcessAndTime(QString(), true);
        result.data = total;
        co_return result;
    } catch (const std::exception &e) {
        logE(QStringLiteral("pull data failed: ") + exceptionText(e));
        co_return ApiResponse<int>::failure(e);
    }
}
