#pragma once

#include <QString>

#include <stdexcept>

// The failure every layer raises and every service boundary turns into a
// "1001" envelope with its text.
class PosError : public std::runtime_error {
public:
    explicit PosError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Text of any exception, for envelopes and log lines.
QString exceptionText(const std::exception &e);
