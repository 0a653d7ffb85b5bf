#pragma once

#include "provider/sqlite_connection.h"

#include <QThread>

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

class DbResumeQueue;

// The end of one job, awaited on the thread that queued it. The worker
// marks it finished; the awaiting coroutine then resumes on its own thread's
// event loop, which is woken once for all the jobs that finished meanwhile
// rather than once per job. A loop about to sleep while such a job runs looks
// for its end a short while first, so that a short job needs no wake-up.
class DbJobDone {
public:
    DbJobDone() = default;
    DbJobDone(const DbJobDone &) = delete;
    DbJobDone &operator=(const DbJobDone &) = delete;

    // Worker side, once, after the job's outcome is stored.
    void finish();

    class Awaiter {
    public:
        explicit Awaiter(DbJobDone &done)
            : m_done(done)
        {
        }
        bool await_ready() const noexcept { return m_done.isFinished(); }
        // False when the job finished meanwhile: the caller goes on at once.
        bool await_suspend(std::coroutine_handle<> awaiting) { return m_done.suspend(awaiting); }
        void await_resume() const noexcept {}

    private:
        DbJobDone &m_done;
    };
    Awaiter operator co_await() noexcept { return Awaiter(*this); }

private:
    bool isFinished() const noexcept { return m_state.load(std::memory_order_acquire) == finished; }
    bool suspend(std::coroutine_handle<> awaiting);

    enum State { running, awaited, finished };
    std::atomic<int> m_state = running;
    std::coroutine_handle<> m_awaiting;
    std::shared_ptr<DbResumeQueue> m_home;
};

// What a job hands back, its value or its failure, shared by the job and
// its awaiting caller so that large results are moved, never copied.
template<typename R> class DbJobOutcome {
public:
    // Worker side: runs work and stores what it answers or throws.
    template<typename F> void run(F &&work)
    {
        try {
            if constexpr (std::is_void_v<R>)
                work();
            else
                m_value.emplace(work());
        } catch (...) {
            m_failure = std::current_exception();
        }
        done.finish();
    }

    // Caller side, once done is over: the value, or the failure rethrown.
    R take()
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
        if constexpr (!std::is_void_v<R>)
            return std::move(*m_value);
    }

    DbJobDone done;

private:
    std::exception_ptr m_failure;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> m_value{};
};

// The one thread that owns the database connection. Jobs run one at a time
// in the order they were posted; the connection is opened, used and closed
// only here. Between jobs the worker looks for the next one a short while
// before it sleeps.
class DbWorker final : public QThread {
public:
    using Job = std::function<void(DbWorker &)>;

    explicit DbWorker(const QString &name = QStringLiteral("DbWorker"));
    // Runs every job already posted, closes the connection and joins.
    ~DbWorker() override;

    void post(Job job);

    // Worker side only.
    bool hasConnection() const { return m_connection.has_value(); }
    // Throws PosError when no connection is held.
    SqliteConnection &connection();
    void setConnection(SqliteConnection connection);

    // Any thread.
    bool isOpen() const { return m_open.load(); }

protected:
    void run() override;

private:
    // After a post or the stop: ends the worker's sleep, if it sleeps.
    void wake();

    std::mutex m_mutex;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    // Bumped by every post and by the stop; the idle worker sleeps on it, and
    // a post wakes it only when it sleeps.
    std::atomic<std::uint32_t> m_posts = 0;
    std::optional<SqliteConnection> m_connection;
    std::atomic<bool> m_open = false;
};
