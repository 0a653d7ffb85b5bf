#pragma once

#include <QPointer>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <any>
#include <optional>

// Awaits the finished signal of a route result or an overlay entry without a
// nested event loop. The guard answers an empty result when the notifier is
// already gone; one that finished before the await answers its result.
template<typename Notifier> QCoro::Task<std::any> awaitFinished(QPointer<Notifier> notifier)
{
    if (!notifier)
        co_return std::any{};
    if (notifier->isFinished())
        co_return notifier->result();
    std::any result = co_await qCoro(notifier.data(), &Notifier::finished);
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
