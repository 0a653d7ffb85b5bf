#include "schedule_task_x_service.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kAddLockTimeout{30000};

void defaultLog(ScheduleLogLevel level, const QString &text)
{
    switch (level) {
    case ScheduleLogLevel::Debug:
        logD(text);
        break;
    case ScheduleLogLevel::Info:
        logI(text);
        break;
    case ScheduleLogLevel::Error:
        logE(text);
        break;
    }
}

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return exceptionText(e);
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

QCoro::Task<> finished()
{
    co_return;
}

} // namespace

ScheduleTaskXService::ScheduleTaskXService(std::vector<TaskSource> taskSources, LoginTest isLogined,
                                           LogSink log)
    : m_taskSources(std::move(taskSources))
    , m_isLogined(isLogined ? std::move(isLogined) : LoginTest([] { return false; }))
    , m_log(log ? std::move(log) : LogSink(defaultLog))
{
}

ScheduleTaskXService::~ScheduleTaskXService()
{
    // Scheduler callbacks refer to this service; none may tick after it.
    for (const auto &task : m_tasks)
        task->cron->close();
    for (const auto &task : m_retired)
        task->cron->close();
}

QCoro::Task<> ScheduleTaskXService::schedule(ScheduleTaskList extraTasks)
{
    // Held across cancel, build and add, so that two calls cannot leave the
    // tasks of both scheduled.
    const auto guard = co_await m_scheduleLock.lock();
    co_await cancelSchedule();
    ScheduleTaskList tasks = listInfrastructureTasks();
    for (auto &task : extraTasks)
        tasks.push_back(std::move(task));
    for (auto &task : tasks) {
        const QString name = task.name;
        std::exception_ptr failure;
        try {
            co_await addScheduleTask(std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            m_log(ScheduleLogLevel::Error, QStringLiteral("add schedule task error:") + name +
                                               QLatin1Char(' ') + failureText(failure));
    }
}

ScheduleTaskList ScheduleTaskXService::listInfrastructureTasks() const
{
    ScheduleTaskList tasks;
    for (const auto &source : m_taskSources) {
        for (auto &task : source())
            tasks.push_back(std::move(task));
    }
    return tasks;
}

QCoro::Task<> ScheduleTaskXService::addScheduleTask(ScheduleTaskDefine task)
{
    const QString name = task.name;
    m_log(ScheduleLogLevel::Info, QStringLiteral("add schedule task:") + name);

    // The caller's define may be handed in again by a later schedule(); this
    // copy is the one that gets cancelled, with a scheduler of its own.
    auto own = std::make_shared<ScheduleTaskDefine>(std::move(task));
    own->cron = std::make_shared<CronScheduler>();
    own->cancelled = false;

    // Parsed before it joins the list, so a bad task holds no name.
    CronExpression expression;
    try {
        expression = CronExpression::parse(own->expression);
    } catch (const std::exception &e) {
        m_log(ScheduleLogLevel::Error,
              QStringLiteral("schedule run error:") + name + QLatin1Char(' ') + exceptionText(e));
        co_return;
    }

    {
        const auto guard = co_await m_lock.lock(kAddLockTimeout);
        const QString key = name.trimmed();
        const bool exists = std::any_of(m_tasks.begin(), m_tasks.end(),
                                        [&](const TaskPtr &t) { return t->name.trimmed() == key; });
        if (exists) {
            // A second task of the name could never be cancelled by name.
            m_log(ScheduleLogLevel::Info, QStringLiteral("schedule task already exists:") + name);
            co_return;
        }
        m_tasks.push_back(own);
    }

    own->cron->schedule(expression, [this, weak = std::weak_ptr(own)] { return tick(weak); });
    m_log(ScheduleLogLevel::Info,
          QStringLiteral("add schedule task:") + name + QStringLiteral(" end"));
}

QCoro::Task<> ScheduleTaskXService::cancelSchedule()
{
    for (const auto &task : m_tasks) {
        task->cancelled = true;
        m_retired.push_back(task);
    }
    m_tasks.clear();
    co_return;
}

QCoro::Task<> ScheduleTaskXService::onClose()
{
    m_log(ScheduleLogLevel::Debug, QStringLiteral("schedule on close execute"));
    co_await cancelSchedule();
}

QStringList ScheduleTaskXService::scheduledTaskNames() const
{
    QStringList names;
    for (const auto &task : m_tasks)
        names << task->name;
    return names;
}

// Not a coroutine: it touches the service only before returning the run,
// which carries copies of all it needs.
QCoro::Task<> ScheduleTaskXService::tick(const std::weak_ptr<ScheduleTaskDefine> &weakTask)
{
    const TaskPtr task = weakTask.lock();
    if (!task)
        return finished();
    if (task->cancelled) {
        m_log(ScheduleLogLevel::Debug,
              QStringLiteral("schedule close while running:") + task->name);
        task->cron->close();
        std::erase(m_retired, task);
        return finished();
    }
    auto &lock = m_taskLocks[task->name.trimmed()];
    if (!lock)
        lock = std::make_shared<AsyncMutex>();
    return runTask(task, lock, m_isLogined, m_log);
}

QCoro::Task<> ScheduleTaskXService::runTask(TaskPtr task, std::shared_ptr<AsyncMutex> taskLock,
                                            LoginTest isLogined, LogSink log)
{
    std::exception_ptr failure;
    try {
        log(ScheduleLogLevel::Debug, QStringLiteral("schedule start:") + task->name);
        {
            // Keeps a run of a new task off a still running one of a
            // cancelled task of the same name.
            const auto guard = co_await taskLock->lock(task->lockTimeout);
            if (!task->needLogin || isLogined())
                co_await task->action();
        }
        log(ScheduleLogLevel::Debug, QStringLiteral("schedule finished:") + task->name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        log(ScheduleLogLevel::Error, QStringLiteral("schedule error:") + task->name +
                                         QLatin1Char(' ') + failureText(failure));
}
