#pragma once

#include <QBindable>
#include <QDateTime>
#include <QObject>
#include <QProperty>

#include <qcoro/qcorotask.h>

#include <optional>

class DbDataProvider;

// What the synchronisation knows of the rows waiting for upload and of its
// runs, and whether a default run may start. Long-lived, one per process;
// used on the event loop's thread only. Screens observe the properties;
// they change only through the operations below. Times are UTC, from the
// process clock.
class DataSyncMonitorXService : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 toPushDataRows READ toPushDataRows NOTIFY toPushDataRowsChanged BINDABLE
                   bindableToPushDataRows)
    Q_PROPERTY(
        int pushProcess READ pushProcess NOTIFY pushProcessChanged BINDABLE bindablePushProcess)
    Q_PROPERTY(bool isPushing READ isPushing NOTIFY isPushingChanged BINDABLE bindableIsPushing)
    Q_PROPERTY(bool isPulling READ isPulling NOTIFY isPullingChanged BINDABLE bindableIsPulling)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged BINDABLE bindableIsPaused)

public:
    // A run that never completed blocks the next unforced one this long.
    static constexpr qint64 s_pullBusyMs = 300'000;
    static constexpr qint64 s_pushBusyMs = 900'000;
    // Rows are pushed once changes have settled this long.
    static constexpr qint64 s_settleMs = 5'000;
    // Without a new change, a push runs again after this long.
    static constexpr qint64 s_idlePushMs = 300'000;

    explicit DataSyncMonitorXService(QObject *parent = nullptr);

    // Rows waiting for upload, as last counted.
    qint64 toPushDataRows() const { return m_toPushDataRows; }
    QBindable<qint64> bindableToPushDataRows() { return &m_toPushDataRows; }
    // Percent of the current push run; 100 only once it completed.
    int pushProcess() const { return m_pushProcess; }
    QBindable<int> bindablePushProcess() { return &m_pushProcess; }
    bool isPushing() const { return m_isPushing; }
    QBindable<bool> bindableIsPushing() { return &m_isPushing; }
    bool isPulling() const { return m_isPulling; }
    QBindable<bool> bindableIsPulling() { return &m_isPulling; }
    // Unforced runs are refused while set.
    bool isPaused() const { return m_isPaused; }
    QBindable<bool> bindableIsPaused() { return &m_isPaused; }

    std::optional<QDateTime> lastChangeTime() const { return m_lastChangeTime; }
    std::optional<QDateTime> pushStartTime() const { return m_pushStartTime; }
    std::optional<QDateTime> pullStartTime() const { return m_pullStartTime; }

    // Admits a pull run (always when forced) and marks it running.
    bool startPullFromCloud(bool force);
    void completePullFromCloud();
    // Admits a push run (always when forced), marks it running and sets its
    // progress to 0.
    bool startPushToCloud(bool force);
    // After a push run: `waitingRows` is the recount of the rows still
    // waiting (PushWaitingRows::count), which includes rows of tables the
    // run did not push, rows the cloud refused and rows written meanwhile.
    void completePushToCloud(qint64 waitingRows);
    // A local write left `rows` rows waiting for upload.
    void increaseToPushDataRows(qint64 rows);
    void clearToPushDataRows();
    // Counts the waiting rows again from the file (PushWaitingRows::count),
    // so a count that events let drift is the database's again; answers it.
    // A failed count keeps the one there was.
    QCoro::Task<qint64> recountToPushDataRows(DbDataProvider &db);
    // The coordinator's progress relay: a finished run completes the push
    // and keeps the count until the run's recount is handed over; otherwise
    // adds the whole percent of `step` (a fraction of the run).
    void updatePushProcess(bool complete, double step);

    // Turns the pause over: the data explorer's switch.
    void pause();
    // The database maintenance's pair.
    void resume();
    void stop();

signals:
    void toPushDataRowsChanged();
    void pushProcessChanged();
    void isPushingChanged();
    void isPullingChanged();
    void isPausedChanged();

private:
    bool _allowPullFromCloud(bool force) const;
    bool _allowPushToCloud(bool force) const;

    Q_OBJECT_BINDABLE_PROPERTY(DataSyncMonitorXService, qint64, m_toPushDataRows,
                               &DataSyncMonitorXService::toPushDataRowsChanged)
    Q_OBJECT_BINDABLE_PROPERTY(DataSyncMonitorXService, int, m_pushProcess,
                               &DataSyncMonitorXService::pushProcessChanged)
    Q_OBJECT_BINDABLE_PROPERTY(DataSyncMonitorXService, bool, m_isPushing,
                               &DataSyncMonitorXService::isPushingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(DataSyncMonitorXService, bool, m_isPulling,
                               &DataSyncMonitorXService::isPullingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(DataSyncMonitorXService, bool, m_isPaused,
                               &DataSyncMonitorXService::isPausedChanged)

    std::optional<QDateTime> m_lastChangeTime;
    std::optional<QDateTime> m_pushStartTime;
    std::optional<QDateTime> m_pullStartTime;
    // A change was counted after the last admitted push started: only then do
    // waiting rows go after the short settling time. Rows the cloud refused
    // wait for the idle rule instead of being retried every tick.
    bool m_changedSincePushStart = false;
};
