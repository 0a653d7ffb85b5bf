#pragma once

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace WorkerJob {

// Runs job on the thread pool while the event loop serves other requests;
// its result, or the exception it threw, comes back on the loop.
template<typename Job> QCoro::Task<std::invoke_result_t<Job &>> run(Job job)
{
    using Result = std::invoke_result_t<Job &>;
    using Outcome = std::pair<std::optional<Result>, std::exception_ptr>;
    QFuture<Outcome> running = QtConcurrent::run([job = std::move(job)]() mutable -> Outcome {
        try {
            return {job(), nullptr};
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    });
    co_await running;
    // Taken out of the future, not copied: its copy would live on with the
    // future's watcher and share the result's lists with the caller, whose
    // first change would then copy them whole on the loop.
    Outcome outcome = running.takeResult();
    if (outcome.second)
        std::rethrow_exception(outcome.second);
    Result result = std::move(*outcome.first);
    co_return result;
}

} // namespace WorkerJob
