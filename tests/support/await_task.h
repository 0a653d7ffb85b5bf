#pragma once

#include "support/event_loop_wait.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace AwaitTaskDetail {

template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error,
                      bool &done)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr &error, bool &done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

} // namespace AwaitTaskDetail

// Runs the real event loop until the task ends and gives its result, or
// rethrows its failure (QCoro::waitFor would wait for ever on a failure).
template<typename T> T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = AwaitTaskDetail::capture<T>(std::move(task), result, error, done);
    if (!spinUntil([&done] { return done; }))
        throw std::runtime_error("the task did not end");
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> task)
{
    std::exception_ptr error;
    bool done = false;
    auto runner = AwaitTaskDetail::captureVoid(std::move(task), error, done);
    if (!spinUntil([&done] { return done; }))
        throw std::runtime_error("the task did not end");
    if (error)
        std::rethrow_exception(error);
}
