/*
 * Filters records by level, formats each kept one once and passes the same lines to the outputs in
 * the order given. Logger takes no lock, so log() calls must come one at a time, as
 * LoggerManager's writer makes them. Console text is flushed after each record or note.
 */
#include "logger.h"

#include "common/clock.h"

#include <cstdio>

#include <unistd.h>

Logger::Logger(LogLevel minimumLevel, std::vector<std::unique_ptr<LogOutput>> outputs)
    : m_minimumLevel(minimumLevel)
    , m_printer(Clock::instance().nowLocal())
    , m_outputs(std::move(outputs))
{
    for (const auto &output : m_outputs)
        output->init();
}

void Logger::log(const LogRecord &record)
{
    if (!accepts(record.level))
        return;
    // Debug records are one line; the rest get the box.
    const LogOutputEvent event{record.level, record.level == LogLevel::debug
                                                 ? SimpleLogPrinter::log(record)
                                                 : m_printer.log(record)};
    for (const auto &output : m_outputs)
        output->outputRecord(event, record);
}

void ConsoleLogOutput::output(const LogOutputEvent &event)
{
    // Colour only where a person reads a terminal; a pipe or a file gets
    // the file's plain lines.
    static const bool s_terminal = isatty(fileno(stdout)) == 1;
    const QByteArray colour = s_terminal ? levelColour(event.level).toUtf8() : QByteArray();
    // No colour means no reset either, so plain lines hold no escape codes.
    const QByteArray reset = colour.isEmpty() ? QByteArray() : ansiReset.toUtf8();
    QByteArray text;
    for (const QString &line : event.lines) {
        text += colour;
        text += line.toUtf8();
        text += reset;
        text += '\n';
    }
    // A single write keeps a record's lines together when other threads print to stdout.
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Output to a pipe or file is fully buffered; without the flush, lines would wait in memory
    // and be lost in a crash.
    std::fflush(stdout);
}

void printToConsole(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
