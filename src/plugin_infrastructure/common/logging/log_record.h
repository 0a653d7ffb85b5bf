#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Lowest first; the order is what the level filter compares.
enum class LogLevel { trace, debug, info, warning, error, fatal };

struct LogRecord {
    LogLevel level = LogLevel::info;
    QString message;
    std::optional<QString> error;
    // The error's own stack trace, one frame a line.
    QStringList stackTrace;
    // Frames at the logging call, outside the logging code.
    QStringList callStack;
    QDateTime time;
};

// One printed record as the outputs receive it.
struct LogOutputEvent {
    LogLevel level = LogLevel::info;
    QStringList lines;
};

class LogOutput {
public:
    virtual ~LogOutput() = default;
    virtual void init() {}
    virtual void output(const LogOutputEvent &event) = 0;
};
