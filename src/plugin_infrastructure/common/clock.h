#pragma once

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>

// The one source of time and timers. Nothing reads the wall clock or starts a
// QTimer directly, so tests can run an hour of schedule in milliseconds.
class Clock {
public:
    using TimerId = quint64;

    virtual ~Clock() = default;

    virtual QDateTime nowUtc() const = 0;
    QDateTime nowLocal() const { return nowUtc().toLocalTime(); }
    qint64 nowMsecsSinceEpoch() const { return nowUtc().toMSecsSinceEpoch(); }

    // Runs callback once on the event loop after delayMs; ids are never reused.
    virtual TimerId startTimer(qint64 delayMs, std::function<void()> callback) = 0;
    // Cancelling an unknown or already fired timer does nothing.
    virtual void cancelTimer(TimerId id) = 0;

    static Clock &instance();
    // Tests install a fake; nullptr restores the system clock.
    static void setInstance(Clock *clock);
};

// Completes after delayMs on the process clock.
QCoro::Task<> clockDelay(qint64 delayMs);

// A one-shot timer owned by its holder: destroying or restarting it cancels
// the pending callback.
class ClockTimer {
public:
    ClockTimer() = default;
    ~ClockTimer() { stop(); }
    ClockTimer(const ClockTimer &) = delete;
    ClockTimer &operator=(const ClockTimer &) = delete;

    void start(qint64 delayMs, std::function<void()> callback);
    void stop();
    bool isActive() const { return m_active; }

private:
    Clock::TimerId m_id = 0;
    Clock *m_clock = nullptr;
    quint64 m_run = 0;
    bool m_active = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class SystemClock final : public Clock {
public:
    QDateTime nowUtc() const override;
    TimerId startTimer(qint64 delayMs, std::function<void()> callback) override;
    void cancelTimer(TimerId id) override;

private:
    TimerId m_nextId = 1;
    std::map<TimerId, std::unique_ptr<class QTimer>> m_timers;
};
