#pragma once

#include "utils/logger.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

namespace payment {

// The one completion of a provider operation: the first delivery wins, a
// later one is logged and dropped, so a late reply, a duplicate frame and a
// cancel racing each other still give the caller exactly one result.
// Copies share the one completion. The waiter resumes from the event loop,
// never inside the code that delivers.
template<typename T> class OneShotResult {
public:
    explicit OneShotResult(QString what = QStringLiteral("payment result"))
        : m_state(std::make_shared<State>())
    {
        m_state->what = std::move(what);
    }

    bool isDelivered() const { return m_state->delivered; }

    bool deliver(T value)
    {
        if (!accept())
            return false;
        m_state->value.emplace(std::move(value));
        wake();
        return true;
    }

    bool fail(std::exception_ptr error)
    {
        if (!accept())
            return false;
        m_state->error = std::move(error);
        wake();
        return true;
    }

    // Completes once something is delivered.
    QCoro::Task<T> result() const
    {
        const std::shared_ptr<State> state = m_state;
        Awaiter awaiter{state};
        co_await awaiter;
        if (state->error)
            std::rethrow_exception(state->error);
        co_return std::move(*state->value);
    }

private:
    struct State {
        QString what;
        bool delivered = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->delivered; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
        void await_resume() const noexcept {}
    };

    bool accept()
    {
        if (m_state->delivered) {
            LogHelper::instance().info(m_state->what +
                                       QStringLiteral(": a second delivery was dropped"));
            return false;
        }
        m_state->delivered = true;
        return true;
    }

    void wake()
    {
        if (!m_state->waiter)
            return;
        const std::coroutine_handle<> waiter = std::exchange(m_state->waiter, {});
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};

} // namespace payment
