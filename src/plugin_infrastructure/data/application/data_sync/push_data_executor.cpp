#include "push_data_executor.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "data/application/data_sync/pull_data_executor.h"
#include "provider/db_data_provider.h"

PushDataExecutor::PushDataExecutor(SyncProgress updateProcess)
    : m_db(DbDataProvider::instance())
    , m_updateProcess(std::move(updateProcess))
{
}

void PushDataExecutor::_updateProcessAndTime(const QString &tableName, bool complete)
{
    reportSyncStep(m_updateProcess, m_progressStep, complete, tableName, m_startedAt);
}

QCoro::Task<ApiResponse<int>> PushDataExecutor::pushData(QList<SyncDataDefine> defines)
{
    if (defines.isEmpty() || !m_db.isOpen())
        co_return ApiResponse<int>::success(0);
    QString tableName;
    try {
        auto read = m_db.queryListAsync<DbVersion>();
        QList<DbVersion> versions = co_await read;
        qint64 pages = 0;
        for (const SyncDataDefine &define : defines)
            pages += SyncVersions::forTable(versions, define.tableName).pageCount;
        m_progressStep = pages > 0 ? 1.0 / double(pages) : 1.0;
        m_startedAt = Clock::instance().nowUtc();
        ApiResponse<int> result = ApiResponse<int>::success(0);
        int total = 0;
        for (const SyncDataDefine &define : defines) {
            tableName = define.tableName;
            DbVersion version = SyncVersions::forTable(versions, define.tableName);
            auto handle = define.syncAction(std::move(version));
            result = co_await handle;
            total += result.data.value_or(0);
            if (!result.isSuccess()) {
                result.data = total;
                co_return result;
            }
            _updateProcessAndTime(define.tableName, false);
        }
        result.data = total;
        if (total != 0)
            _updateProcessAndTime(QStringLiteral("finished"), true);
        co_return result;
    } catch (const std::exception &e) {
        const QString text = exceptionText(e);
        logE(tableName.isEmpty() ? text : text + QStringLiteral(" tableName:") + tableName);
        co_return ApiResponse<int>::failure(text);
    }
}
