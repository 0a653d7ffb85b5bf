#pragma once

#include "schedule_task/schedule_task_define.h"

#include <optional>

struct InfrastructureScheduleTaskSettings {
    // The application's own tasks, scheduled after the built-in ones.
    std::optional<ScheduleTaskList> extraTasks;
    // How long one purge of old documents may go on repeating its batches;
    // 20 s when unset. A run always completes at least one batch.
    std::optional<qint64> clearLocalDataBudgetMs;
};
