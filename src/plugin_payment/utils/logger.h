#pragma once

#include "common/logging/log_record.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace payment {

class LoggerFileOutput;

// The plug-in's logger, apart from the application's logs: its own day files
// in <documents>/qiv_plugin_payment, kept for the day and the seven before.
// Every line is redacted and card data masked before it goes anywhere.
class LogHelper {
public:
    static LogHelper &instance();
    ~LogHelper();

    void info(const QString &text);
    // Console only.
    void debug(const QString &text);
    void error(const QString &text, const std::optional<QString> &error = std::nullopt);

    void deleteLogsOfBefore7Day();
    // The path of <documents>/payment_logs_<day>.zip with every day file, or
    // nothing without a day file. The zip is built on a worker thread.
    QCoro::Task<std::optional<QString>> exportLogs();

    LoggerFileOutput &fileOutput() { return *m_file; }

    static QString logFolderName() { return QStringLiteral("qiv_plugin_payment"); }
    // Made when missing; a failure is left for the file opening to report.
    static QString createLogDirectory();
    // What every line goes through.
    static QString clean(const QString &text);

    // The next use makes a fresh logger, as a new process would.
    static void resetForTests();
    // Writes what waits and lets the logger go while the clock and the event
    // loop still run; the application's quit does it. A line logged later
    // is written at once, with no timer.
    static void release();

private:
    LogHelper();
    static void releaseAtQuit();
    void log(LogLevel level, const QString &text, const std::optional<QString> &error);

    QDateTime m_start;
    // Owned here; the console is the other output.
    std::unique_ptr<LoggerFileOutput> m_file;
    std::unique_ptr<LogOutput> m_console;
};

} // namespace payment
