#pragma once

#include "log_record.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The process-wide logger. Made at its first use, which also deletes the log
// folder's old day files and support archives. Logging never throws into the
// caller: a failure of the file only leaves the record on the console.
// The caller's thread keeps a record's text, raw frames and time; one writer
// thread names the frames, draws the box and writes the console and the day
// file, in the order the records were made. An error record is written before
// its call returns; the rest are written at flush(), at the latest when the
// application object or the process ends.
class LoggerManager {
public:
    static LoggerManager &instance();
    // Writes every record still queued.
    ~LoggerManager();

    void verbose(const QString &text);
    void debug(const QString &text);
    void info(const QString &text, const std::optional<QString> &error = std::nullopt);
    void error(const QString &text, const std::optional<QString> &error,
               const QStringList &stackTrace);

    // Replaces the logger with a new one (level filter, printer, the day-file
    // output and the console); the new file output opens the day's file.
    void initLogger();
    // Deletes the day files six or more calendar days old and every ".zip"
    // archive of the log folder.
    void deleteLogsOfBefore5Day();
    // Returns once every record made before the call, on any thread, is written.
    void flush();
    // flush() of the instance if there is one; makes none (so no day file).
    static void flushExisting();

    // Records below this level are dropped.
    static constexpr LogLevel minimumLevel = LogLevel::info;

    // Drops the instance so the next use makes a fresh one, as a new process would.
    static void resetForTests();
    // Sees the text of every record before the level filter, so that tests can
    // read the lines the day file never keeps; an empty function stops it.
    static void setObserverForTests(std::function<void(LogLevel, const QString &)> observer);
    // False when a record at level would be neither kept nor seen, so that a
    // costly text of that level need not be built.
    static bool takes(LogLevel level);

    // The one entry of every record, for the operations above and the log_util
    // functions. It must be called straight from the function the caller
    // called: the frames shown start right above that function.
    void record(LogLevel level, const QString &text, const std::optional<QString> &error,
                const QStringList &stackTrace);
    // The same for a text that is costly to make (a record's JSON form): made
    // only when the record is kept, on the writer thread, from what makeText
    // holds; the observer has it made on the caller's thread.
    void record(LogLevel level, std::function<QString()> makeText);

private:
    LoggerManager();
    // A line of the logger's own on the console, in order with the records.
    void consoleNote(const QString &text);
    friend QString createLogDirectory();
    // Has the live instance's writer write what is queued and end; later
    // records are written on their callers.
    static void finishLive();

    struct Writer;
    std::unique_ptr<Writer> m_writer;
};

// Name of the log folder under the documents folder; "tesvar" until set.
void setLogFileFolder(const QString &name);
QString logFileFolder();

// The log folder's path, created when missing; a failure prints
// "createDirectory error" and the path is answered all the same.
QString createLogDirectory();
// The day files (".log") of the log folder, oldest name first.
QStringList listLogFiles();
