#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

// A one-shot business timer: the business function runs once, a period
// after the start. All instances share one timer, so starting one cancels
// whatever another had started.
class TimerByBuzService {
public:
    explicit TimerByBuzService(int periodSeconds = 0, std::function<void()> business = {});
    ~TimerByBuzService() = default;
    TimerByBuzService(const TimerByBuzService &) = delete;
    TimerByBuzService &operator=(const TimerByBuzService &) = delete;

    int period() const { return m_period; }
    void setPeriod(int seconds) { m_period = seconds; }
    void setBusiness(std::function<void()> business) { m_business = std::move(business); }

    // A period of 0 or less starts nothing.
    void startTimer();
    void cancelTimer();
    // Cancels and runs the business function at once.
    void shutdownTimer();
    // With restart: cancel, take the new period, await attached, start.
    // Without: only awaits attached; the timer is left as it is.
    QCoro::Task<> executor(bool restart, int periodSeconds,
                           std::function<QCoro::Task<>()> attached = {});
    void onClose();

    static bool isTimerActive();

private:
    int m_period = 0;
    std::function<void()> m_business;
};
