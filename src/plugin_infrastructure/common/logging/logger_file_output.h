#pragma once

#include "log_record.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

#include <memory>
#include <optional>
#include <utility>

// Appends every kept record to the file of the current local day,
// <log folder>/yyyy-MM-dd.log, each line stamped "yyyy-MM-dd HH:mm:ss SSS ".
// The day's file is opened once, at the first record of that day.
class LoggerFileOutput final : public LogOutput {
public:
    explicit LoggerFileOutput(QStringConverter::Encoding encoding = QStringConverter::Utf8);
    ~LoggerFileOutput() override;

    void init() override;
    // Stamped with the process clock's time.
    void output(const LogOutputEvent &event) override;
    // Stamped with the record's time; a new day's file goes into the record's
    // log folder when it has one.
    void outputRecord(const LogOutputEvent &event, const LogRecord &record) override;

    // The current local date as "yyyy-MM-dd".
    static QString getCurrentDay();

    // The UTC milliseconds [first, end) of the open file's day; empty while no
    // file is open.
    std::pair<qint64, qint64> openDaySpan() const { return m_daySpan; }

private:
    void write(const LogOutputEvent &event, const QDateTime &localTime, const QString &directory);
    // Opens the file of day unless it is the one already open; false when no
    // file could be opened. An empty directory is looked up.
    bool getDirectoryForLogRecord(const QString &day, const QString &directory = QString());

    QStringConverter::Encoding m_encoding;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QTextStream> m_sink;
    std::optional<QString> m_currentDay;
    std::pair<qint64, qint64> m_daySpan{0, 0};
};
