#pragma once

#include "utils/logger_manager.h"

#include <QMutex>
#include <QMutexLocker>

#include <string>

// Collects the text of every log record while it lives, in memory, so tests
// need neither the console nor the log file (which a test may make unwritable).
class LogCapture {
public:
    LogCapture()
    {
        LoggerManager::setObserverForTests([this](LogLevel, const QString &text) {
            QMutexLocker lock(&m_mutex);
            m_text += text + QLatin1Char('\n');
        });
    }
    ~LogCapture() { LoggerManager::setObserverForTests({}); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::string text() const
    {
        QMutexLocker lock(&m_mutex);
        return m_text.toStdString();
    }

private:
    mutable QMutex m_mutex;
    QString m_text;
};
