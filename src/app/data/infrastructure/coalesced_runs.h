#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// Runs a job one at a time. A request while a run is going on marks "again":
// one more run follows it, however many requests arrived meanwhile, so the
// last request is always served by a run that started after it.
class CoalescedRuns {
public:
    using Job = std::function<QCoro::Task<>()>;

    explicit CoalescedRuns(Job job);

    void request();
    bool isRunning() const;
    // Runs finished so far, failed ones included.
    int finishedRuns() const;

private:
    struct State {
        Job job;
        bool running = false;
        bool again = false;
        int finished = 0;
    };
    // Holds the state, so that a run outlives the object that asked for it.
    static QCoro::Task<> runWhileAsked(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};
