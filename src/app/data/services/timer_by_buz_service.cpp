#include "timer_by_buz_service.h"

#include "common/clock.h"

namespace {
ClockTimer &businessTimer()
{
    // Never destroyed: it may outlive the clock at exit.
    static auto *timer = new ClockTimer;
    return *timer;
}
} // namespace

TimerByBuzService::TimerByBuzService(int periodSeconds, std::function<void()> business)
    : m_period(periodSeconds)
    , m_business(std::move(business))
{
}

bool TimerByBuzService::isTimerActive()
{
    return businessTimer().isActive();
}

void TimerByBuzService::startTimer()
{
    cancelTimer();
    if (m_period <= 0)
        return;
    // A copy, so the tick never reaches into a destroyed service.
    businessTimer().start(qint64(m_period) * 1000, [business = m_business] {
        if (business)
            business();
    });
}

void TimerByBuzService::cancelTimer()
{
    if (businessTimer().isActive())
        businessTimer().stop();
}

void TimerByBuzService::shutdownTimer()
{
    cancelTimer();
    if (m_business)
        m_business();
}

QCoro::Task<> TimerByBuzService::executor(bool restart, int periodSeconds,
                                          std::function<QCoro::Task<>()> attached)
{
    if (!restart) {
        if (attached)
            co_await attached();
        co_return;
    }
    cancelTimer();
    m_period = periodSeconds;
    if (attached)
        co_await attached();
    startTimer();
}

void TimerByBuzService::onClose()
{
    cancelTimer();
}
