#include "coalesced_runs.h"

#include "core/guarded_zone.h"

CoalescedRuns::CoalescedRuns(Job job)
    : m_state(std::make_shared<State>())
{
    m_state->job = std::move(job);
}

void CoalescedRuns::request()
{
    if (m_state->running) {
        m_state->again = true;
        return;
    }
    m_state->running = true;
    GuardedZone::start(runWhileAsked(m_state));
}

bool CoalescedRuns::isRunning() const
{
    return m_state->running;
}

int CoalescedRuns::finishedRuns() const
{
    return m_state->finished;
}

QCoro::Task<> CoalescedRuns::runWhileAsked(std::shared_ptr<State> state)
{
    do {
        state->again = false;
        try {
            auto run = state->job();
            co_await run;
        } catch (...) {
            // A failed run does not drop the request that came during it.
            GuardedZone::logCaught(GuardedZone::currentExceptionText());
        }
        ++state->finished;
    } while (state->again);
    state->running = false;
}
