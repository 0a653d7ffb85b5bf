#pragma once

#include "log_printer.h"
#include "log_record.h"

#include <memory>
#include <vector>

// A level filter, a printer and the outputs every kept record goes to.
class Logger {
public:
    Logger(LogLevel minimumLevel, std::vector<std::unique_ptr<LogOutput>> outputs);

    bool accepts(LogLevel level) const { return level >= m_minimumLevel; }
    void log(const LogRecord &record);

private:
    LogLevel m_minimumLevel;
    PrettyLogPrinter m_printer;
    std::vector<std::unique_ptr<LogOutput>> m_outputs;
};

class ConsoleLogOutput final : public LogOutput {
public:
    void output(const LogOutputEvent &event) override;
};

// One line to standard output, for the logger's own notes.
void printToConsole(const QString &text);
