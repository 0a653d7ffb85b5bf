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
    // The log folder, looked up when the record was made because its day may
    // need a new file; empty otherwise.
    QString logDirectory;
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
    // For an output that needs more of the record than its lines.
    virtual void outputRecord(const LogOutputEvent &event, const LogRecord & /*record*/)
    {
        output(event);
    }
};
