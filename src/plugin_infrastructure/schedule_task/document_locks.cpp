/*
 * Queues writers per document key. lock() takes its keys one by one and returns a Guard, whose
 * unlock() or destruction frees them again. Each entry counts its holders and waiters, and
 * _leave() erases it at zero, so lock() and unlock() must keep that count in step.
 */
#include "document_locks.h"

#include <algorithm>

DocumentLocks::Guard &DocumentLocks::Guard::operator=(Guard &&other) noexcept
{
    if (this != &other) {
        unlock();
        m_locks = std::exchange(other.m_locks, nullptr);
        m_held = std::move(other.m_held);
    }
    return *this;
}

void DocumentLocks::Guard::unlock()
{
    // Both members are emptied before anything is freed, so a second unlock(), or the destructor
    // after one, finds nothing to do.
    DocumentLocks *locks = std::exchange(m_locks, nullptr);
    std::vector<std::pair<QString, AsyncMutex::Guard>> held = std::move(m_held);
    m_held.clear();
    while (!held.empty()) {
        auto [key, guard] = std::move(held.back());
        held.pop_back();
        // Freed before _leave(), which may erase the entry that owns the mutex.
        guard.unlock();
        if (locks)
            locks->_leave(key);
    }
}

QStringList DocumentLocks::Guard::keys() const
{
    QStringList out;
    for (const auto &[key, guard] : m_held)
        out.append(key);
    return out;
}

DocumentLocks &DocumentLocks::instance()
{
    static DocumentLocks locks;
    return locks;
}

QString DocumentLocks::salesOrderKey(const QString &clientOrderMainID)
{
    return QStringLiteral("xs_order/") + clientOrderMainID;
}

QString DocumentLocks::needBillKey(const QString &deptCode, const QString &needBillCode)
{
    return QStringLiteral("ar_needbill/") + deptCode + QLatin1Char('/') + needBillCode;
}

QString DocumentLocks::eftActivityKey(const QString &buzTrxID)
{
    return QStringLiteral("eft_activity/") + buzTrxID;
}

void DocumentLocks::_leave(const QString &key)
{
    const auto it = m_entries.find(key);
    if (it != m_entries.end() && --it->second.users <= 0)
        m_entries.erase(it);
}

QCoro::Task<DocumentLocks::Guard> DocumentLocks::lock(QStringList keys)
{
    keys.removeIf([](const QString &key) { return key.trimmed().isEmpty(); });
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    Guard guard(this);
    for (const QString &key : keys) {
        Entry &entry = m_entries[key];
        // Counted before the wait, so a holder that leaves meanwhile cannot erase the mutex this
        // call queues on.
        ++entry.users;
        AsyncMutex *mutex = entry.mutex.get();
        try {
            AsyncMutex::Guard held = co_await mutex->lock();
            guard.m_held.emplace_back(key, std::move(held));
        } catch (...) {
            // Drops this key's count only; the destructor of guard frees the keys already taken.
            _leave(key);
            throw;
        }
    }
    co_return guard;
}
