#include "logger_manager.h"

#include "common/app_folders.h"
#include "common/clock.h"
#include "logger.h"
#include "logger_file_output.h"
#include "stack_trace.h"

#include <QDir>
#include <QFileInfo>

namespace {

QMutex s_instanceMutex;
std::unique_ptr<LoggerManager> s_instance;

QMutex s_observerMutex;
std::function<void(LogLevel, const QString &)> s_observer;

QMutex s_folderMutex;
QString s_fileFolder = QStringLiteral("tesvar");

} // namespace

LoggerManager &LoggerManager::instance()
{
    QMutexLocker lock(&s_instanceMutex);
    if (s_instance)
        return *s_instance;
    s_instance.reset(new LoggerManager);
    LoggerManager &manager = *s_instance;
    manager.initLogger();
    lock.unlock();
    // Once per process, after the logger exists so that a failure can be logged.
    manager.deleteLogsOfBefore5Day();
    return manager;
}

LoggerManager::~LoggerManager() = default;

void LoggerManager::resetForTests()
{
    QMutexLocker lock(&s_instanceMutex);
    s_instance.reset();
}

void LoggerManager::setObserverForTests(std::function<void(LogLevel, const QString &)> observer)
{
    QMutexLocker lock(&s_observerMutex);
    s_observer = std::move(observer);
}

void LoggerManager::initLogger()
{
    try {
        std::vector<std::unique_ptr<LogOutput>> outputs;
        outputs.push_back(std::make_unique<LoggerFileOutput>(QStringConverter::Utf8));
        outputs.push_back(std::make_unique<ConsoleLogOutput>());
        auto logger = std::make_unique<Logger>(minimumLevel, std::move(outputs));
        QMutexLocker lock(&m_mutex);
        m_logger = std::move(logger);
    } catch (...) {
        // Keep the previous logger; logging must not fail its caller.
    }
}

__attribute__((noinline)) void LoggerManager::record(LogLevel level, const QString &text,
                                                     const std::optional<QString> &error,
                                                     const QStringList &stackTrace)
{
    {
        QMutexLocker lock(&s_observerMutex);
        if (s_observer)
            s_observer(level, text);
    }
    if (level < minimumLevel)
        return;
    try {
        LogRecord entry;
        entry.level = level;
        entry.message = text + QLatin1Char('\n');
        entry.error = error;
        entry.stackTrace = stackTrace;
        if (!error) {
            // Frames: currentStackTrace, this function, the called logging
            // function, then the caller's own.
            entry.callStack = currentStackTrace(2, PrettyLogPrinter::methodCount);
        }
        entry.time = Clock::instance().nowLocal();
        QMutexLocker lock(&m_mutex);
        if (m_logger)
            m_logger->log(entry);
    } catch (...) {
    }
}

__attribute__((noinline)) void LoggerManager::verbose(const QString &text)
{
    try {
        record(LogLevel::trace, text, std::nullopt, {});
    } catch (...) {
    }
}

__attribute__((noinline)) void LoggerManager::debug(const QString &text)
{
    try {
        record(LogLevel::debug, text, std::nullopt, {});
    } catch (...) {
    }
}

__attribute__((noinline)) void LoggerManager::info(const QString &text,
                                                   const std::optional<QString> &error)
{
    try {
        record(LogLevel::info, text, error, {});
    } catch (...) {
    }
}

__attribute__((noinline)) void LoggerManager::error(const QString &text,
                                                    const std::optional<QString> &error,
                                                    const QStringList &stackTrace)
{
    try {
        record(LogLevel::error, text, error, stackTrace);
    } catch (...) {
    }
}

void LoggerManager::deleteLogsOfBefore5Day()
{
    try {
        const QDir folder(createLogDirectory());
        const QDateTime now = Clock::instance().nowLocal();
        const QString nowText = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
            const QString name = entry.fileName();
            QFile file(entry.absoluteFilePath());
            if (name.endsWith(QStringLiteral(".zip"))) {
                if (!file.remove())
                    info(QStringLiteral("deleteLogsOfBefore7Day:") + file.errorString());
                continue;
            }
            const QDate logDate = QDate::fromString(QString(name).remove(QStringLiteral(".log")),
                                                    QStringLiteral("yyyy-MM-dd"));
            if (!logDate.isValid())
                continue;
            // Calendar days, so a change of summer time does not move the cut.
            const qint64 difference = logDate.daysTo(now.date());
            printToConsole(QStringLiteral("deleteLogsOfBefore7Day logDate:") +
                           logDate.toString(QStringLiteral("yyyy-MM-dd")) +
                           QStringLiteral(", currentDate:") + nowText +
                           QStringLiteral(", difference:") + QString::number(difference));
            if (difference >= 6 && !file.remove())
                info(QStringLiteral("deleteLogsOfBefore7Day:") + file.errorString());
        }
    } catch (...) {
    }
}

void setLogFileFolder(const QString &name)
{
    QMutexLocker lock(&s_folderMutex);
    s_fileFolder = name;
}

QString logFileFolder()
{
    QMutexLocker lock(&s_folderMutex);
    return s_fileFolder;
}

QString createLogDirectory()
{
    const QString path = AppFolders::join(AppFolders::documents(), logFileFolder());
    if (!QDir().mkpath(path))
        printToConsole(QStringLiteral("createDirectory error"));
    return path;
}

QStringList listLogFiles()
{
    const QDir folder(createLogDirectory());
    QStringList files;
    for (const QFileInfo &entry :
         folder.entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
        files.append(entry.absoluteFilePath());
    return files;
}
