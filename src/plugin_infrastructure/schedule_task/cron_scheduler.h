#pragma once

#include "schedule_task/cron_expression.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

// Runs callbacks at the seconds a cron expression selects, in local time on
// the process clock. A callback never overlaps itself: ticks that fall into a
// run are remembered as one, and exactly one further run starts when the
// running one completes.
class CronScheduler {
public:
    using Callback = std::function<QCoro::Task<>()>;

    CronScheduler() = default;
    ~CronScheduler();
    CronScheduler(const CronScheduler &) = delete;
    CronScheduler &operator=(const CronScheduler &) = delete;

    void schedule(const CronExpression &expression, Callback callback);
    // Stops every callback: no further ticks, and no remembered run starts. A
    // run in progress is not interrupted.
    void close();
    bool isClosed() const { return m_closed; }

private:
    struct Job;
    std::vector<std::shared_ptr<Job>> m_jobs;
    bool m_closed = false;
};
