#pragma once

#include "common/pos_error.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>

// The outcome of a record operation that may meet bad stored data (a row
// whose JSON text is missing or broken): the value, or a message saying which
// row and what is wrong. Callers skip and log such a row instead of stopping.
template<typename T> class [[nodiscard]] RecordResult {
public:
    static RecordResult success(T value)
    {
        RecordResult result;
        result.m_value = std::move(value);
        return result;
    }
    static RecordResult failure(QString message)
    {
        RecordResult result;
        result.m_message = std::move(message);
        return result;
    }

    // Runs `make`; a failure it throws becomes the result's message, after `context`.
    template<typename Make> static RecordResult attempt(const QString &context, Make &&make)
    {
        try {
            return success(make());
        } catch (const PosError &e) {
            return failure(context + QStringLiteral(": ") + e.message());
        } catch (const std::exception &e) {
            return failure(context + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }

    bool isSuccess() const { return m_value.has_value(); }
    const QString &message() const { return m_message; }
    // Throws PosError with the message when the operation failed.
    const T &value() const &
    {
        if (!m_value)
            throw PosError(m_message);
        return *m_value;
    }
    T value() &&
    {
        if (!m_value)
            throw PosError(m_message);
        return std::move(*m_value);
    }

private:
    RecordResult() = default;

    std::optional<T> m_value;
    QString m_message;
};
