#pragma once

#include "schedule_task/schedule_task_define.h"

#include <memory>

class DataBaseSyncXService;

// The periodic default pull and push, run only while a user is logged in, on
// a terminal that keeps its own copy and belongs to a department.
class GeneralDataSyncSchedule {
public:
    // Without a coordinator, the registered one.
    explicit GeneralDataSyncSchedule(std::shared_ptr<DataBaseSyncXService> coordinator = {});

    ScheduleTaskList listScheduleTasks();

private:
    std::shared_ptr<DataBaseSyncXService> m_coordinator;
    ScheduleTaskList m_tasks;
};
