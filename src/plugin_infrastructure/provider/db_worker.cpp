#include "db_worker.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// The coroutines waiting on one thread for finished jobs, resumed there in
// the order their jobs finished.
class DbResumeQueue {
public:
    // The queue of the calling thread, made at its first use there.
    static std::shared_ptr<DbResumeQueue> ofCurrentThread();

    // Any thread. Wakes the owner's loop unless a wake-up is already on its way.
    void post(std::coroutine_handle<> awaiting);
    // Owner thread, from its event loop.
    void resumeReady();
    // Owner thread, as it ends: what finishes later has no loop to resume on.
    void detach();

private:
    class Receiver;

    std::mutex m_mutex;
    std::deque<std::coroutine_handle<>> m_ready;
    bool m_wakeQueued = false;
    std::unique_ptr<QObject> m_receiver;
};

namespace {

const QEvent::Type s_resumeEvent = QEvent::Type(QEvent::registerEventType());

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
        }
        ~Home() { queue->detach(); }
        std::shared_ptr<DbResumeQueue> queue;
    };
    thread_local Home home;
    return home.queue;
}

void DbResumeQueue::post(std::coroutine_handle<> awaiting)
{
    const std::lock_guard lock(m_mutex);
    if (!m_receiver)
        return;
    m_ready.push_back(awaiting);
    if (m_wakeQueued)
        return;
    m_wakeQueued = true;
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

void DbResumeQueue::detach()
{
    std::unique_ptr<QObject> receiver;
    {
        const std::lock_guard lock(m_mutex);
        receiver = std::move(m_receiver);
        m_ready.clear();
    }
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
    int expected = running;
    return m_state.compare_exchange_strong(expected, awaited, std::memory_order_acq_rel);
}

DbWorker::DbWorker(const QString &name)
{
    setObjectName(name);
    start();
}

DbWorker::~DbWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    wait();
}

void DbWorker::post(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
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
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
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
