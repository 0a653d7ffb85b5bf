#pragma once

#include "schedule_task/schedule_task_define.h"

// The print-job queue's scheduled task.
class PrintJobSchedule {
public:
    // "printJob": every fifth second while a user is logged in, one run of
    // the queue; a failure is logged.
    ScheduleTaskList listScheduleTasks() const;
};
