/*
 * Fills a ScheduleTaskDefine from the arguments; the lock time-out, cancelled flag and fresh
 * CronScheduler keep the struct's defaults.
 */
#include "schedule_task_define.h"

ScheduleTaskDefine makeScheduleTask(QString name, QString expression, bool needLogin,
                                    std::function<QCoro::Task<>()> action)
{
    ScheduleTaskDefine task;
    task.name = std::move(name);
    task.expression = std::move(expression);
    task.needLogin = needLogin;
    task.action = std::move(action);
    return task;
}
