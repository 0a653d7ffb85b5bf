/*
 * Cleans log texts, shapes them into lines and hands each event to a day-file output and a console
 * output. The single logger is made on first use, which also opens the day file and prunes old
 * ones, and it is let go when the application quits. A flag outlives it, so that a logger made
 * after the quit writes through without a timer. Exporting flushes the waiting lines, zips the day
 * files on a worker thread and writes the archive beside the log folder.
 */
#include "logger.h"

#include "card_data_mask.h"
#include "common/app_folders.h"
#include "common/clock.h"
#include "common/logging/log_printer.h"
#include "common/logging/log_redaction.h"
#include "common/logging/logger.h"
#include "common/pos_error.h"
#include "data/application/service/support_archive.h"
#include "logger_file_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace payment {

namespace {

// Null before the first use and again after release() or resetForTests(); instance() fills it.
std::unique_ptr<LogHelper> s_logHelper;
// The application that releases the logger when it quits, and whether it has.
QPointer<QCoreApplication> s_releasingApp;
bool s_released = false;

// Hours are neither padded nor wrapped at a day: 3,723,004 ms reads "1:02:03.004".
QString elapsedSince(qint64 ms)
{
    // The wall clock can be set back after the start, which would give a negative span.
    ms = std::max<qint64>(ms, 0);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3'600'000)
        .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

LogHelper &LogHelper::instance()
{
    if (!s_logHelper) {
        // The pointer is set after the constructor returns, so code run by the constructor must
        // not call instance(): it would still find null and build another logger. The pruning
        // there calls info() on the object itself.
        s_logHelper.reset(new LogHelper);
        releaseAtQuit();
    }
    return *s_logHelper;
}

void LogHelper::resetForTests()
{
    s_logHelper.reset();
    s_released = false;
}

// A logger left to the static destructors would outlive the clock and the
// event loop that its flush timer posts to.
void LogHelper::releaseAtQuit()
{
    QCoreApplication *app = QCoreApplication::instance();
    // One connection per application object. The QPointer clears itself when that object dies, so
    // a later application gets its own connection.
    if (!app || s_releasingApp == app)
        return;
    s_releasingApp = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, &LogHelper::release);
}

void LogHelper::release()
{
    // Set even when no logger exists, because one made after this point must also write through.
    s_released = true;
    if (!s_logHelper)
        return;
    // The file output's destructor does not flush, so lines still waiting would be lost with the
    // reset.
    s_logHelper->m_file->flush();
    s_logHelper.reset();
}

LogHelper::LogHelper()
    : m_start(Clock::instance().nowLocal())
{
    m_file = std::make_unique<LoggerFileOutput>();
    // Before init(), which decides from this flag whether to start the flush timer.
    m_file->setWriteThrough(s_released);
    m_console = std::make_unique<ConsoleLogOutput>();
    m_file->init();
    m_console->init();
    // After the outputs, so that what the pruning reports is kept; the day
    // file just opened is today's and stays.
    deleteLogsOfBefore7Day();
}

LogHelper::~LogHelper() = default;

QString LogHelper::createLogDirectory()
{
    const QString path = AppFolders::join(AppFolders::documents(), logFolderName());
    QDir().mkpath(path);
    return path;
}

QString LogHelper::clean(const QString &text)
{
    return CardDataMask::mask(LogRedaction::redactText(text));
}

void LogHelper::info(const QString &text)
{
    log(LogLevel::info, text, std::nullopt);
}

void LogHelper::debug(const QString &text)
{
    log(LogLevel::debug, text, std::nullopt);
}

void LogHelper::error(const QString &text, const std::optional<QString> &error)
{
    log(LogLevel::error, text, error);
}

// The shared path of info(), debug() and error(). A debug event is a single line without a time.
// The others get a heading line with the time, the span since the logger was made and the level,
// then the error's lines if there are any, then the message's lines.
void LogHelper::log(LogLevel level, const QString &text, const std::optional<QString> &error)
{
    try {
        const QDateTime now = Clock::instance().nowLocal();
        const QString message = clean(text);
        LogOutputEvent event{level, {}};
        if (level == LogLevel::debug) {
            event.lines.append(levelLabel(level) + QStringLiteral("  ") + message);
        } else {
            event.lines.append(now.toString(QStringLiteral("HH:mm:ss.zzz")) +
                               QStringLiteral(" (+") + elapsedSince(m_start.msecsTo(now)) +
                               QStringLiteral(") ") + levelLabel(level));
            // The error text is cleaned on its own, since it does not pass through the message's
            // clean() above. Both are split after cleaning, so that a pattern is looked for in the
            // whole text.
            if (error)
                event.lines.append(clean(*error).split(QLatin1Char('\n')));
            event.lines.append(message.split(QLatin1Char('\n')));
        }
        m_file->output(event);
        m_console->output(event);
    } catch (...) {
        // Logging never fails its caller.
    }
}

// Takes the age from the file name, not from the file's own times. Archives in this folder go
// whatever their age, and a file whose name is not a day is reported and kept.
void LogHelper::deleteLogsOfBefore7Day()
{
    const QDir folder(createLogDirectory());
    const QDateTime now = Clock::instance().nowLocal();
    constexpr qint64 dayMicroseconds = 86'400'000'000;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString name = entry.fileName();
        if (name.endsWith(QStringLiteral(".zip"))) {
            QFile::remove(entry.absoluteFilePath());
            continue;
        }
        const QString dayText = QString(name).remove(QStringLiteral(".log"));
        const QDate date = QDate::fromString(dayText, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            info(QStringLiteral("deleteLogsOfBefore7Day:") +
                 QStringLiteral("Invalid date format: ") + dayText);
            continue;
        }
        // Counted from the start of the file's day. At noon on 10 January the file of 2 January is
        // 8.5 days old and goes, while that of 3 January is 7.5 days old and stays.
        const qint64 micros = date.startOfDay().msecsTo(now) * 1000;
        if (micros / dayMicroseconds >= 8)
            QFile::remove(entry.absoluteFilePath());
    }
}

QCoro::Task<std::optional<QString>> LogHelper::exportLogs()
{
    try {
        const QDir folder(createLogDirectory());
        if (!folder.exists())
            co_return std::nullopt;
        // The day's lines first, so the archive holds them.
        m_file->flush();
        QList<SupportArchive::Entry> entries;
        for (const QFileInfo &file :
             folder.entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
            // The day file exists from the first log call on, empty or not.
            if (file.isReadable() && file.size() > 0)
                entries.append({file.fileName(), file.absoluteFilePath()});
        }
        // Empty files were skipped above, so a folder holding nothing but empty day files also
        // yields no archive.
        if (entries.isEmpty())
            co_return std::nullopt;
        // Zipping on the loop would stall the till during a support upload.
        QFuture<QByteArray> zipping =
            QtConcurrent::run([entries] { return SupportArchive::zip(entries); });
        // The lambda holds its own copy of the list, so the worker shares no data with this
        // coroutine while it is suspended.
        const QByteArray bytes = co_await zipping;
        // The ISO text is cut at its "T", leaving the date for the file name.
        const QString day =
            Clock::instance().nowLocal().toString(Qt::ISODate).section(QLatin1Char('T'), 0, 0);
        const QString path =
            AppFolders::join(AppFolders::documents(),
                             QStringLiteral("payment_logs_") + day + QStringLiteral(".zip"));
        // A second export on the same day replaces the first, as the name holds the day alone.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size())
            throw PosError(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
        out.close();
        co_return path;
    } catch (const std::exception &e) {
        // The caller sees the same empty result as for a folder without logs; the log line tells
        // the two apart.
        error(QStringLiteral("Failed to export logs"), exceptionText(e));
    }
    co_return std::nullopt;
}

} // namespace payment
