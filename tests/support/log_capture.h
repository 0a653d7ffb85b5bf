#pragma once

#include "common/logging/logger_manager.h"

#include <QMutex>
#include <QStringList>

#include <string>

// Collects the text of every log record, of any level, for the scope of a
// test; the level filter of the day file does not apply.
class LogCapture {
public:
    LogCapture()
    {
        LoggerManager::setObserverForTests([this](LogLevel level, const QString &text) {
            const QMutexLocker lock(&m_mutex);
            m_records.append({level, text});
        });
    }
    ~LogCapture() { LoggerManager::setObserverForTests({}); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList texts(LogLevel level) const
    {
        const QMutexLocker lock(&m_mutex);
        QStringList texts;
        for (const auto &[recordLevel, text] : m_records) {
            if (recordLevel == level)
                texts.append(text);
        }
        return texts;
    }

    // Every record followed by a line break.
    std::string text() const
    {
        const QMutexLocker lock(&m_mutex);
        QString all;
        for (const auto &record : m_records)
            all += record.second + QLatin1Char('\n');
        return all.toStdString();
    }

    QString joined() const
    {
        const QMutexLocker lock(&m_mutex);
        QStringList texts;
        for (const auto &record : m_records)
            texts.append(record.second);
        return texts.join(QLatin1Char('\n'));
    }

private:
    mutable QMutex m_mutex;
    QList<std::pair<LogLevel, QString>> m_records;
};
