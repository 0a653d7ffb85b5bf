#pragma once

#include "common/clock.h"
#include "utils/logger.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace payment {

// Which tick of a poll a query or an answer belongs to.
struct PollTick {
    // From 1, counted through skipped ticks, so the nth tick keeps its time.
    int number = 0;
    // No tick follows this one; its answer is still delivered.
    bool last = false;
};

// The status polling of a vendor's pending operation, on the injected clock.
// At most one query is in flight: a tick that falls while one runs is
// skipped. Answers reach the handler only while the run that asked is live,
// so an answer after stop(), after a restart or after the loop is gone is
// dropped.
template<typename Answer> class PollLoop {
public:
    enum class Pace {
        // A tick every interval, whether or not the last answer came.
        everyInterval,
        // The next query an interval after the last answer was handled.
        afterEachAnswer,
    };

    struct Options {
        qint64 intervalMs = 2'000;
        // 0: until stopped.
        int maxTicks = 0;
        Pace pace = Pace::everyInterval;
        // Before the first tick; -1 waits one interval.
        qint64 firstDelayMs = -1;
    };

    using Query = std::function<QCoro::Task<Answer>(PollTick)>;
    using OnAnswer = std::function<void(Answer, PollTick)>;
    // A query that throws is logged and its tick goes unanswered; a handler
    // given here hears of it too (and must end the run at the last tick).
    using OnFailure = std::function<void(std::exception_ptr, PollTick)>;

    PollLoop() = default;
    ~PollLoop() { stop(); }
    PollLoop(const PollLoop &) = delete;
    PollLoop &operator=(const PollLoop &) = delete;

    void start(Options options, Query query, OnAnswer onAnswer, OnFailure onFailure = {})
    {
        stop();
        m_run = std::make_shared<Run>();
        m_run->options = options;
        m_run->query = std::move(query);
        m_run->onAnswer = std::move(onAnswer);
        m_run->onFailure = std::move(onFailure);
        schedule(m_run, options.firstDelayMs < 0 ? options.intervalMs : options.firstDelayMs);
    }

    void stop()
    {
        if (!m_run)
            return;
        m_run->live = false;
        Clock::instance().cancelTimer(m_run->timer);
        m_run.reset();
    }

    bool isRunning() const { return m_run != nullptr; }
    bool inFlight() const { return m_run && m_run->inFlight; }
    int ticks() const { return m_run ? m_run->ticks : 0; }

private:
    struct Run {
        Options options;
        Query query;
        OnAnswer onAnswer;
        OnFailure onFailure;
        bool live = true;
        bool inFlight = false;
        // The answer in flight ends the run: the last tick fell while it ran.
        bool inFlightIsLast = false;
        int ticks = 0;
        Clock::TimerId timer = 0;
    };

    static bool isLastTick(const Run &run)
    {
        return run.options.maxTicks > 0 && run.ticks >= run.options.maxTicks;
    }

    static void schedule(const std::shared_ptr<Run> &run, qint64 delayMs)
    {
        const std::weak_ptr<Run> weak = run;
        run->timer = Clock::instance().startTimer(delayMs, [weak] {
            if (const std::shared_ptr<Run> alive = weak.lock(); alive && alive->live)
                tick(alive);
        });
    }

    static void tick(const std::shared_ptr<Run> &run)
    {
        ++run->ticks;
        const bool last = isLastTick(*run);
        const bool everyInterval = run->options.pace == Pace::everyInterval;
        if (everyInterval && !last)
            schedule(run, run->options.intervalMs);
        if (run->inFlight) {
            if (last)
                run->inFlightIsLast = true;
            return;
        }
        (void)ask(run, PollTick{run->ticks, last});
    }

    static QCoro::Task<> ask(std::shared_ptr<Run> run, PollTick tick)
    {
        run->inFlight = true;
        run->inFlightIsLast = false;
        std::optional<Answer> answer;
        std::exception_ptr failure;
        try {
            QCoro::Task<Answer> pending = run->query(tick);
            answer.emplace(co_await std::move(pending));
        } catch (const std::exception &error) {
            failure = std::current_exception();
            LogHelper::instance().error(QStringLiteral("A status poll failed: ") +
                                        QString::fromUtf8(error.what()));
        } catch (...) {
            failure = std::current_exception();
            LogHelper::instance().error(QStringLiteral("A status poll failed"));
        }
        run->inFlight = false;
        if (!run->live)
            co_return;
        tick.last = tick.last || run->inFlightIsLast;
        run->inFlightIsLast = false;
        if (answer)
            run->onAnswer(std::move(*answer), tick);
        else if (run->onFailure)
            run->onFailure(failure, tick);
        // The handler may have stopped or restarted the loop.
        if (!run->live || tick.last || run->options.pace != Pace::afterEachAnswer)
            co_return;
        schedule(run, run->options.intervalMs);
    }

    std::shared_ptr<Run> m_run;
};

} // namespace payment
