/*
 * Appends stamped lines to one file per local day, changing files when a record's day differs from
 * the open one. Both output methods go through write(), which gets the right file before it stamps
 * and flushes. The file, stream, day and span are set together and cleared together; LoggerManager
 * reads the span to tell when a record may need another file.
 */
#include "logger_file_output.h"

#include "common/app_folders.h"
#include "common/clock.h"
#include "logger_manager.h"

namespace {
const QString s_dayFormat = QStringLiteral("yyyy-MM-dd");
} // namespace

LoggerFileOutput::LoggerFileOutput(QStringConverter::Encoding encoding)
    : m_encoding(encoding)
{
}

LoggerFileOutput::~LoggerFileOutput() = default;

void LoggerFileOutput::init()
{
    getDirectoryForLogRecord(getCurrentDay());
}

QString LoggerFileOutput::getCurrentDay()
{
    return Clock::instance().nowLocal().toString(s_dayFormat);
}

bool LoggerFileOutput::getDirectoryForLogRecord(const QString &day, const QString &directory)
{
    // An unset day equals no text, so after a failed open the next record tries again.
    if (m_currentDay == day)
        return m_sink != nullptr;
    // The stream goes first: it points to the file and writes out its buffer when destroyed.
    m_sink.reset();
    m_file.reset();
    m_currentDay.reset();
    m_daySpan = {0, 0};

    auto file = std::make_unique<QFile>(AppFolders::join(
        directory.isEmpty() ? createLogDirectory() : directory, day + QStringLiteral(".log")));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return false; // retried at the next record; until then the console has it
    m_file = std::move(file);
    m_sink = std::make_unique<QTextStream>(m_file.get());
    m_sink->setEncoding(m_encoding);
    m_currentDay = day;
    // Taking both midnights in local time keeps days of 23 or 25 hours right; at UTC+2 the span
    // runs from 22:00 to 22:00 UTC.
    const QDate date = QDate::fromString(day, s_dayFormat);
    m_daySpan = {date.startOfDay().toMSecsSinceEpoch(),
                 date.addDays(1).startOfDay().toMSecsSinceEpoch()};
    return true;
}

void LoggerFileOutput::output(const LogOutputEvent &event)
{
    write(event, Clock::instance().nowLocal(), QString());
}

void LoggerFileOutput::outputRecord(const LogOutputEvent &event, const LogRecord &record)
{
    write(event, record.time, record.logDirectory);
}

void LoggerFileOutput::write(const LogOutputEvent &event, const QDateTime &now,
                             const QString &directory)
{
    // The day comes from the record's time, so one made just before midnight but written after it
    // still goes to the old day's file.
    if (!getDirectoryForLogRecord(now.toString(s_dayFormat), directory))
        return;
    switch (event.level) {
    case LogLevel::info:
    case LogLevel::warning:
    case LogLevel::error:
    case LogLevel::fatal:
        break;
    case LogLevel::trace:
    case LogLevel::debug:
        return;
    }
    // One stamp for all lines of a record.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss zzz "));
    for (const QString &line : event.lines)
        *m_sink << stamp << line << '\n';
    m_sink->flush();
}
