#include "async_mutex.h"

#include <algorithm>

AsyncLockTimeout::AsyncLockTimeout(std::chrono::milliseconds timeout)
    : PosError(QStringLiteral("lock wait timed out after %1 ms").arg(timeout.count()))
{
}

AsyncMutex::Guard &AsyncMutex::Guard::operator=(Guard &&other) noexcept
{
    if (this != &other) {
        unlock();
        m_mutex = std::exchange(other.m_mutex, nullptr);
    }
    return *this;
}

void AsyncMutex::Guard::unlock()
{
    if (auto *mutex = std::exchange(m_mutex, nullptr))
        mutex->release();
}

struct AsyncMutex::WaitAwaiter {
    AsyncMutex *mutex;
    Waiter *waiter;
    std::optional<std::chrono::milliseconds> timeout;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        waiter->handle = handle;
        mutex->m_waiters.push_back(waiter);
        if (!timeout)
            return;
        waiter->timer.start(timeout->count(), [mutex = mutex, waiter = waiter] {
            std::erase(mutex->m_waiters, waiter);
            waiter->timedOut = true;
            waiter->handle.resume();
        });
    }
    void await_resume() const noexcept {}
};

QCoro::Task<AsyncMutex::Guard> AsyncMutex::lock()
{
    return acquire(std::nullopt);
}

QCoro::Task<AsyncMutex::Guard> AsyncMutex::lock(std::chrono::milliseconds timeout)
{
    return acquire(timeout);
}

QCoro::Task<AsyncMutex::Guard> AsyncMutex::acquire(std::optional<std::chrono::milliseconds> timeout)
{
    if (!m_locked) {
        m_locked = true;
        co_return Guard(this);
    }
    Waiter waiter;
    co_await WaitAwaiter{this, &waiter, timeout};
    if (waiter.timedOut)
        throw AsyncLockTimeout(*timeout);
    // release() handed the lock over without freeing it.
    co_return Guard(this);
}

void AsyncMutex::release()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    Waiter *next = m_waiters.front();
    m_waiters.pop_front();
    next->timer.stop();
    // Resumed last: the new holder may run anything, including code that
    // ends this mutex's owner.
    next->handle.resume();
}
