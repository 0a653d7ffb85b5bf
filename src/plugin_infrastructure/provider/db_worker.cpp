#include "db_worker.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"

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
