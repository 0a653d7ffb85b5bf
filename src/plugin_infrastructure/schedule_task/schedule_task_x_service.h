#pragma once

#include "schedule_task/async_mutex.h"
#include "schedule_task/schedule_task_define.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

enum class ScheduleLogLevel { Debug, Info, Error };

// Runs the terminal's recurring background work. Built-in task lists come
// from the injected task sources, logged-in state from the injected test.
class ScheduleTaskXService {
public:
    using TaskSource = std::function<ScheduleTaskList()>;
    using LoginTest = std::function<bool()>;
    using LogSink = std::function<void(ScheduleLogLevel, const QString &)>;

    // Without a login test nobody counts as logged in. The log sink defaults
    // to logD, logI and logE.
    explicit ScheduleTaskXService(std::vector<TaskSource> taskSources = {},
                                  LoginTest isLogined = {}, LogSink log = {});
    ~ScheduleTaskXService();
    ScheduleTaskXService(const ScheduleTaskXService &) = delete;
    ScheduleTaskXService &operator=(const ScheduleTaskXService &) = delete;

    // Retires the scheduled tasks and schedules the built-in ones followed by
    // extraTasks. Calls never interleave: each runs whole, in call order.
    QCoro::Task<> schedule(ScheduleTaskList extraTasks = {});
    // Marks every scheduled task cancelled; each stops at its next tick.
    QCoro::Task<> cancelSchedule();

    // Every call makes new defines.
    ScheduleTaskList listInfrastructureTasks() const;

    void onInit() {}
    QCoro::Task<> onClose();

    // Names of the scheduled tasks, in the order they were added.
    QStringList scheduledTaskNames() const;

private:
    using TaskPtr = std::shared_ptr<ScheduleTaskDefine>;

    QCoro::Task<> addScheduleTask(ScheduleTaskDefine task);
    QCoro::Task<> tick(const std::weak_ptr<ScheduleTaskDefine> &weakTask);
    static QCoro::Task<> runTask(TaskPtr task, std::shared_ptr<AsyncMutex> taskLock,
                                 LoginTest isLogined, LogSink log);

    std::vector<TaskSource> m_taskSources;
    LoginTest m_isLogined;
    LogSink m_log;

    std::map<QString, std::shared_ptr<AsyncMutex>> m_taskLocks;
    AsyncMutex m_lock;         // guards additions to m_tasks
    AsyncMutex m_scheduleLock; // one schedule() run at a time
    std::vector<TaskPtr> m_tasks;
    // Cancelled tasks whose scheduler closes at their next tick.
    std::vector<TaskPtr> m_retired;
};
