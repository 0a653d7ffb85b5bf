#pragma once

#include "common/api_response.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/application/data_sync/sync_business_data_service.h"
#include "data/application/data_sync/sync_progress.h"
#include "data/common/sync_data_define.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>

class AsyncMutex;
class DataSyncMonitorXService;

struct PullDefaultBasicDataOptions {
    // Set while the first screen waits for the initial data: runs whatever
    // the monitor says.
    std::optional<bool> forInitialUISync = std::nullopt;
    bool force = false;
    // Progress: the step and whether the run completed.
    SyncProgress updateProcess = {};
};

// Coordinates the pulls from and pushes to the cloud: which tables a run
// takes, whether the monitor admits it, and the monitor's view of pushes.
// Long-lived, one per process, on the event loop's thread; made after the
// monitor is registered.
class DataBaseSyncXService {
public:
    // The message of a run the monitor refused.
    static inline const QString s_skipped = QStringLiteral("skipped");
    // Between two attempts of pullDataUntilSuccessfulAsync.
    static constexpr qint64 s_retryMs = 5000;
    // At most one line per this long while the retries keep failing.
    static constexpr qint64 s_retryLogMs = 60000;

    DataBaseSyncXService();
    virtual ~DataBaseSyncXService();
    DataBaseSyncXService(const DataBaseSyncXService &) = delete;
    DataBaseSyncXService &operator=(const DataBaseSyncXService &) = delete;

    // Each list is the built-in one followed by the extra definitions.
    void setExtendPullDefines(QList<SyncDataDefine> extra);
    void setPullBasicProductDefines(QList<SyncDataDefine> extra);
    void setExtendPushDefines(QList<SyncDataDefine> extra);
    // The tables the default runs take besides the always-synced ones.
    void setDefaultAutoSyncTableData(QStringList pullTables, QStringList pushTables);

    // The data of every answer is the number of rows the run handled; no run
    // throws.

    [[nodiscard]] virtual QCoro::Task<ApiResponse<int>>
    pullDefaultBasicData(PullDefaultBasicDataOptions options = {});
    // The product tables not pulled yet (all of them after a rebuild).
    [[nodiscard]] virtual QCoro::Task<ApiResponse<int>>
    pullOnlyBasicProductData(SyncProgress updateProcess = {});
    // Success with 0 at once for an empty department code.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<int>> pullStartupData(QString deptCode);
    // Pulls the tables, then every 5 seconds until a pull succeeds. Returns
    // after the first attempt (or at once without an immediate one).
    [[nodiscard]] virtual QCoro::Task<> pullDataUntilSuccessfulAsync(QStringList tableNames,
                                                                     bool immediately = false);
    [[nodiscard]] virtual QCoro::Task<ApiResponse<int>> pushDefaultBusinessData(bool force = false);
    [[nodiscard]] virtual QCoro::Task<ApiResponse<int>> pushCustomData(QStringList tableNames);
    // Empties the product tables and their watermarks, so that the next
    // product pull loads them whole. A failure is logged and changes nothing.
    [[nodiscard]] virtual QCoro::Task<> clearProductDB();

    QList<SyncDataDefine> _listDefaultPullDataDefines();
    QList<SyncDataDefine> _listPullBaseProductDataDefines();
    QList<SyncDataDefine> _listDefaultPushDataDefines();
    QList<SyncDataDefine> _listPullDataDefines(const QStringList &tableNames);
    QList<SyncDataDefine> _listPushDataDefines(const QStringList &tableNames);

    // Retry loops still waiting for a success.
    int pendingRetries() const { return int(m_retries.size()); }
    // Timed attempts finished so far, over every retry loop.
    qint64 finishedRetryAttempts() const { return m_finishedRetryAttempts; }

private:
    struct Retry;

    DataSyncMonitorXService &monitor();
    [[nodiscard]] QCoro::Task<ApiResponse<int>> runPush(QList<SyncDataDefine> defines);
    [[nodiscard]] QCoro::Task<> completePush();
    void _updatePushProcess(double step, bool complete);
    // Every handler holds its table's lock while it runs.
    QList<SyncDataDefine> guarded(QList<SyncDataDefine> defines);
    AsyncMutex &pushGuard(const QString &tableName);
    void scheduleRetry(const std::shared_ptr<Retry> &retry);
    [[nodiscard]] QCoro::Task<> retryTick(std::shared_ptr<Retry> retry);

    std::shared_ptr<DataSyncMonitorXService> m_monitor;
    SyncBasicDataService m_basic;
    SyncBusinessDataService m_business;
    QList<SyncDataDefine> m_pullDefines;
    QList<SyncDataDefine> m_productPullDefines;
    QList<SyncDataDefine> m_pushDefines;
    QStringList m_autoSyncPullTables;
    QStringList m_autoSyncPushTables;
    std::map<QString, std::unique_ptr<AsyncMutex>> m_pushGuards;
    std::map<quint64, std::shared_ptr<Retry>> m_retries;
    quint64 m_nextRetryId = 1;
    qint64 m_finishedRetryAttempts = 0;
};
