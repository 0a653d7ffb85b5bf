#pragma once

#include "schedule_task/schedule_task_define.h"

#include <functional>
#include <memory>

class PrintJobProcessor;

// The print-job queue's scheduled task.
class PrintJobSchedule {
public:
    using ProcessorFactory = std::function<std::unique_ptr<PrintJobProcessor>()>;

    // Without a factory each tick makes a plain processor.
    explicit PrintJobSchedule(ProcessorFactory makeProcessor = {});

    // "printJob": every fifth second while a user is logged in, one run of
    // the queue; a failure is logged. A tick that finds a run still going
    // skips, however many ticks the run takes.
    ScheduleTaskList listScheduleTasks() const;

    // True while a run goes on. The data layer makes schedules anew at every
    // gathering, so the flag is the process's, not the object's.
    static bool isBusy();

private:
    ProcessorFactory m_makeProcessor;
};
