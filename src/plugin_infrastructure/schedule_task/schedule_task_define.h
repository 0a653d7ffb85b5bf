#pragma once

#include "schedule_task/cron_scheduler.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// One recurring task. The service schedules its own copy with a scheduler of
// its own, so one define may be handed to every schedule() call.
struct ScheduleTaskDefine {
    QString name;
    std::shared_ptr<CronScheduler> cron = std::make_shared<CronScheduler>();
    QString expression;
    std::chrono::milliseconds lockTimeout{30000};
    bool needLogin = false;
    std::function<QCoro::Task<>()> action;
    bool cancelled = false;
};

using ScheduleTaskList = std::vector<ScheduleTaskDefine>;

ScheduleTaskDefine makeScheduleTask(QString name, QString expression, bool needLogin,
                                    std::function<QCoro::Task<>()> action);
