#include "logger_manager.h"

#include "common/app_folders.h"
#include "common/clock.h"
#include "logger.h"
#include "logger_file_output.h"
#include "stack_trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

QMutex s_instanceMutex;
std::unique_ptr<LoggerManager> s_instance;
// The instance while it takes records, for the exit hooks and createLogDirectory.
std::atomic<LoggerManager *> s_live{nullptr};
// A child made by fork() has no writer thread: it writes on its callers.
std::atomic<bool> s_forkedChild{false};

QMutex s_observerMutex;
std::function<void(LogLevel, const QString &)> s_observer;

QMutex s_folderMutex;
QString s_fileFolder = QStringLiteral("tesvar");

} // namespace

struct LoggerManager::Writer {
    struct Item {
        enum class Kind { record, note, logger };
        Kind kind = Kind::record;
        LogLevel level = LogLevel::info;
        // The message, or the note's line.
        QString text;
        // Makes the message's text when it is written, in place of text.
        std::function<QString()> makeText;
        std::optional<QString> error;
        QStringList stackTrace;
        RawStackFrames frames;
        qint64 utcMsecs = 0;
        QString logDirectory;
        std::unique_ptr<Logger> logger;
        LoggerFileOutput *file = nullptr;
    };

    Writer()
    {
        try {
            thread = std::thread([this] { run(); });
        } catch (...) {
            inlineWrites = true;
        }
    }

    ~Writer() { finish(); }

    bool onWriterThread() const { return t_writerOf == this; }

    // True when a record of that instant may open another day's file.
    bool mayChangeDay(qint64 utcMsecs) const
    {
        return utcMsecs < dayStart.load(std::memory_order_relaxed) ||
               utcMsecs >= dayEnd.load(std::memory_order_relaxed);
    }

    void publishDay(const LoggerFileOutput *output)
    {
        const auto [first, end] = output ? output->openDaySpan() : std::pair<qint64, qint64>{0, 0};
        dayStart.store(first, std::memory_order_relaxed);
        dayEnd.store(end, std::memory_order_relaxed);
    }

    void writeInline(Item &item)
    {
        const std::lock_guard lock(inlineMutex);
        write(item);
    }

    // Stamps the record's time, looks up its day's folder when it may need
    // one, and pushes it; an error is written before this returns.
    void stampAndPush(Item item);

    void push(Item item, bool untilWritten)
    {
        if (s_forkedChild.load(std::memory_order_relaxed)) {
            writeInline(item);
            return;
        }
        std::unique_lock lock(mutex);
        if (inlineWrites) {
            lock.unlock();
            writeInline(item);
            return;
        }
        queue.push_back(std::move(item));
        const quint64 mine = ++queued;
        const bool wake = idle;
        idle = false;
        lock.unlock();
        if (wake)
            wakeWriter.notify_one();
        if (untilWritten && !onWriterThread())
            waitUntilWritten(mine);
    }

    void drain()
    {
        if (s_forkedChild || onWriterThread())
            return;
        quint64 last = 0;
        {
            const std::lock_guard lock(mutex);
            last = queued;
        }
        waitUntilWritten(last);
    }

    void waitUntilWritten(quint64 count)
    {
        std::unique_lock lock(mutex);
        if (written >= count)
            return;
        ++waiting;
        writtenOut.wait(lock, [&] { return written >= count; });
        --waiting;
    }

    // Writes what is queued and ends the thread.
    void finish()
    {
        const std::lock_guard once(finishMutex);
        if (!thread.joinable() || onWriterThread())
            return;
        if (s_forkedChild) {
            // The thread is the parent's; the queue's records are the parent's to write.
            thread.detach();
            return;
        }
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wakeWriter.notify_one();
        thread.join();
    }

    void run()
    {
        t_writerOf = this;
        pthread_setname_np(pthread_self(), "pos-log-writer");
        std::vector<Item> batch;
        std::unique_lock lock(mutex);
        for (;;) {
            if (queue.empty()) {
                if (stopping) {
                    // Under the lock that every push takes: nothing queued is left behind.
                    inlineWrites = true;
                    break;
                }
                idle = true;
                wakeWriter.wait(lock, [&] { return !queue.empty() || stopping; });
                idle = false;
                continue;
            }
            batch.swap(queue);
            lock.unlock();
            for (Item &item : batch)
                write(item);
            const quint64 count = batch.size();
            batch.clear();
            lock.lock();
            written += count;
            if (waiting > 0)
                writtenOut.notify_all();
        }
    }

    void write(Item &item)
    {
        try {
            switch (item.kind) {
            case Item::Kind::note:
                printToConsole(item.text);
                return;
            case Item::Kind::logger:
                logger = std::move(item.logger);
                file = item.file;
                publishDay(file);
                return;
            case Item::Kind::record:
                break;
            }
            if (!logger)
                return;
            LogRecord entry;
            entry.level = item.level;
            entry.message = item.makeText ? item.makeText() + QLatin1Char('\n') : std::move(item.text);
            entry.error = std::move(item.error);
            entry.stackTrace = std::move(item.stackTrace);
            entry.callStack = frameNames.texts(item.frames);
            entry.time = QDateTime::fromMSecsSinceEpoch(item.utcMsecs, Qt::UTC).toLocalTime();
            entry.logDirectory = std::move(item.logDirectory);
            logger->log(entry);
            publishDay(file);
        } catch (...) {
        }
    }

    static thread_local const Writer *t_writerOf;

    std::mutex mutex;
    std::condition_variable wakeWriter;
    std::condition_variable writtenOut;
    std::vector<Item> queue;
    quint64 queued = 0;
    quint64 written = 0;
    int waiting = 0;
    bool idle = false;
    bool stopping = false;
    // Set when no thread could be started, and once it has ended.
    bool inlineWrites = false;
    std::mutex inlineMutex;
    std::mutex finishMutex;
    // The span of the open day file, read by the callers without a lock: a
    // stale span only moves the folder's look-up to the writer.
    std::atomic<qint64> dayStart{0};
    std::atomic<qint64> dayEnd{0};
    // The writer's own.
    std::unique_ptr<Logger> logger;
    LoggerFileOutput *file = nullptr;
    StackFrameNames frameNames;
    std::thread thread;
};

thread_local const LoggerManager::Writer *LoggerManager::Writer::t_writerOf = nullptr;

LoggerManager &LoggerManager::instance()
{
    QMutexLocker lock(&s_instanceMutex);
    if (s_instance)
        return *s_instance;
    s_instance.reset(new LoggerManager);
    LoggerManager &manager = *s_instance;
    manager.initLogger();
    s_live = &manager;
    // The writer writes what is queued and ends when the application object
    // ends, or at exit() for a program without one, while the libraries are
    // still whole.
    static std::once_flag s_hooks;
    std::call_once(s_hooks, [] {
        qAddPostRoutine(&LoggerManager::finishLive);
        std::atexit(&LoggerManager::finishLive);
        pthread_atfork(nullptr, nullptr, [] { s_forkedChild = true; });
    });
    lock.unlock();
    // Once per process, after the logger exists so that a failure can be logged.
    manager.deleteLogsOfBefore5Day();
    return manager;
}

LoggerManager::LoggerManager()
    : m_writer(std::make_unique<Writer>())
{
}

LoggerManager::~LoggerManager()
{
    LoggerManager *self = this;
    s_live.compare_exchange_strong(self, nullptr);
    m_writer->finish();
}

void LoggerManager::finishLive()
{
    if (LoggerManager *live = s_live.load())
        live->m_writer->finish();
}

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

bool LoggerManager::takes(LogLevel level)
{
    if (level >= minimumLevel)
        return true;
    QMutexLocker lock(&s_observerMutex);
    return bool(s_observer);
}

void LoggerManager::initLogger()
{
    try {
        auto file = std::make_unique<LoggerFileOutput>(QStringConverter::Utf8);
        LoggerFileOutput *fileOutput = file.get();
        std::vector<std::unique_ptr<LogOutput>> outputs;
        outputs.push_back(std::move(file));
        outputs.push_back(std::make_unique<ConsoleLogOutput>());
        auto logger = std::make_unique<Logger>(minimumLevel, std::move(outputs));
        Writer::Item item;
        item.kind = Writer::Item::Kind::logger;
        item.logger = std::move(logger);
        item.file = fileOutput;
        m_writer->publishDay(fileOutput);
        // Records queued before still go to the previous logger.
        m_writer->push(std::move(item), false);
    } catch (...) {
        // Keep the previous logger; logging must not fail its caller.
    }
}

void LoggerManager::flush()
{
    m_writer->drain();
}

void LoggerManager::flushExisting()
{
    QMutexLocker lock(&s_instanceMutex);
    if (s_instance)
        s_instance->flush();
}

void LoggerManager::consoleNote(const QString &text)
{
    if (m_writer->onWriterThread()) {
        printToConsole(text);
        return;
    }
    Writer::Item item;
    item.kind = Writer::Item::Kind::note;
    item.text = text;
    m_writer->push(std::move(item), false);
}

namespace {

void observe(LogLevel level, const QString &text)
{
    QMutexLocker lock(&s_observerMutex);
    if (s_observer)
        s_observer(level, text);
}

bool needsFrames(LogLevel level)
{
    return level >= LogLevel::warning;
}

bool observed()
{
    QMutexLocker lock(&s_observerMutex);
    return bool(s_observer);
}

} // namespace

void LoggerManager::Writer::stampAndPush(Item item)
{
    item.utcMsecs = Clock::instance().nowMsecsSinceEpoch();
    // The folder is looked up where the record is made, as when it was written there.
    if (mayChangeDay(item.utcMsecs))
        item.logDirectory = createLogDirectory();
    const bool untilWritten = item.level >= LogLevel::error;
    push(std::move(item), untilWritten);
}

__attribute__((noinline)) void LoggerManager::record(LogLevel level, const QString &text,
                                                     const std::optional<QString> &error,
                                                     const QStringList &stackTrace)
{
    observe(level, text);
    if (level < minimumLevel)
        return;
    try {
        Writer::Item item;
        item.level = level;
        item.text = text + QLatin1Char('\n');
        item.error = error;
        item.stackTrace = stackTrace;
        // Frames: captureStackFrames, this function, the called logging
        // function, then the caller's own. Only a warning or an error needs
        // to say where it came from, and taking them is most of a record's cost.
        if (!error && needsFrames(level))
            item.frames = captureStackFrames(2, PrettyLogPrinter::methodCount);
        m_writer->stampAndPush(std::move(item));
    } catch (...) {
    }
}

__attribute__((noinline)) void LoggerManager::record(LogLevel level,
                                                     std::function<QString()> makeText)
{
    try {
        std::optional<QString> made;
        if (observed()) {
            made = makeText();
            observe(level, *made);
        }
        if (level < minimumLevel)
            return;
        Writer::Item item;
        item.level = level;
        if (made)
            item.text = *made + QLatin1Char('\n');
        else
            item.makeText = std::move(makeText);
        // The frames as the other record() takes them.
        if (needsFrames(level))
            item.frames = captureStackFrames(2, PrettyLogPrinter::methodCount);
        m_writer->stampAndPush(std::move(item));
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
            consoleNote(QStringLiteral("deleteLogsOfBefore7Day logDate:") +
                        logDate.toString(QStringLiteral("yyyy-MM-dd")) +
                        QStringLiteral(", currentDate:") + nowText +
                        QStringLiteral(", difference:") + QString::number(difference));
            if (difference >= 6 && !file.remove())
                info(QStringLiteral("deleteLogsOfBefore7Day:") + file.errorString());
        }
    } catch (...) {
    }
    // Its lines are on the console when it returns, as the start-up expects.
    flush();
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
    if (!QDir().mkpath(path)) {
        const QString note = QStringLiteral("createDirectory error");
        if (LoggerManager *live = s_live.load())
            live->consoleNote(note);
        else
            printToConsole(note);
    }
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
