/*
 * Chooses the tables for each cloud pull or push, asks the monitor whether a default run may
 * start, hands the definitions to an executor and reports success back to the monitor. Pushes all
 * go through runPush, which wraps each table's handler in that table's mutex and recounts the
 * waiting rows afterwards. Pulls that must eventually succeed live as Retry objects in m_retries,
 * each re-arming its own timer until an attempt works. The definition lists are filled with the
 * built-in ones on first use if nobody has set them.
 */
#include "data_base_sync_x_service.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/application/data_sync/pull_data_executor.h"
#include "data/application/data_sync/push_data_executor.h"
#include "data/application/data_sync/push_waiting_rows.h"
#include "data/basic/acc_information_brief.h"
#include "data/business/attendance_brief.h"
#include "provider/db_data_provider.h"
#include "schedule_task/async_mutex.h"
#include "startup/infra_global.h"

namespace {

bool sameTable(const QString &a, const QString &b)
{
    return a.trimmed() == b.trimmed();
}

bool named(const QStringList &names, const QString &tableName)
{
    for (const QString &name : names)
        if (sameTable(name, tableName))
            return true;
    return false;
}

// Keeps the definitions that are named or, if withAlwaysSynced is set, marked isDefault; with the
// flag off that mark counts for nothing. Order matters, as the later of two definitions wins:
// built-in A and B followed by an extra A, all selected, give B and then the extra A.
QList<SyncDataDefine> select(const QList<SyncDataDefine> &source, const QStringList &names,
                             bool withAlwaysSynced)
{
    QList<SyncDataDefine> selected;
    for (const SyncDataDefine &define : source) {
        if (!(withAlwaysSynced && define.isDefault.value_or(false)) &&
            !named(names, define.tableName))
            continue;
        // An application's own definition of a table takes the place of the
        // built-in one: a run never syncs one table twice.
        selected.removeIf([&define](const SyncDataDefine &earlier) {
            return earlier.tableName == define.tableName;
        });
        selected.append(define);
    }
    return selected;
}

// Takes action by value, so the coroutine frame owns the handler while it is suspended, even if
// the definition that held it is gone. The mutex is only referenced and has to outlive the run.
QCoro::Task<ApiResponse<int>>
runHeld(AsyncMutex &guard, std::function<QCoro::Task<ApiResponse<int>>(DbVersion)> action,
        DbVersion version)
{
    auto lock = guard.lock();
    // Held until the frame ends, which is after the action has finished or thrown.
    const AsyncMutex::Guard held = co_await lock;
    auto run = action(std::move(version));
    co_return co_await run;
}

} // namespace

// One pull that is repeated until it succeeds. m_retries owns it between attempts, the timer's
// callback refers to it weakly, and a running attempt holds a share of its own.
struct DataBaseSyncXService::Retry {
    quint64 id = 0;
    // Chosen once when the pull is requested; later changes to the pull lists do not reach it.
    QList<SyncDataDefine> defines;
    ClockTimer timer;
    // True while an attempt is in flight, so that ticks do not start a second one beside it.
    bool running = false;
    // Failed attempts not logged yet, and when the last line was written.
    qint64 unloggedFailures = 0;
    // Failed attempts in total, an immediate one included; reported in the line that announces
    // success.
    qint64 failures = 0;
    std::optional<QDateTime> loggedAt;
};

DataBaseSyncXService::DataBaseSyncXService()
    : m_monitor(ServiceLocator::find<DataSyncMonitorXService>())
    , m_basic(DbDataProvider::instance())
    , m_business(DbDataProvider::instance())
{
}

// Defined here because Retry and AsyncMutex are incomplete types in the header, and destroying the
// maps needs them complete.
DataBaseSyncXService::~DataBaseSyncXService() = default;

DataSyncMonitorXService &DataBaseSyncXService::monitor()
{
    // Registered first at start-up; a stand-in made earlier finds it here.
    if (!m_monitor)
        m_monitor = ServiceLocator::get<DataSyncMonitorXService>();
    return *m_monitor;
}

void DataBaseSyncXService::setExtendPullDefines(QList<SyncDataDefine> extra)
{
    // Extras go last, so that select lets them replace a built-in definition of the same table. A
    // second call replaces the earlier extras instead of adding to them.
    m_pullDefines = m_basic.listSyncDataDefines() + extra;
}

void DataBaseSyncXService::setPullBasicProductDefines(QList<SyncDataDefine> extra)
{
    m_productPullDefines = m_basic.listSyncProductDataDefines() + extra;
}

void DataBaseSyncXService::setExtendPushDefines(QList<SyncDataDefine> extra)
{
    m_pushDefines = m_business.listSyncDataDefines() + extra;
}

void DataBaseSyncXService::setDefaultAutoSyncTableData(QStringList pullTables,
                                                       QStringList pushTables)
{
    m_autoSyncPullTables = std::move(pullTables);
    m_autoSyncPushTables = std::move(pushTables);
}

QList<SyncDataDefine> DataBaseSyncXService::_listDefaultPullDataDefines()
{
    // An empty list means nobody has set extras yet, so the built-in definitions are loaded now.
    if (m_pullDefines.isEmpty())
        setExtendPullDefines({});
    return select(m_pullDefines, m_autoSyncPullTables, true);
}

QList<SyncDataDefine> DataBaseSyncXService::_listPullBaseProductDataDefines()
{
    if (m_productPullDefines.isEmpty())
        setPullBasicProductDefines({});
    // Uses the same extra table names as the default pull, applied to the product definitions.
    return select(m_productPullDefines, m_autoSyncPullTables, true);
}

QList<SyncDataDefine> DataBaseSyncXService::_listDefaultPushDataDefines()
{
    if (m_pushDefines.isEmpty())
        setExtendPushDefines({});
    return select(m_pushDefines, m_autoSyncPushTables, true);
}

QList<SyncDataDefine> DataBaseSyncXService::_listPullDataDefines(const QStringList &tableNames)
{
    if (m_pullDefines.isEmpty())
        setExtendPullDefines({});
    // Named tables only: an always-synced table that is not in tableNames stays out.
    return select(m_pullDefines, tableNames, false);
}

QList<SyncDataDefine> DataBaseSyncXService::_listPushDataDefines(const QStringList &tableNames)
{
    if (m_pushDefines.isEmpty())
        setExtendPushDefines({});
    return select(m_pushDefines, tableNames, false);
}

QCoro::Task<ApiResponse<int>>
DataBaseSyncXService::pullDefaultBasicData(PullDefaultBasicDataOptions options)
{
    const bool initial = options.forInitialUISync.value_or(false);
    // An initial run skips the admission check and so does not record a pull start either. A
    // refusal is a success with 0 rows, told apart from an empty run only by the s_skipped
    // message.
    if (!initial && !monitor().startPullFromCloud(options.force))
        co_return ApiResponse<int>::success(0, s_skipped);
    const QList<SyncDataDefine> defines = _listDefaultPullDataDefines();
    if (defines.isEmpty())
        co_return ApiResponse<int>::success(0);
    PullDataExecutor executor(initial, std::move(options.updateProcess));
    auto run = executor.pullData(defines);
    const ApiResponse<int> result = co_await run;
    // After a failure the monitor still counts the pull as running, so further unforced pulls are
    // refused until its busy time has passed.
    if (result.isSuccess())
        monitor().completePullFromCloud();
    co_return result;
}

QCoro::Task<ApiResponse<int>>
DataBaseSyncXService::pullOnlyBasicProductData(SyncProgress updateProcess)
{
    const QList<SyncDataDefine> defines = _listPullBaseProductDataDefines();
    if (defines.isEmpty())
        co_return ApiResponse<int>::success(0);
    // Built with the same flag as an initial pull, and the monitor is not asked, so a running or
    // paused sync does not hold this up.
    PullDataExecutor executor(true, std::move(updateProcess));
    auto run = executor.pullData(defines);
    const ApiResponse<int> result = co_await run;
    if (result.isSuccess())
        monitor().completePullFromCloud();
    co_return result;
}

QCoro::Task<ApiResponse<int>> DataBaseSyncXService::pullStartupData(QString deptCode)
{
    if (deptCode.isEmpty())
        co_return ApiResponse<int>::success(0);
    // Attendance rows are pulled only where the feature is switched on. The run does not ask the
    // monitor and leaves its state alone.
    QStringList names{AccInformationBrief::tableName()};
    if (infraOptions().parameterSettings.getAttendanceEnabled())
        names.append(AttendanceBrief::tableName());
    PullDataExecutor executor;
    auto run = executor.pullData(_listPullDataDefines(names));
    co_return co_await run;
}

QCoro::Task<ApiResponse<int>> DataBaseSyncXService::pushDefaultBusinessData(bool force)
{
    // Admission also resets the progress and records the start, so it has to come before any table
    // is pushed.
    if (!monitor().startPushToCloud(force))
        co_return ApiResponse<int>::success(0, s_skipped);
    QList<SyncDataDefine> defines = _listDefaultPushDataDefines();
    if (defines.isEmpty())
        co_return ApiResponse<int>::success(0);
    auto run = runPush(std::move(defines));
    co_return co_await run;
}

QCoro::Task<ApiResponse<int>> DataBaseSyncXService::pushCustomData(QStringList tableNames)
{
    if (tableNames.isEmpty())
        co_return ApiResponse<int>::success(0);
    // Goes ahead without asking the monitor; the table locks in runPush keep it from handling a
    // table at the same time as a default push.
    auto run = runPush(_listPushDataDefines(tableNames));
    co_return co_await run;
}

QCoro::Task<> DataBaseSyncXService::clearProductDB()
{
    try {
        auto clear = m_basic.clearProductDB();
        co_await clear;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the product tables were not emptied"), e);
    }
}

QCoro::Task<ApiResponse<int>> DataBaseSyncXService::runPush(QList<SyncDataDefine> defines)
{
    // The callback captures this, so the service has to outlive the run.
    PushDataExecutor executor(
        [this](double step, bool complete) { _updatePushProcess(step, complete); });
    // The handlers are wrapped here, at the one place both kinds of push pass through, so neither
    // can miss the table lock.
    auto run = executor.pushData(guarded(std::move(defines)));
    const ApiResponse<int> result = co_await run;
    if (result.isSuccess()) {
        auto complete = completePush();
        co_await complete;
    }
    co_return result;
}

QCoro::Task<> DataBaseSyncXService::completePush()
{
    // The recount: rows of other tables, refused rows and rows written
    // meanwhile still wait.
    qint64 waiting = monitor().toPushDataRows();
    // The old number stays in waiting until the count has arrived, so a failed query leaves the
    // monitor's figure as it was. With 3 rows in one table and 2 in another, the monitor is told
    // 5.
    try {
        auto count = PushWaitingRows::countByTable(DbDataProvider::instance());
        const QList<std::pair<QString, qint64>> byTable = co_await count;
        waiting = 0;
        // One line per kind, however many of its rows wait.
        for (const auto &[table, rows] : byTable) {
            logI(QStringLiteral("%1: %2 rows still wait for upload").arg(table).arg(rows));
            waiting += rows;
        }
    } catch (const std::exception &e) {
        logE(QStringLiteral("the rows waiting for upload were not counted"), e);
    }
    monitor().completePushToCloud(waiting);
}

void DataBaseSyncXService::_updatePushProcess(double step, bool complete)
{
    // The monitor takes the flag first and the step second, the reverse of the executor's
    // callback.
    monitor().updatePushProcess(complete, step);
}

// Makes the table's mutex on first use. Names are trimmed, so spellings that differ in outer
// spaces share one lock. Entries are never erased and sit behind a pointer, so the reference stays
// valid as the map grows.
AsyncMutex &DataBaseSyncXService::pushGuard(const QString &tableName)
{
    std::unique_ptr<AsyncMutex> &guard = m_pushGuards[tableName.trimmed()];
    if (!guard)
        guard = std::make_unique<AsyncMutex>();
    return *guard;
}

QList<SyncDataDefine> DataBaseSyncXService::guarded(QList<SyncDataDefine> defines)
{
    for (SyncDataDefine &define : defines) {
        AsyncMutex *guard = &pushGuard(define.tableName);
        // The original handler moves into the closure before the wrapper takes its place. Two
        // pushes of one table then run in turn, while different tables do not wait for each other.
        define.syncAction = [guard, action = std::move(define.syncAction)](DbVersion version) {
            return runHeld(*guard, action, std::move(version));
        };
    }
    return defines;
}

QCoro::Task<> DataBaseSyncXService::pullDataUntilSuccessfulAsync(QStringList tableNames,
                                                                 bool immediately)
{
    try {
        const InfrastructureOptions &options = infraOptions();
        // Without the database cache or a department code no retry loop is set up at all.
        if (!options.dbCacheEnabled() || options.deptCode.value_or(QString()).isEmpty())
            co_return;
        if (tableNames.isEmpty())
            co_return;
        auto retry = std::make_shared<Retry>();
        retry->id = m_nextRetryId++;
        retry->defines = _listPullDataDefines(tableNames);
        if (immediately) {
            bool done = false;
            // Caught separately, so that an exception counts as a failed attempt and still leads
            // to the retries; the outer handler would end the call without them.
            try {
                PullDataExecutor executor;
                auto run = executor.pullData(retry->defines);
                const ApiResponse<int> result = co_await run;
                done = result.isSuccess();
                if (!done) {
                    logE(QStringLiteral("pull of ") + tableNames.join(QLatin1Char(',')) +
                         QStringLiteral(" failed, retrying every 5 s: ") + result.message);
                    // The failure was logged just above, so the timed attempts continue from that
                    // line and do not log a first failure again.
                    retry->failures = 1;
                    retry->loggedAt = Clock::instance().nowUtc();
                }
            } catch (const std::exception &e) {
                logE(QStringLiteral("pull of ") + tableNames.join(QLatin1Char(',')) +
                         QStringLiteral(" failed, retrying every 5 s"),
                     e);
                retry->failures = 1;
                retry->loggedAt = Clock::instance().nowUtc();
            }
            if (done)
                co_return;
        }
        // Stored before the call returns, since the timer's weak reference alone would not keep
        // the retry alive.
        m_retries[retry->id] = retry;
        scheduleRetry(retry);
    } catch (const std::exception &e) {
        logE(QStringLiteral("pullDataUntilSuccessfulAsync failed"), e);
    }
}

void DataBaseSyncXService::scheduleRetry(const std::shared_ptr<Retry> &retry)
{
    // A strong reference would form a cycle, as the retry owns the timer and the timer owns the
    // callback.
    const std::weak_ptr<Retry> weak = retry;
    retry->timer.start(s_retryMs, [this, weak] {
        const std::shared_ptr<Retry> alive = weak.lock();
        if (!alive)
            return;
        // The next tick first: an attempt that outlasts it is not repeated.
        scheduleRetry(alive);
        // Ticks go on while an attempt runs or the cache is off, but start nothing and count no
        // failure. An attempt lasting 12 s lets the ticks at 5 and 10 s pass, and the next one
        // starts at 15 s.
        if (alive->running || !infraOptions().dbCacheEnabled())
            return;
        (void)retryTick(alive);
    });
}

// Makes one timed attempt and either ends the loop or accounts for the failure. The shared pointer
// is taken by value to keep the retry alive across the await.
QCoro::Task<> DataBaseSyncXService::retryTick(std::shared_ptr<Retry> retry)
{
    // Set before the first suspension, so the next tick already sees it.
    retry->running = true;
    QString failure;
    bool done = false;
    try {
        PullDataExecutor executor;
        auto run = executor.pullData(retry->defines);
        const ApiResponse<int> result = co_await run;
        done = result.isSuccess();
        failure = result.message;
    } catch (const std::exception &e) {
        failure = exceptionText(e);
    }
    // Reached after an exception too; otherwise one throwing attempt would block all later ones.
    retry->running = false;
    ++m_finishedRetryAttempts;
    QStringList names;
    for (const SyncDataDefine &define : retry->defines)
        names.append(define.tableName);
    const QString tables = names.join(QLatin1Char(','));
    const QDateTime now = Clock::instance().nowUtc();
    if (done) {
        // The next tick was armed before this attempt began, so it has to be cancelled.
        retry->timer.stop();
        logI(QStringLiteral("pull of ") + tables + QStringLiteral(" succeeded after ") +
             QString::number(retry->failures) + QStringLiteral(" failed attempt(s)"));
        // Gives up the map's ownership; the parameter keeps the object valid until the coroutine
        // ends.
        m_retries.erase(retry->id);
        co_return;
    }
    ++retry->failures;
    // Empty only when no immediate attempt has failed, so the first failure is logged at once.
    if (!retry->loggedAt) {
        logE(QStringLiteral("pull of ") + tables + QStringLiteral(" failed, retrying every 5 s: ") +
             failure);
        retry->loggedAt = now;
        co_return;
    }
    ++retry->unloggedFailures;
    // With attempts that fail at once, the failures at 5, 10 and so on up to 60 s after the last
    // line add up to 12 and are reported together.
    if (retry->loggedAt->msecsTo(now) >= s_retryLogMs) {
        logE(QStringLiteral("pull of ") + tables + QStringLiteral(" still failing, ") +
             QString::number(retry->unloggedFailures) +
             QStringLiteral(" more failed attempt(s): ") + failure);
        retry->unloggedFailures = 0;
        retry->loggedAt = now;
    }
}
