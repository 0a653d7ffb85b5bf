#include "db_worker.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The coroutines waiting on one thread for finished jobs, resumed there in
// the order their jobs finished.
class DbResumeQueue {
public:
    // The queue of the calling thread, made at its first use there.
    static std::shared_ptr<DbResumeQueue> ofCurrentThread();

    // Owner thread, as a coroutine starts to await a job, and when that job
    // turned out to be finished already.
    void expect();
    void forgo();
    // Any thread, as an awaited job finishes. Wakes the owner's loop unless a
    // wake-up is already on its way or the loop is looking for it.
    void post(std::coroutine_handle<> awaiting);
    // Owner thread, from its event loop.
    void resumeReady();
    // Owner thread, as its loop is about to sleep while awaited jobs run:
    // looks for them a short while first, once per newly awaited job, and
    // resumes what finished without a wake-up.
    void watch();
    // Owner thread, as it ends: what finishes later has no loop to resume on.
    void detach();

private:
    class Receiver;

    std::mutex m_mutex;
    std::deque<std::coroutine_handle<>> m_ready;
    bool m_wakeQueued = false;
    bool m_detached = false;
    // Awaited jobs not finished yet, and whether one was awaited since the
    // last watch.
    int m_running = 0;
    bool m_unwatched = false;
    bool m_watching = false;
    // Bumped by every post; what the watching loop looks at.
    std::atomic<std::uint32_t> m_posts = 0;
    // Held while a wake-up is posted, apart from m_mutex, so that the owner
    // woken by it never waits for the poster to leave.
    std::mutex m_receiverMutex;
    std::unique_ptr<QObject> m_receiver;
};

namespace {

const QEvent::Type s_resumeEvent = QEvent::Type(QEvent::registerEventType());

// How long the worker keeps looking for a next job before it sleeps: a
// caller that goes on to its next statement posts it within this.
constexpr auto s_idleLook = std::chrono::microseconds(50);
// How long an idle loop looks for a job it awaits before it sleeps: a short
// statement ends within this, and the loop has nothing else to do.
constexpr auto s_awaitLook = std::chrono::microseconds(50);
// How long one watch may resume caller after caller before it lets the loop
// handle its other events.
constexpr auto s_watchLimit = std::chrono::milliseconds(2);

// Whether done() turned true within limit, looking without sleeping.
template<typename F> bool lookFor(F done, std::chrono::microseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (done())
                return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#else
            std::this_thread::yield();
#endif
        }
        if (std::chrono::steady_clock::now() >= end)
            return done();
        // On a busy machine the thread looked for may be waiting for this core.
        std::this_thread::yield();
    }
}

// A job's rows are freed on the thread that awaited them, and the rows a job
// writes were made there. glibc keeps freed small blocks on fast lists,
// unmerged, until their heap is next asked for a large block, and then merges
// them all at once: after a 100k-row read that held the next job back by over
// 100 ms. Merged as they are freed, they cost no more in all.
void mergeFreedBlocksAtOnce()
{
#if defined(__GLIBC__)
    static std::once_flag s_once;
    std::call_once(s_once, [] { mallopt(M_MXFAST, 0); });
#endif
}

} // namespace

class DbResumeQueue::Receiver final : public QObject {
public:
    explicit Receiver(DbResumeQueue &queue)
        : m_queue(queue)
    {
    }

    bool event(QEvent *event) override
    {
        if (event->type() != s_resumeEvent)
            return QObject::event(event);
        m_queue.resumeReady();
        return true;
    }

private:
    DbResumeQueue &m_queue;
};

std::shared_ptr<DbResumeQueue> DbResumeQueue::ofCurrentThread()
{
    struct Home {
        Home()
            : queue(std::make_shared<DbResumeQueue>())
        {
            queue->m_receiver = std::make_unique<Receiver>(*queue);
            if (auto *dispatcher = QAbstractEventDispatcher::instance())
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                 queue->m_receiver.get(),
                                 [watched = queue.get()] { watched->watch(); });
        }
        ~Home() { queue->detach(); }
        std::shared_ptr<DbResumeQueue> queue;
    };
    thread_local Home home;
    return home.queue;
}

void DbResumeQueue::expect()
{
    const std::lock_guard lock(m_mutex);
    ++m_running;
    m_unwatched = true;
}

void DbResumeQueue::forgo()
{
    const std::lock_guard lock(m_mutex);
    --m_running;
}

void DbResumeQueue::post(std::coroutine_handle<> awaiting)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_detached)
            return;
        m_ready.push_back(awaiting);
        --m_running;
        m_posts.fetch_add(1, std::memory_order_release);
        if (m_wakeQueued || m_watching)
            return;
        m_wakeQueued = true;
    }
    const std::lock_guard lock(m_receiverMutex);
    if (m_receiver)
        QCoreApplication::postEvent(m_receiver.get(), new QEvent(s_resumeEvent));
}

void DbResumeQueue::resumeReady()
{
    {
        // A job that finishes while these resume wakes the loop again, so
        // that a nested loop started by one of them still sees it.
        const std::lock_guard lock(m_mutex);
        m_wakeQueued = false;
    }
    for (;;) {
        std::coroutine_handle<> next;
        {
            const std::lock_guard lock(m_mutex);
            if (m_ready.empty())
                return;
            next = m_ready.front();
            m_ready.pop_front();
        }
        next.resume();
    }
}

void DbResumeQueue::watch()
{
    // A resumed caller may await its next job at once; that one is looked
    // for too, until the loop has been held long enough.
    const auto end = std::chrono::steady_clock::now() + s_watchLimit;
    for (;;) {
        std::uint32_t seen = 0;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_unwatched || m_running == 0 || !m_ready.empty())
                return;
            m_unwatched = false;
            m_watching = true;
            seen = m_posts.load(std::memory_order_relaxed);
        }
        lookFor([&] { return m_posts.load(std::memory_order_acquire) != seen; }, s_awaitLook);
        bool finished = false;
        {
            // What finishes from here on posts its wake-up as usual.
            const std::lock_guard lock(m_mutex);
            m_watching = false;
            finished = !m_ready.empty();
        }
        if (!finished)
            return;
        resumeReady();
        if (std::chrono::steady_clock::now() >= end)
            return;
    }
}

void DbResumeQueue::detach()
{
    {
        const std::lock_guard lock(m_mutex);
        m_detached = true;
        m_ready.clear();
    }
    const std::lock_guard lock(m_receiverMutex);
    m_receiver.reset();
}

void DbJobDone::finish()
{
    if (m_state.exchange(finished, std::memory_order_acq_rel) == awaited)
        m_home->post(m_awaiting);
}

bool DbJobDone::suspend(std::coroutine_handle<> awaiting)
{
    m_awaiting = awaiting;
    m_home = DbResumeQueue::ofCurrentThread();
    m_home->expect();
    int expected = running;
    if (m_state.compare_exchange_strong(expected, awaited, std::memory_order_acq_rel))
        return true;
    m_home->forgo();
    return false;
}

DbWorker::DbWorker(const QString &name)
{
    mergeFreedBlocksAtOnce();
    setObjectName(name);
    start();
}

DbWorker::~DbWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    wait();
}

void DbWorker::post(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    wake();
}

void DbWorker::wake()
{
    m_posts.fetch_add(1, std::memory_order_release);
    m_posts.notify_one();
}

SqliteConnection &DbWorker::connection()
{
    if (!m_connection)
        throw PosError(QStringLiteral("the local database is not open"));
    return *m_connection;
}

void DbWorker::setConnection(SqliteConnection connection)
{
    m_connection.emplace(std::move(connection));
    m_open = true;
}

void DbWorker::run()
{
    for (;;) {
        // Read before the queue, so that a post made after the look below
        // ends the sleep.
        const std::uint32_t seen = m_posts.load(std::memory_order_acquire);
        Job job;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            } else if (m_stopping) {
                break;
            }
        }
        if (!job) {
            const bool posted = lookFor(
                [&] { return m_posts.load(std::memory_order_acquire) != seen; }, s_idleLook);
            if (!posted)
                m_posts.wait(seen, std::memory_order_acquire);
            continue;
        }
        try {
            job(*this);
        } catch (const std::exception &e) {
            // Jobs hand their failures to their caller; this only guards the thread.
            logE(QStringLiteral("database job failed"), QString::fromUtf8(e.what()));
        }
    }
    m_open = false;
    m_connection.reset();
}
