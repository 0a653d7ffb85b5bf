/*
 * Keeps process-wide counters of requests, bytes and time behind one mutex, so that any thread may
 * report. Starts and finishes move a count of open requests, and waiting time is booked when that
 * count falls back to zero. Parsing and writing times come in through add() and are simply summed.
 */
#include "io_timings.h"

#include <mutex>

namespace IoTimings {

namespace {

using SteadyClock = std::chrono::steady_clock;

struct State {
    std::mutex mutex;
    Totals totals;
    int inFlight = 0;
    // Has a meaning only while inFlight is above 0.
    SteadyClock::time_point busySince;
};

State &state()
{
    static State s_state;
    return s_state;
}

qint64 nanos(SteadyClock::duration d)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

} // namespace

Totals totals()
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    Totals totals = s.totals;
    // The stretch still open goes into the copy alone; requestFinished() books it for good later.
    if (s.inFlight > 0)
        totals.awaitingNs += nanos(SteadyClock::now() - s.busySince);
    return totals;
}

void reset()
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.totals = {};
    // inFlight is kept, so requests under way still balance their finishes and count from here on.
    s.busySince = SteadyClock::now();
}

void requestStarted()
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    ++s.totals.requests;
    // Overlapping requests count once: one from 0 to 10 ms and another from 5 to 12 ms give 12 ms,
    // not 17.
    if (s.inFlight++ == 0)
        s.busySince = SteadyClock::now();
}

void requestFinished(qint64 bodyBytes)
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.totals.bytesReceived += bodyBytes;
    if (s.inFlight > 0 && --s.inFlight == 0)
        s.totals.awaitingNs += nanos(SteadyClock::now() - s.busySince);
}

void add(Step step, SteadyClock::duration spent)
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    (step == Step::parsing ? s.totals.parsingNs : s.totals.writingNs) += nanos(spent);
}

} // namespace IoTimings
