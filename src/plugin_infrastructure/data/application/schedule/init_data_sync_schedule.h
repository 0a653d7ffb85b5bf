#pragma once

#include "schedule_task/schedule_task_define.h"

#include <memory>

class DataBaseSyncXService;

// The synchronisation tasks that run whether or not a user is logged in:
// the start-up pull, the attendance push, the support uploads and the purge
// of old documents. Only a terminal that keeps its own copy runs them.
class InitDataSyncSchedule {
public:
    // Without a coordinator, the registered one.
    explicit InitDataSyncSchedule(std::shared_ptr<DataBaseSyncXService> coordinator = {});

    // Made at the first call that passes the condition; later calls answer
    // the same tasks.
    ScheduleTaskList listScheduleTasks();

private:
    std::shared_ptr<DataBaseSyncXService> m_coordinator;
    ScheduleTaskList m_tasks;
};
