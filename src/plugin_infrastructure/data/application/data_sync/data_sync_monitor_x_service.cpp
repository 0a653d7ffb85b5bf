#include "data_sync_monitor_x_service.h"

#include "common/clock.h"

void DataSyncMonitorXService::increaseToPushDataRows(qint64 rows)
{
    toPushDataRows = toPushDataRows.value() + rows;
    // A finished push shows 100 until new rows wait again.
    if (pushProcess.value() == 100)
        pushProcess = 0;
    lastChangeTime = Clock::instance().nowUtc();
}
