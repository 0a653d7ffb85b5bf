/*
 * Passes one step of a synchronisation run to its callback, then logs the table with the
 * milliseconds since the run started.
 */
#include "sync_progress.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "utils/time/time_text.h"

void reportSyncStep(const SyncProgress &progress, double step, bool complete,
                    const QString &tableName, const QDateTime &startedAt)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (progress)
        progress(step, complete);
    const QDateTime now = Clock::instance().nowUtc();
    logD(TimeText::localText(now) + QLatin1Char(' ') + tableName + QLatin1Char(' ') +
         QString::number(startedAt.msecsTo(now)));
}
