/*
 * Holds the state that decides whether a cloud pull or push may start, along with the push
 * progress and the number of rows waiting. A start method checks admission and records the start
 * time; the matching complete method clears the running mark. Because admission compares times, a
 * run that never reports its end stops blocking others after its busy time. New rows reported
 * through increaseToPushDataRows shift the moment of the next push.
 */
#include "data_sync_monitor_x_service.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "data/application/data_sync/push_waiting_rows.h"
#include "utils/decimal.h"

#include <cmath>

namespace {

// The whole percent of a fraction, the rest cut off, computed on the
// fraction's shortest decimal text: 0.29 gives 29, where 0.29 * 100 as a
// double would give 28.999….
int wholePercent(double fraction)
{
    // NaN and infinity have no decimal form and count as no progress.
    if (!std::isfinite(fraction))
        return 0;
    const Decimal percent = Decimal::fromDouble(fraction) * Decimal(qint64(100));
    // Each division drops one decimal place and cuts toward zero: a mantissa of 2900 at scale 2
    // becomes 290, then 29.
    Int128 whole = percent.mantissa();
    for (int i = 0; i < percent.scale(); ++i)
        whole /= 10;
    // Far beyond 100 either way; the caller caps the sum.
    if (whole > 1000)
        return 1000;
    if (whole < -1000)
        return -1000;
    return int(whole);
}

} // namespace

DataSyncMonitorXService::DataSyncMonitorXService(QObject *parent)
    : QObject(parent)
{
}

bool DataSyncMonitorXService::_allowPullFromCloud(bool force) const
{
    // Force overrides a pause as well as a running pull.
    if (force)
        return true;
    if (m_isPaused)
        return false;
    if (!m_isPulling || !m_pullStartTime)
        return true;
    const QDateTime now = Clock::instance().nowUtc();
    // A running pull blocks only while its start is younger than s_pullBusyMs; at exactly that age
    // a new one is let in.
    return !(*m_pullStartTime > now.addMSecs(-s_pullBusyMs));
}

bool DataSyncMonitorXService::startPullFromCloud(bool force)
{
    // A refusal changes nothing, so asking repeatedly does not prolong the busy time.
    if (!_allowPullFromCloud(force))
        return false;
    m_isPulling = true;
    m_pullStartTime = Clock::instance().nowUtc();
    return true;
}

void DataSyncMonitorXService::completePullFromCloud()
{
    m_isPulling = false;
}

bool DataSyncMonitorXService::_allowPushToCloud(bool force) const
{
    if (force)
        return true;
    if (m_isPaused)
        return false;
    // The first tick after start-up pushes what an earlier run left waiting.
    if (!m_lastChangeTime)
        return true;
    const QDateTime now = Clock::instance().nowUtc();
    if (m_isPushing && m_pushStartTime && *m_pushStartTime > now.addMSecs(-s_pushBusyMs))
        return false;
    // New rows wait until nothing has changed for s_settleMs, so a burst of writes goes up in one
    // push.
    if (m_toPushDataRows > 0 && m_changedSincePushStart)
        return *m_lastChangeTime < now.addMSecs(-s_settleMs);
    // Rows left over from the last push count as no new change and come here, to be tried again at
    // the slower idle pace.
    return !m_pushStartTime || *m_pushStartTime < now.addMSecs(-s_idlePushMs);
}

bool DataSyncMonitorXService::startPushToCloud(bool force)
{
    if (!_allowPushToCloud(force))
        return false;
    m_pushProcess = 0;
    m_isPushing = true;
    m_pushStartTime = Clock::instance().nowUtc();
    // Cleared at the start and not at the end, so rows written during the push still count as new.
    m_changedSincePushStart = false;
    return true;
}

void DataSyncMonitorXService::completePushToCloud(qint64 waitingRows)
{
    m_pushProcess = 100;
    m_toPushDataRows = std::max<qint64>(waitingRows, 0);
    // Without a change time every later push would be admitted as the first one after start-up.
    if (!m_lastChangeTime)
        m_lastChangeTime = Clock::instance().nowUtc();
    m_isPushing = false;
}

void DataSyncMonitorXService::increaseToPushDataRows(qint64 rows)
{
    m_toPushDataRows = m_toPushDataRows + rows;
    // A finished push shows 100 until new rows wait again.
    if (m_pushProcess == 100)
        m_pushProcess = 0;
    m_lastChangeTime = Clock::instance().nowUtc();
    m_changedSincePushStart = true;
}

void DataSyncMonitorXService::clearToPushDataRows()
{
    m_toPushDataRows = 0;
}

QCoro::Task<qint64> DataSyncMonitorXService::recountToPushDataRows(DbDataProvider &db)
{
    try {
        auto count = PushWaitingRows::count(db);
        const qint64 waiting = co_await count;
        // Assigned only after the count succeeded; on failure the previous number is kept and
        // returned.
        m_toPushDataRows = waiting;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the rows waiting for upload were not counted"), e);
    }
    co_return m_toPushDataRows.value();
}

void DataSyncMonitorXService::updatePushProcess(bool complete, double step)
{
    if (complete) {
        completePushToCloud(m_toPushDataRows);
        return;
    }
    // Each step is cut to whole percents before adding, so three steps of 0.333 give 99. A sum of
    // 60 and 50 shows 95.
    const int sum = m_pushProcess + wholePercent(step);
    // 100 is shown only by completion.
    m_pushProcess = sum >= 100 ? 95 : sum;
}

void DataSyncMonitorXService::pause()
{
    m_isPaused = !m_isPaused;
}

void DataSyncMonitorXService::resume()
{
    m_isPaused = false;
}

void DataSyncMonitorXService::stop()
{
    // Only bars unforced starts; a run in progress goes on.
    m_isPaused = true;
}
