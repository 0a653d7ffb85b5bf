#pragma once

#include "common/clock.h"
#include "common/pos_error.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <deque>
#include <optional>

// Raised by AsyncMutex::lock when the wait outlasts its time-out.
class AsyncLockTimeout : public PosError {
public:
    explicit AsyncLockTimeout(std::chrono::milliseconds timeout);
};

// A mutual-exclusion lock for coroutines on the event loop. Waiters are served
// first come, first served; a waiter whose time-out passes on the process
// clock leaves the queue with AsyncLockTimeout. The mutex must outlive every
// pending lock() and every Guard.
class AsyncMutex {
public:
    class [[nodiscard]] Guard {
    public:
        Guard() = default;
        ~Guard() { unlock(); }
        Guard(Guard &&other) noexcept
            : m_mutex(std::exchange(other.m_mutex, nullptr))
        {
        }
        Guard &operator=(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

        void unlock();
        bool ownsLock() const { return m_mutex != nullptr; }

    private:
        friend class AsyncMutex;
        explicit Guard(AsyncMutex *mutex)
            : m_mutex(mutex)
        {
        }
        AsyncMutex *m_mutex = nullptr;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    // Waits without limit.
    QCoro::Task<Guard> lock();
    QCoro::Task<Guard> lock(std::chrono::milliseconds timeout);

    bool isLocked() const { return m_locked; }
    int waiterCount() const { return int(m_waiters.size()); }

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        ClockTimer timer;
        bool timedOut = false;
    };
    struct WaitAwaiter;

    QCoro::Task<Guard> acquire(std::optional<std::chrono::milliseconds> timeout);
    void release();

    bool m_locked = false;
    std::deque<Waiter *> m_waiters;
};
