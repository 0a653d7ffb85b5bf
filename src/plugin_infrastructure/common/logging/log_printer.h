#pragma once

#include "log_record.h"

// Draws a record as a box 120 characters wide: error, call stack, time and
// message, each part closed by a divider. The lines carry no colour: files
// and pipes get plain text, and a terminal colours them by level.
class PrettyLogPrinter {
public:
    static constexpr int lineLength = 120;
    // Frames shown of the stack at the logging call.
    static constexpr int methodCount = 2;
    // Frames shown of an error's stack trace.
    static constexpr int errorMethodCount = 8;

    explicit PrettyLogPrinter(QDateTime startTime);

    QStringList log(const LogRecord &record) const;

private:
    QDateTime m_startTime;
};

// One line: the level's label, the message and the error.
class SimpleLogPrinter {
public:
    static QStringList log(const LogRecord &record);
};

QString levelColour(LogLevel level);
QString levelLabel(LogLevel level);
inline const QString ansiReset = QStringLiteral("\033[0m");
