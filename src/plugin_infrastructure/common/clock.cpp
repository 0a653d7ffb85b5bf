#include "clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <coroutine>

namespace {
// Read on the database threads too (the guard's time budget).
std::atomic<Clock *> s_clock = nullptr;

SystemClock &systemClock()
{
    static SystemClock clock;
    return clock;
}

struct DelayAwaiter {
    qint64 delayMs;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        Clock::instance().startTimer(delayMs, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};
} // namespace

Clock &Clock::instance()
{
    Clock *clock = s_clock.load();
    return clock ? *clock : systemClock();
}

void Clock::setInstance(Clock *clock)
{
    s_clock = clock;
}

QCoro::Task<> clockDelay(qint64 delayMs)
{
    co_await DelayAwaiter{delayMs};
}

void ClockTimer::start(qint64 delayMs, std::function<void()> callback)
{
    stop();
    m_active = true;
    m_clock = &Clock::instance();
    const quint64 run = ++m_run;
    std::weak_ptr<bool> alive = m_alive;
    m_id = m_clock->startTimer(delayMs, [this, alive, run, cb = std::move(callback)] {
        // A stop that could not cancel the timer (its clock was replaced
        // since) ends it here.
        if (alive.expired() || run != m_run)
            return;
        m_active = false;
        cb();
    });
}

void ClockTimer::stop()
{
    if (!m_active)
        return;
    ++m_run;
    // Ids are a clock's own: on a clock put in place since, the same number
    // is another timer.
    if (m_clock == &Clock::instance())
        m_clock->cancelTimer(m_id);
    m_active = false;
}

QDateTime SystemClock::nowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

Clock::TimerId SystemClock::startTimer(qint64 delayMs, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id, cb = std::move(callback)] {
        // Keep the callback alive while it runs; the QTimer goes afterwards.
        auto node = m_timers.extract(id);
        if (node.empty())
            return;
        node.mapped().release()->deleteLater();
        cb();
    });
    timer->start(int(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
    m_timers.emplace(id, std::move(timer));
    return id;
}

void SystemClock::cancelTimer(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second.release()->deleteLater();
    m_timers.erase(it);
}
