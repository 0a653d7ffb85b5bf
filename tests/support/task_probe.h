#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Starts a task and keeps its value once it ends, without running a loop:
// for tests that check a task is still waiting while other things happen.
template<typename T> class TaskProbe {
public:
    explicit TaskProbe(QCoro::Task<T> task) : m_value(std::make_shared<std::optional<T>>())
    {
        m_runner = std::make_unique<QCoro::Task<>>(collect(std::move(task), m_value));
    }

    bool done() const { return m_value->has_value(); }
    const T &value() const { return **m_value; }

private:
    static QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> value)
    {
        T result = co_await std::move(task);
        value->emplace(std::move(result));
    }

    std::shared_ptr<std::optional<T>> m_value;
    std::unique_ptr<QCoro::Task<>> m_runner;
};
