#pragma once

#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

// Runs a nested event loop until the task ends: what an awaiting caller on
// the event loop sees, thread hops included.
namespace BenchLoop {

namespace Detail {

template<typename T>
QCoro::Task<> finish(QCoro::Task<T> task, std::optional<T> *result, bool *done, QEventLoop *loop)
{
    result->emplace(co_await task);
    *done = true;
    loop->quit();
}

inline QCoro::Task<bool> finishVoid(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

} // namespace Detail

template<typename T> T runOnLoop(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    bool done = false;
    auto runner = Detail::finish(std::move(task), &result, &done, &loop);
    if (!done)
        loop.exec();
    return std::move(*result);
}

inline void runOnLoop(QCoro::Task<> task)
{
    runOnLoop(Detail::finishVoid(std::move(task)));
}

} // namespace BenchLoop
