/*
 * Keeps one process-wide recorder, set and called under the same mutex; a recorder must not call
 * back into either function.
 */
#include "pricing_rows.h"

#include <mutex>

namespace PricingRows {

namespace {
std::mutex s_recorderMutex;
Recorder s_recorder;
} // namespace

void setRecorderForBenchmarks(Recorder recorder)
{
    const std::lock_guard lock(s_recorderMutex);
    s_recorder = std::move(recorder);
}

void record(const QString &sql, const SqlArgs &args)
{
    const std::lock_guard lock(s_recorderMutex);
    if (s_recorder)
        s_recorder(sql, args);
}

} // namespace PricingRows
