/*
 * Collects stamped log lines in memory and appends them to one file in batches. output() adds
 * lines and flushes when enough wait, and a self-renewing timer calls flush() for the rest. Lines
 * leave the queue for good once the file has taken them, so without a file or after a failed write
 * they stay, up to a cap.
 */
#include "logger_file_output.h"

#include "common/app_folders.h"
#include "common/logging/logger.h"
#include "logger.h"

namespace payment {

LoggerFileOutput::~LoggerFileOutput() = default;

QString LoggerFileOutput::stampOf(const QDateTime &local)
{
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss zzz"));
}

void LoggerFileOutput::init()
{
    openFile();
    if (!m_writeThrough)
        armTimer();
}

// Each firing flushes and then starts the timer again, which keeps the cycle going.
void LoggerFileOutput::armTimer()
{
    m_timer.start(flushIntervalMs, [this] {
        flush();
        armTimer();
    });
}

void LoggerFileOutput::openFile()
{
    // Once per process: a till running past midnight keeps its first day's file.
    const QString day = Clock::instance().nowLocal().toString(QStringLiteral("yyyy-MM-dd"));
    auto file = std::make_unique<QFile>(
        AppFolders::join(LogHelper::createLogDirectory(), day + QStringLiteral(".log")));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        printToConsole(QStringLiteral("Error initializing log file: ") + file->errorString());
        return;
    }
    // Handed over after a successful open, so a null m_file means that flush() must leave the
    // lines waiting.
    m_file = std::move(file);
    m_day = day;
}

void LoggerFileOutput::output(const LogOutputEvent &event)
{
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
    // One stamp for the whole event, so its lines stay recognisable as a group.
    const QString stamp = stampOf(Clock::instance().nowLocal()) + QLatin1Char(' ');
    for (const QString &line : event.lines)
        m_pending.append(stamp + line);
    // With 5003 lines waiting, the oldest three go and m_dropped grows by three.
    if (m_pending.size() > maxPendingLines) {
        const qsizetype excess = m_pending.size() - maxPendingLines;
        m_pending.remove(0, excess);
        m_dropped += excess;
    }
    if (m_writeThrough || m_pending.size() > flushAtLines)
        flush();
}

void LoggerFileOutput::flush()
{
    if (m_pending.isEmpty() || !m_file)
        return;
    QStringList taken;
    taken.swap(m_pending);
    QByteArray bytes;
    if (m_dropped > 0) {
        bytes += (stampOf(Clock::instance().nowLocal()) + QLatin1Char(' ') +
                  QString::number(m_dropped) + QStringLiteral(" lines dropped\n"))
                     .toUtf8();
    }
    for (const QString &line : taken) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    if (m_file->write(bytes) != bytes.size() || !m_file->flush()) {
        // Ahead of what arrived meanwhile, for the next flush.
        taken.append(m_pending);
        // m_dropped is left as it is, so the next flush reports the loss again.
        m_pending = std::move(taken);
        return;
    }
    m_dropped = 0;
}

} // namespace payment
