#pragma once

#include "provider/sqlite_connection.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// The one thread that owns the database connection. Jobs run one at a time
// in the order they were posted; the connection is opened, used and closed
// only here.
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
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::optional<SqliteConnection> m_connection;
    std::atomic<bool> m_open = false;
};
