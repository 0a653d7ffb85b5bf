#pragma once

#include <QtGlobal>

#include <chrono>

// Where the time of the cloud requests and the local writes goes, summed over
// the whole process, so that a long pull can be taken apart by a benchmark.
// Each measured step costs two clock reads.
namespace IoTimings {

struct Totals {
    qint64 requests = 0;
    // Reply bodies.
    qint64 bytesReceived = 0;
    // Wall time with at least one request in flight.
    qint64 awaitingNs = 0;
    // Reply texts made into JSON, and JSON made into records.
    qint64 parsingNs = 0;
    // Transactions, begin to commit, on the database thread.
    qint64 writingNs = 0;
};

Totals totals();
void reset();

void requestStarted();
void requestFinished(qint64 bodyBytes);

enum class Step { parsing, writing };

void add(Step step, std::chrono::steady_clock::duration spent);

// Adds the time of its own life to the step.
class Measure {
public:
    explicit Measure(Step step)
        : m_step(step)
        , m_start(std::chrono::steady_clock::now())
    {
    }
    ~Measure() { add(m_step, std::chrono::steady_clock::now() - m_start); }
    Measure(const Measure &) = delete;
    Measure &operator=(const Measure &) = delete;

private:
    Step m_step;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace IoTimings
