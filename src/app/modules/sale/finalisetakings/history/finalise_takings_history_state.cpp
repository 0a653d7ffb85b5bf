/*
 * Opens the history on a single day: both ends of the range start at today's midnight.
 */
#include "finalise_takings_history_state.h"

#include "common/clock.h"
#include "utils/time/time_text.h"

FinaliseTakingsHistoryState::FinaliseTakingsHistoryState()
{
    const QDateTime today =
        TimeText::localDateTime(Clock::instance().nowLocal().date(), QTime(0, 0));
    startDate = today;
    endDate = today;
}
