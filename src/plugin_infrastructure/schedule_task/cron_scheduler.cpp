#include "cron_scheduler.h"

#include "common/clock.h"

struct CronScheduler::Job : std::enable_shared_from_this<Job> {
    CronExpression expression;
    Callback callback;
    ClockTimer timer;
    qint64 dueMs = 0;
    bool running = false;
    bool tickWaiting = false;
    bool closed = false;

    void armAfter(qint64 afterMs)
    {
        const auto next =
            expression.nextFireAfter(QDateTime::fromMSecsSinceEpoch(afterMs, Qt::UTC));
        if (!next)
            return;
        dueMs = next->toMSecsSinceEpoch();
        startTimer();
    }

    void startTimer()
    {
        const qint64 delay = dueMs - Clock::instance().nowMsecsSinceEpoch();
        timer.start(std::max<qint64>(delay, 0), [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->onTimer();
        });
    }

    void onTimer()
    {
        if (closed)
            return;
        const qint64 now = Clock::instance().nowMsecsSinceEpoch();
        // A system timer may give up early on very long waits; wait on.
        if (dueMs - now > 1000) {
            startTimer();
            return;
        }
        // The next tick counts from the due second, so an early wake-up
        // cannot tick the same second twice.
        armAfter(std::max(now, dueMs));
        if (running) {
            tickWaiting = true;
            return;
        }
        run(shared_from_this());
    }

    static QCoro::Task<> run(std::shared_ptr<Job> self)
    {
        self->running = true;
        do {
            self->tickWaiting = false;
            try {
                co_await self->callback();
            } catch (...) {
                // The callback reports its own failures; a stray one must not
                // stop the schedule.
            }
        } while (self->tickWaiting && !self->closed);
        self->running = false;
    }
};

CronScheduler::~CronScheduler()
{
    close();
}

void CronScheduler::schedule(const CronExpression &expression, Callback callback)
{
    if (m_closed)
        return;
    auto job = std::make_shared<Job>();
    job->expression = expression;
    job->callback = std::move(callback);
    job->armAfter(Clock::instance().nowMsecsSinceEpoch());
    m_jobs.push_back(std::move(job));
}

void CronScheduler::close()
{
    m_closed = true;
    for (const auto &job : m_jobs) {
        job->closed = true;
        job->timer.stop();
    }
}
