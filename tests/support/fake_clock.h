#pragma once

#include "common/clock.h"

#include <atomic>
#include <map>

// A clock that stands still until the test advances it. Advancing fires every
// timer that falls due, in due order, at its own instant, and lets the event
// loop run after each one so that awaiting code continues.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime startUtc = QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC));
    ~FakeClock() override;

    QDateTime nowUtc() const override
    {
        return QDateTime::fromMSecsSinceEpoch(m_nowMsecs.load(), Qt::UTC);
    }
    TimerId startTimer(qint64 delayMs, std::function<void()> callback) override;
    void cancelTimer(TimerId id) override;

    void advance(qint64 ms);
    void advanceTo(const QDateTime &instant);
    // Sets the time without firing timers (for set-up before anything runs).
    void setNow(const QDateTime &instant) { m_nowMsecs = instant.toMSecsSinceEpoch(); }
    int pendingTimers() const { return int(m_timers.size()); }

    // Runs the event loop until nothing is pending (queued calls, deferred deletes).
    static void drainEvents();

private:
    // Atomic: the database threads read the time too (the guard's budget).
    std::atomic<qint64> m_nowMsecs;
    TimerId m_nextId = 1;
    // Keyed by (due time, id) so equal due times fire in start order.
    std::map<std::pair<qint64, TimerId>, std::function<void()>> m_timers;
    std::map<TimerId, qint64> m_dueById;
};

// Installs a FakeClock as the process clock for the scope of a test.
class ScopedFakeClock {
public:
    explicit ScopedFakeClock(QDateTime startUtc = QDateTime(QDate(2024, 3, 1), QTime(9, 0),
                                                            Qt::UTC))
        : m_clock(startUtc)
    {
        Clock::setInstance(&m_clock);
    }
    ~ScopedFakeClock() { Clock::setInstance(nullptr); }
    FakeClock *operator->() { return &m_clock; }
    FakeClock &clock() { return m_clock; }

private:
    FakeClock m_clock;
};
