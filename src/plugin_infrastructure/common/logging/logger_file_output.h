#pragma once

#include "log_record.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

#include <memory>
#include <optional>

// Appends every kept record to the file of the current local day,
// <log folder>/yyyy-MM-dd.log, each line stamped "yyyy-MM-dd HH:mm:ss SSS ".
// The day's file is opened once, at the first record of that day.
class LoggerFileOutput final : public LogOutput {
public:
    explicit LoggerFileOutput(QStringConverter::Encoding encoding = QStringConverter::Utf8);
    ~LoggerFileOutput() override;

    void init() override;
    void output(const LogOutputEvent &event) override;

    // The current local date as "yyyy-MM-dd".
    static QString getCurrentDay();

private:
    // Opens the file of day unless it is the one already open; false when no
    // file could be opened.
    bool getDirectoryForLogRecord(const QString &day);

    QStringConverter::Encoding m_encoding;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QTextStream> m_sink;
    std::optional<QString> m_currentDay;
};
