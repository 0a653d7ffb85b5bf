#pragma once

#include "schedule_task/async_mutex.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// First come, first served locks on documents by key, so that two writers of
// one order or bill (two tills through the server node, or a save racing a
// payment) run one after the other from their first read to their commit.
// A key's entry exists only while someone holds or waits for it.
class DocumentLocks {
public:
    class [[nodiscard]] Guard {
    public:
        Guard() = default;
        ~Guard() { unlock(); }
        Guard(Guard &&other) noexcept
            : m_locks(std::exchange(other.m_locks, nullptr))
            , m_held(std::move(other.m_held))
        {
        }
        Guard &operator=(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

        // Frees the keys in the reverse order of taking.
        void unlock();
        QStringList keys() const;

    private:
        friend class DocumentLocks;
        explicit Guard(DocumentLocks *locks)
            : m_locks(locks)
        {
        }
        DocumentLocks *m_locks = nullptr;
        std::vector<std::pair<QString, AsyncMutex::Guard>> m_held;
    };

    static DocumentLocks &instance();

    static QString salesOrderKey(const QString &clientOrderMainID);
    static QString needBillKey(const QString &deptCode, const QString &needBillCode);
    static QString eftActivityKey(const QString &buzTrxID);

    // Takes every key, blank ones left out, once each and in sorted order, so
    // two writers that need the same keys can never wait on each other.
    [[nodiscard]] QCoro::Task<Guard> lock(QStringList keys);

    // Keys held or waited for.
    int entryCount() const { return int(m_entries.size()); }

private:
    struct Entry {
        std::unique_ptr<AsyncMutex> mutex = std::make_unique<AsyncMutex>();
        // Holders and waiters: the entry goes when the last one leaves.
        int users = 0;
    };

    void _leave(const QString &key);

    std::map<QString, Entry> m_entries;
};
