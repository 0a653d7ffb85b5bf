#pragma once

#include <QCoreApplication>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <any>
#include <coroutine>
#include <optional>

// Awaits the finished signal of a route result or an overlay entry without a
// nested event loop. The awaiter continues one loop turn after the signal,
// never inside the code that finished the notifier, and also when the
// notifier is deleted right after (a resume tied to it would be dropped).
template<typename Notifier> class FinishedAwaiter {
public:
    explicit FinishedAwaiter(QPointer<Notifier> notifier) : m_notifier(std::move(notifier)) {}

    bool await_ready() const { return !m_notifier || m_notifier->isFinished(); }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_suspended = true;
        m_connection = QObject::connect(
            m_notifier.data(), &Notifier::finished, [this, awaiting](const std::any &result) {
                QObject::disconnect(m_connection);
                m_result = result;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [awaiting] { awaiting.resume(); },
                    Qt::QueuedConnection);
            });
    }
    std::any await_resume()
    {
        if (!m_suspended && m_notifier)
            return m_notifier->result();
        return m_result;
    }

private:
    QPointer<Notifier> m_notifier;
    QMetaObject::Connection m_connection;
    std::any m_result;
    bool m_suspended = false;
};

// A notifier already gone answers an empty result; one finished before the
// await answers its result.
template<typename Notifier> QCoro::Task<std::any> awaitFinished(QPointer<Notifier> notifier)
{
    std::any result = co_await FinishedAwaiter<Notifier>(std::move(notifier));
    co_return result;
}

// The same, typed: nothing when the result is empty or of another type.
template<typename Result, typename Notifier>
QCoro::Task<std::optional<Result>> awaitResult(QPointer<Notifier> notifier)
{
    const std::any result = co_await awaitFinished(std::move(notifier));
    if (const auto *typed = std::any_cast<Result>(&result))
        co_return *typed;
    co_return std::nullopt;
}
