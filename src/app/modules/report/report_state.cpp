/*
 * Starts the report's filter on today, both ends taken from one clock reading.
 */
#include "report_state.h"

#include "common/clock.h"
#include "utils/time/brannix_date_time.h"

ReportState::ReportState()
{
    const QDateTime now = Clock::instance().nowLocal();
    startDate = BrannixDateTime::toDayStartDate(now);
    endDate = BrannixDateTime::toDayEndDate(now);
}
