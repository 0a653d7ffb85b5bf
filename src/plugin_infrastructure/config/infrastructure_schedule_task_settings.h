#pragma once

#include "schedule_task/schedule_task_define.h"

#include <optional>

struct InfrastructureScheduleTaskSettings {
    // The application's own tasks, scheduled after the built-in ones.
    std::optional<ScheduleTaskList> extraTasks;
};
