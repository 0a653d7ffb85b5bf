/*
 * Drives the logger through logI, logE and their relatives under a fake clock and in a temporary
 * folder, then reads the day file back and compares its boxes line by line. Records are queued by
 * the caller and written by a separate writer thread, so a test calls flush() before it reads, or
 * relies on logE, which waits by itself. To prove such waiting, some tests hold standard output's
 * lock, which stops the writer at a known step. The logger is one instance per process, so the
 * fixture resets it around each test.
 */
#include "common/app_folders.h"
#include "common/logging/log_util.h"
#include "common/logging/logger_manager.h"
#include "common/pos_error.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

// A corner and 119 dashes, 120 characters in all. boxes() finds the start of a record by comparing
// whole lines with this one, so it must equal the logger's border exactly.
const QString s_top = QStringLiteral("┌") + QString(119, QChar(0x2500));
const QString s_bottom = QStringLiteral("└") + QString(119, QChar(0x2500));
const QString s_divider = QStringLiteral("├") + QString(119, QChar(0x2504));
// Matches for example "2024-03-05 10:20:30 045 ". The trailing space belongs to the stamp, so that
// removing it leaves a line that starts with its box character.
const QRegularExpression s_stamp(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \d{3} )"));

QString withoutColour(QString line)
{
    // An escape character, a bracket, any digits and semicolons, then m: the terminal sequences
    // that set colours.
    static const QRegularExpression ansi(QStringLiteral("\033\\[[0-9;]*m"));
    return line.remove(ansi);
}

// Offset of a code address inside its module, as the frame texts give it.
quintptr moduleOffset(const void *address)
{
    Dl_info info{};
    // dladdr returns 0 when no loaded module contains the address; the offset is then 0 as well.
    if (dladdr(address, &info) == 0)
        return 0;
    // Subtracting the load address makes the value comparable with the frame texts wherever the
    // system has placed the module.
    return quintptr(address) - quintptr(info.dli_fbase);
}

std::optional<quintptr> frameOffset(const QString &frame)
{
    // The offset stands at the very end, before a closing bracket: a frame ending in "+0x1a2b)"
    // gives 6699. Only lower-case hex digits match.
    static const QRegularExpression offset(QStringLiteral(R"(\+0x([0-9a-f]+)\)$)"));
    const auto match = offset.match(frame);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toULongLong(nullptr, 16);
}

// True when frame points into function, which is assumed shorter than 1 KiB.
bool frameIsIn(const QString &frame, const void *function)
{
    const auto offset = frameOffset(frame);
    const quintptr start = moduleOffset(function);
    // The start itself does not count, because a function that is in the middle of a call is
    // already past its first byte.
    return offset && *offset > start && *offset < start + 1024;
}

// The probes are kept out of line so that each has an address and a stack frame of its own;
// inlined, the caller of the log function would be the test body.
__attribute__((noinline)) void logStartFromProbe()
{
    logI("Infrastructure start begin...");
}

__attribute__((noinline)) void logMadeFromProbe(std::function<QString()> makeText)
{
    logI(std::move(makeText));
}

// The second argument holds a line break on purpose: the box must show it as two lines, each with
// its own border character.
__attribute__((noinline)) void logErrorFromProbe(const QStringList &trace)
{
    logE("payment failed", "socket closed\nby peer", trace);
}

__attribute__((noinline)) void logFromThreadProbe(const QString &text)
{
    logI(text);
}

// Holds the log writer at its next console line (a record's last step, after
// its file lines) while this thread owns standard output's lock.
class HeldLogConsole {
public:
    // flockfile makes other threads that print through stdout wait, while the owning thread may
    // still print. Only the owner may unlock it, so the object has to be released on the thread
    // that made it.
    HeldLogConsole() { flockfile(stdout); }
    ~HeldLogConsole() { release(); }
    HeldLogConsole(const HeldLogConsole &) = delete;
    HeldLogConsole &operator=(const HeldLogConsole &) = delete;

    void release()
    {
        // The lock must be given back exactly once. returnsWhileHeld releases it early, and the
        // destructor then finds nothing left to do.
        if (m_held)
            funlockfile(stdout);
        m_held = false;
    }

    // Runs work on another thread and releases the writer once work has
    // returned or a while has passed; true when work returned while the writer
    // was still held.
    bool returnsWhileHeld(const std::function<void()> &work)
    {
        // A thread can only be joined without a time limit, so the end of work is signalled
        // through a future, which can be waited for with one.
        std::promise<void> returned;
        std::future<void> done = returned.get_future();
        std::thread thread([&] {
            work();
            returned.set_value();
        });
        // Work that depends on the writer cannot finish here, so the wait runs its full 300 ms and
        // gives false. Work that does not wait for the writer ends it sooner with true.
        const bool early = done.wait_for(std::chrono::milliseconds(300)) ==
                           std::future_status::ready;
        // This must come before the join: work may be waiting for the writer, which waits for this
        // lock, and joining first would never end.
        release();
        thread.join();
        return early;
    }

private:
    bool m_held = true;
};

class LoggerManagerTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        // The folder comes first and the reset second, so that the logger's next first use, with
        // its deletion of old files, takes place in this test's folder.
        TempFolderFixture::SetUp();
        LoggerManager::resetForTests();
        setLogFileFolder(QStringLiteral("tesvar"));
    }

    void TearDown() override
    {
        // Ending the instance writes what is still queued, so it goes before the clock and the
        // folder that the writer may still need.
        LoggerManager::resetForTests();
        m_clock.reset();
        TempFolderFixture::TearDown();
    }

    FakeClock &startClock(const QDate &date, const QTime &time)
    {
        // A second call replaces the clock, which leaves an earlier returned reference dangling; a
        // test keeps the reference from its latest call.
        m_clock.emplace(QDateTime(date, time, Qt::LocalTime));
        return m_clock->clock();
    }

    QString logFolder() const { return path(QStringLiteral("documents/tesvar")); }
    QString dayFile(const QString &day) const { return logFolder() + '/' + day + ".log"; }

    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        // A file that is missing or cannot be opened reads as empty, so a check for no content
        // also holds when no file was made.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QStringList fileLines(const QString &file)
    {
        // The newline that ends the last record leaves an empty piece after the split. Dropping it
        // makes the list's size the number of lines, and an empty file gives an empty list.
        QStringList lines = QString::fromUtf8(readAll(file)).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The printed lines without stamps and colours.
    static QStringList content(const QStringList &lines)
    {
        QStringList out;
        // The stamp pattern is anchored to the line's start, so a date inside a message survives.
        // The copy is needed because remove() changes the string.
        for (const QString &line : lines)
            out.append(withoutColour(QString(line).remove(s_stamp)));
        return out;
    }

    // The boxes of a day file's content, each without its stamps.
    static std::vector<QStringList> boxes(const QStringList &content)
    {
        std::vector<QStringList> all;
        for (const QString &line : content) {
            // A top border opens a new box, and lines before the first one are dropped. Anything
            // after a bottom border stays in the box before it, so a torn or mixed record shows up
            // as a wrong size.
            if (line == s_top)
                all.emplace_back();
            if (!all.empty())
                all.back().append(line);
        }
        return all;
    }

    static QStringList messages(const QStringList &content)
    {
        QStringList out;
        // The prefix is ten characters long: border, space, the four letters of the tag, space,
        // two colons, space. That is what mid(10) cuts off.
        for (const QString &line : content)
            if (line.startsWith("│ logI :: ") || line.startsWith("│ logE :: "))
                out.append(line.mid(10));
        return out;
    }

    std::optional<ScopedFakeClock> m_clock;
};

TEST_F(LoggerManagerTest, InfoWritesTheBoxedRecordIntoTodaysFileAndTheConsole)
{
    startClock(QDate(2024, 3, 5), QTime(10, 20, 30, 45));
    // The first use may print lines of its own, so the instance is made before the capture starts.
    // It also sets the zero point of the elapsed time, hence +0:00:00.000 in the box below.
    LoggerManager::instance();

    testing::internal::CaptureStdout();
    logStartFromProbe();
    LoggerManager::instance().flush();
    const QString console = QString::fromStdString(testing::internal::GetCapturedStdout());

    const QByteArray bytes = readAll(dayFile("2024-03-05"));
    ASSERT_TRUE(bytes.endsWith('\n'));
    EXPECT_FALSE(bytes.contains('\033')) << "colour codes belong on a terminal only";
    const QStringList lines = fileLines(dayFile("2024-03-05"));
    // One record without frames: top border, time, divider, message, an empty line and the bottom
    // border.
    ASSERT_EQ(lines.size(), 6);
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith("2024-03-05 10:20:30 045 ")) << line.toStdString();
    // An information needs no frames: only warnings and errors say where they came from.
    const QStringList box = content(lines);
    EXPECT_EQ(box[0], s_top);
    EXPECT_EQ(box[1], "│ 10:20:30.045 (+0:00:00.000)");
    EXPECT_EQ(box[2], s_divider);
    EXPECT_EQ(box[3], "│ logI :: Infrastructure start begin...");
    EXPECT_EQ(box[4], "│ ");
    EXPECT_EQ(box[5], s_bottom);

    // Standard output here is a pipe, which gets the file's plain lines.
    QStringList printed = console.split('\n');
    // The output ends in a newline, which leaves an empty last piece. The stamps belong to the
    // file alone, so they are cut from its lines before the two are compared.
    printed.removeLast();
    EXPECT_EQ(printed, QStringList(lines).replaceInStrings(s_stamp, QString()));
}

TEST_F(LoggerManagerTest, FileSwitchesAtTheFirstRecordAfterMidnight)
{
    // One millisecond before midnight, so that advance(1) lands exactly on 00:00:00.000 of the
    // next day.
    FakeClock &clock = startClock(QDate(2024, 12, 19), QTime(23, 59, 59, 999));
    logI("last of the day");
    clock.advance(1);
    logI("first of the next");
    LoggerManager::instance().flush();

    const QStringList old = fileLines(dayFile("2024-12-19"));
    const QStringList next = fileLines(dayFile("2024-12-20"));
    EXPECT_TRUE(content(old).contains("│ logI :: last of the day"));
    EXPECT_FALSE(content(old).contains("│ logI :: first of the next"));
    EXPECT_TRUE(content(next).contains("│ logI :: first of the next"));
    EXPECT_FALSE(content(next).contains("│ logI :: last of the day"));
    ASSERT_FALSE(old.isEmpty());
    ASSERT_FALSE(next.isEmpty());
    EXPECT_TRUE(old.first().startsWith("2024-12-19 23:59:59 999 "));
    EXPECT_TRUE(next.first().startsWith("2024-12-20 00:00:00 000 "));
    // The elapsed time runs on from the logger's start and does not begin again with the new file.
    EXPECT_TRUE(content(next).contains("│ 00:00:00.000 (+0:00:00.001)"));
}

TEST_F(LoggerManagerTest, AppendsRecordsInOrderAfterWhatEarlierProcessesWrote)
{
    FakeClock &clock = startClock(QDate(2024, 3, 5), QTime(8, 0));
    QDir().mkpath(logFolder());
    {
        // The inner block closes the file, which puts the buffered line on disk before the logger
        // appends to it.
        QFile earlier(dayFile("2024-03-05"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("written by an earlier start\n");
    }
    for (int i = 0; i < 5; ++i) {
        logI(QStringLiteral("record %1").arg(i));
        clock.advance(10);
    }
    LoggerManager::instance().flush();

    const QStringList lines = fileLines(dayFile("2024-03-05"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "written by an earlier start");
    QStringList messages;
    for (const QString &line : content(lines))
        if (line.startsWith("│ logI :: "))
            messages.append(line.mid(10));
    EXPECT_EQ(messages, (QStringList{"record 0", "record 1", "record 2", "record 3", "record 4"}));
}

TEST_F(LoggerManagerTest, DebugAndVerboseWriteNothingAnywhere)
{
    startClock(QDate(2024, 3, 5), QTime(8, 0));
    LoggerManager::instance();

    testing::internal::CaptureStdout();
    logD("debug text");
    logV("verbose text");
    LoggerManager::instance().debug("debug text");
    LoggerManager::instance().verbose("verbose text");
    LoggerManager::instance().flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // readAll gives the same empty result for a missing file and an empty one; either is accepted
    // here.
    EXPECT_EQ(readAll(dayFile("2024-03-05")), QByteArray());
}

// Callers skip building a verbose text only where nothing would take it: a
// test's observer still sees every level.
TEST_F(LoggerManagerTest, OnlyLevelsBelowTheFilterWithoutAnObserverAreNotTaken)
{
    EXPECT_FALSE(LoggerManager::takes(LogLevel::trace));
    EXPECT_FALSE(LoggerManager::takes(LogLevel::debug));
    EXPECT_TRUE(LoggerManager::takes(LogLevel::info));
    EXPECT_TRUE(LoggerManager::takes(LogLevel::error));
    QStringList seen;
    // The observer holds a reference to seen, so it has to be taken away again before the list
    // goes out of scope. It receives the text with its level prefix, as the last check shows.
    LoggerManager::setObserverForTests([&seen](LogLevel, const QString &text) { seen.append(text); });
    EXPECT_TRUE(LoggerManager::takes(LogLevel::trace));
    logV("verbose text");
    LoggerManager::setObserverForTests({});
    EXPECT_FALSE(LoggerManager::takes(LogLevel::trace));
    EXPECT_EQ(seen, QStringList{QStringLiteral("logV :: verbose text")});
}

TEST_F(LoggerManagerTest, ErrorShowsItsTextEightFramesOfItsTraceAndTheCallStack)
{
    startClock(QDate(2024, 3, 5), QTime(8, 0));
    QStringList trace;
    // Twelve frames are passed and only the first eight may be printed, so frame-7 is the last and
    // frame-8 must be absent.
    for (int i = 0; i < 12; ++i)
        trace.append(QStringLiteral("frame-%1").arg(i));
    logErrorFromProbe(trace);

    // No flush() here: logE returns only after its record is in the file.
    const QStringList box = content(fileLines(dayFile("2024-03-05")));
    // Seventeen lines come before the call stack, then at least one frame, an empty line and the
    // bottom border, which makes twenty. Stopping here keeps the fixed indexes below within the
    // list.
    ASSERT_GE(box.size(), 20);
    EXPECT_EQ(box[0], s_top);
    EXPECT_EQ(box[1], "│ socket closed");
    EXPECT_EQ(box[2], "│ by peer");
    EXPECT_EQ(box[3], s_divider);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(box[4 + i], QStringLiteral("│ frame-%1").arg(i));
    EXPECT_EQ(box[12], s_divider);
    EXPECT_FALSE(box.contains("│ frame-8"));
    EXPECT_EQ(box[13], "│ 08:00:00.000 (+0:00:00.000)");
    EXPECT_EQ(box[14], s_divider);
    EXPECT_EQ(box[15], "│ logE :: payment failed");
    EXPECT_EQ(box[16], "│ Call Stack:");
    // mid(2) drops the border and its space. The first frame must be the probe, so the logger's
    // own functions may not appear above it.
    EXPECT_TRUE(frameIsIn(box[17].mid(2), reinterpret_cast<const void *>(&logErrorFromProbe)))
        << "call stack does not start at the caller of logE: " << box[17].toStdString();
    // The program exports none of its own functions' names; the frame is named all the same.
    EXPECT_TRUE(box[17].contains("logErrorFromProbe(QList<QString> const&) (")) << box[17].toStdString();
    EXPECT_EQ(box[box.size() - 2], "│ ");
    EXPECT_EQ(box.last(), s_bottom);

    logE("lookup failed", PosError("no such product"));
    EXPECT_TRUE(content(fileLines(dayFile("2024-03-05"))).contains("│ no such product"));
}

// The names in both lists are relative to the log folder; now is the time of the logger's first
// use.
struct DeletionCase {
    const char *name;
    QDateTime now;
    QStringList kept;
    QStringList deleted;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const DeletionCase &c, std::ostream *os)
{
    *os << c.name;
}

class LogDeletionTest : public LoggerManagerTest,
                        public testing::WithParamInterface<DeletionCase> {};

TEST_P(LogDeletionTest, FirstUseDeletesOldDayFilesAndArchivesOnce)
{
    const DeletionCase &c = GetParam();
    startClock(c.now.date(), c.now.time());
    QDir().mkpath(logFolder());
    QDir().mkpath(logFolder() + "/image");
    // Both groups are created alike and at the same moment, so the files' own times cannot tell
    // them apart; the choice has to come from the names.
    for (const QStringList *names : {&c.kept, &c.deleted}) {
        for (const QString &name : *names) {
            QFile file(logFolder() + '/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x\n");
        }
    }

    // The capture starts before the first record, because that first use does the deletion and
    // prints the line checked below.
    testing::internal::CaptureStdout();
    logI("first record");
    LoggerManager::instance().flush();
    const QString console = QString::fromStdString(testing::internal::GetCapturedStdout());

    for (const QString &name : c.kept)
        EXPECT_TRUE(QFile::exists(logFolder() + '/' + name)) << "deleted " << name.toStdString();
    for (const QString &name : c.deleted)
        EXPECT_FALSE(QFile::exists(logFolder() + '/' + name)) << "kept " << name.toStdString();
    EXPECT_TRUE(QDir(logFolder() + "/image").exists());
    // Six days back is the youngest age that is deleted: for 20 December that is the 14th, while
    // the 15th, five days old, stays.
    EXPECT_TRUE(
        console.contains(QStringLiteral("deleteLogsOfBefore7Day logDate:%1, currentDate:%2, "
                                        "difference:6")
                             .arg(c.now.date().addDays(-6).toString("yyyy-MM-dd"),
                                  c.now.toString("yyyy-MM-dd HH:mm:ss.zzz"))))
        << console.toStdString();

    // Only the first use of the process deletes.
    const QString lateArrival = logFolder() + "/2000-01-01.log";
    // open() creates the file, and the temporary object closes it at the end of the statement. Its
    // name is old enough to be deleted if the clean-up ran a second time.
    QFile(lateArrival).open(QIODevice::WriteOnly);
    logI("second record");
    EXPECT_TRUE(QFile::exists(lateArrival));
}

// In the second case only 143 hours and one second lie between the start of 26 March and now,
// because one hour was skipped. Divided by 24 hours that is five whole days, yet the calendar
// difference is six and the file must go.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogDeletionTest,
    testing::Values(DeletionCase{"Winter",
                                 QDateTime(QDate(2024, 12, 20), QTime(0, 0, 1), Qt::LocalTime),
                                 {"2024-12-15.log", "2024-12-19.log", "2024-12-20.log",
                                  "2024-12-21.log", "notes.txt", "2024-12-01.txt"},
                                 {"2024-12-14.log", "2024-12-13.log", "2023-01-01.log",
                                  "2024-12-01", "support.zip", "2024-12-19.log.zip"}},
                    // Summer time began on 31 March: still whole calendar days.
                    DeletionCase{"AcrossSummerTime",
                                 QDateTime(QDate(2024, 4, 1), QTime(0, 0, 1), Qt::LocalTime),
                                 {"2024-03-27.log"},
                                 {"2024-03-26.log"}}),
    [](const testing::TestParamInfo<DeletionCase> &info) { return std::string(info.param.name); });

TEST_F(LoggerManagerTest, FolderThatCannotBeMadeLeavesRecordsOnTheConsole)
{
    startClock(QDate(2024, 3, 5), QTime(8, 0));
    QDir().mkpath(path("documents"));
    {
        // A regular file with the folder's name makes creating the folder fail whatever rights the
        // test runs with.
        QFile blocker(logFolder()); // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    testing::internal::CaptureStdout();
    logI("still reaches the console");
    LoggerManager::instance().flush();
    const QString console = QString::fromStdString(testing::internal::GetCapturedStdout());

    EXPECT_TRUE(console.contains("createDirectory error"));
    EXPECT_TRUE(withoutColour(console).contains("│ logI :: still reaches the console"));
    EXPECT_FALSE(QFile::exists(dayFile("2024-03-05")));
}

TEST_F(LoggerManagerTest, WritesIntoTheConfiguredFolderAndListsItsDayFiles)
{
    FakeClock &clock = startClock(QDate(2024, 3, 5), QTime(23, 0));
    // This replaces the folder set by the fixture and must come before the first record, because
    // that is when files are created.
    setLogFileFolder(QStringLiteral("shopfolder"));
    const QString folder = path("documents/shopfolder");
    logI("one");
    // Two hours in milliseconds, which takes 23:00 to 01:00 of the next day, so that two day files
    // exist.
    clock.advance(2 * 3600 * 1000);
    logI("two");
    LoggerManager::instance().flush();
    // A file without a day name, which listLogFiles has to leave out.
    QFile(folder + "/notes.txt").open(QIODevice::WriteOnly);

    EXPECT_EQ(createLogDirectory(), folder);
    EXPECT_EQ(listLogFiles(),
              (QStringList{folder + "/2024-03-05.log", folder + "/2024-03-06.log"}));
    EXPECT_FALSE(QDir(logFolder()).exists());
}

// Records made on several threads at once all reach the file, each box
// whole, each thread's in its order, its first frame the thread's caller.
TEST_F(LoggerManagerTest, RecordsOfManyThreadsAreAllWrittenWholeAndInTheirThreadsOrder)
{
    startClock(QDate(2024, 3, 5), QTime(8, 0));
    LoggerManager::instance();
    constexpr int threads = 4;
    constexpr int perThread = 100;
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value, since the loop changes t while the threads
        // already run.
        running.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                logFromThreadProbe(QStringLiteral("thread %1 record %2").arg(t).arg(i));
        });
    }
    for (std::thread &thread : running)
        thread.join();
    LoggerManager::instance().flush();

    const std::vector<QStringList> all = boxes(content(fileLines(dayFile("2024-03-05"))));
    ASSERT_EQ(all.size(), size_t(threads * perThread));
    // A missing entry starts at 0, so each thread's first record must be number 0 and every later
    // one exactly one higher. A lost, doubled or swapped record breaks the count.
    std::map<int, int> next;
    for (const QStringList &box : all) {
        ASSERT_EQ(box.size(), 6) << box.join('\n').toStdString();
        EXPECT_EQ(box.last(), s_bottom);
        // A single digit is enough for the thread number as long as there are at most ten threads.
        static const QRegularExpression message(
            QStringLiteral(R"(^│ logI :: thread (\d) record (\d+)$)"));
        const auto match = message.match(box[3]);
        ASSERT_TRUE(match.hasMatch()) << box[3].toStdString();
        const int thread = match.captured(1).toInt();
        EXPECT_EQ(match.captured(2).toInt(), next[thread]++) << "thread " << thread;
    }
}

// Records made one after the other, on threads that take turns, are written
// in the order they were made.
TEST_F(LoggerManagerTest, RecordsOfThreadsTakingTurnsKeepTheirTurns)
{
    startClock(QDate(2024, 3, 5), QTime(8, 0));
    LoggerManager::instance();
    // One permit in total passes between the two, and it starts with ping. The order of the calls
    // is therefore fixed, even though they come from different threads.
    std::binary_semaphore pingTurn(1);
    std::binary_semaphore pongTurn(0);
    constexpr int turns = 50;
    const auto player = [&](std::binary_semaphore &mine, std::binary_semaphore &other,
                            const char *name) {
        for (int i = 0; i < turns; ++i) {
            mine.acquire();
            logI(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(i));
            // The turn is handed over only after logI has returned, so the next record is surely
            // made later than this one.
            other.release();
        }
    };
    std::thread ping([&] { player(pingTurn, pongTurn, "ping"); });
    std::thread pong([&] { player(pongTurn, pingTurn, "pong"); });
    ping.join();
    pong.join();
    LoggerManager::instance().flush();

    QStringList expected;
    for (int i = 0; i < turns; ++i)
        expected << QStringLiteral("ping %1").arg(i) << QStringLiteral("pong %1").arg(i);
    EXPECT_EQ(messages(content(fileLines(dayFile("2024-03-05")))), expected);
}

// An error is in the day file when its call returns, after every record made
// before it, even while the writer is behind.
TEST_F(LoggerManagerTest, AnErrorIsInTheFileWhenItsCallReturns)
{
    startClock(QDate(2024, 3, 5), QTime(8, 0));
    LoggerManager::instance();
    HeldLogConsole held;
    logI("made before the error");
    logI("also made before");
    // Filled on the other thread and read here only after returnsWhileHeld has joined it.
    QStringList seen;
    const bool early = held.returnsWhileHeld([&] {
        // The writer is stuck on the first record's console line, so the error is queued behind
        // two records. Reading the file right after the call shows whether logE waited for all
        // three.
        logErrorFromProbe({});
        seen = messages(content(fileLines(dayFile("2024-03-05"))));
    });
    EXPECT_FALSE(early) << "logE returned before its record was written";
    EXPECT_EQ(seen, (QStringList{"made before the error", "also made before", "payment failed"}));
}

// A text made later is the same record as the plain one: it keeps its place
// among the others, and it is made on the writer's thread unless an observer
// must see it at once.
TEST_F(LoggerManagerTest, AMadeTextIsWrittenAsThePlainRecordOnTheWritersThread)
{
    startClock(QDate(2024, 3, 5), QTime(8, 0));
    LoggerManager::instance();
    const std::thread::id caller = std::this_thread::get_id();
    std::optional<std::thread::id> maker;
    logI("before");
    // The lambda refers to a local variable and runs later on the writer's thread; the flush()
    // below ensures that it has run before maker is read.
    logMadeFromProbe([&maker] {
        maker = std::this_thread::get_id();
        return QStringLiteral("line {\"quantity\":1.0}");
    });
    logI("line {\"quantity\":1.0}");
    LoggerManager::instance().flush();

    const std::vector<QStringList> all = boxes(content(fileLines(dayFile("2024-03-05"))));
    ASSERT_EQ(all.size(), 3u);
    // Whole boxes are compared, times included. That works because nothing advances the fake clock
    // between the records.
    const QStringList &made = all[1];
    const QStringList &plain = all[2];
    EXPECT_EQ(made, plain);
    EXPECT_EQ(messages(content(fileLines(dayFile("2024-03-05")))),
              (QStringList{"before", "line {\"quantity\":1.0}", "line {\"quantity\":1.0}"}));
    ASSERT_TRUE(maker);
    EXPECT_NE(*maker, caller);

    QStringList observed;
    LoggerManager::setObserverForTests([&](LogLevel, const QString &text) { observed.append(text); });
    maker.reset();
    logMadeFromProbe([&maker] {
        maker = std::this_thread::get_id();
        return QStringLiteral("seen");
    });
    LoggerManager::setObserverForTests({});
    // The flush comes before maker is checked: if the writer made the text a second time, its
    // thread would have replaced the caller's here.
    LoggerManager::instance().flush();
    EXPECT_EQ(observed, QStringList{"logI :: seen"});
    EXPECT_EQ(maker, caller);
    EXPECT_EQ(messages(content(fileLines(dayFile("2024-03-05")))).last(), "seen");
}

// flush() and the end of the instance each return only once every record made
// before is written.
TEST_F(LoggerManagerTest, FlushAndResetReturnOnceEveryQueuedRecordIsWritten)
{
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"flush", [] { LoggerManager::instance().flush(); }},
        {"reset", [] { LoggerManager::resetForTests(); }},
    };
    startClock(QDate(2024, 3, 5), QTime(8, 0));
    for (const auto &[name, way] : ways) {
        SCOPED_TRACE(name);
        // Each way starts with a new instance and no day file, so records from the round before
        // cannot stand in for missing ones. The reset comes first because it still writes what is
        // queued.
        LoggerManager::resetForTests();
        QFile::remove(dayFile("2024-03-05"));
        LoggerManager::instance();
        HeldLogConsole held;
        QStringList expected;
        for (int i = 0; i < 20; ++i) {
            expected.append(QStringLiteral("queued %1").arg(i));
            logI(expected.last());
        }
        QStringList seen;
        // The init capture gives the lambda an ordinary reference to the structured binding, which
        // some compilers do not let a lambda capture by name.
        const bool early = held.returnsWhileHeld([&, &way = way] {
            way();
            seen = messages(content(fileLines(dayFile("2024-03-05"))));
        });
        EXPECT_FALSE(early) << name << " returned while records were queued";
        EXPECT_EQ(seen, expected);
    }
}

// A record written after the clock moved on shows the time it was made.
TEST_F(LoggerManagerTest, ARecordWrittenLaterShowsTheTimeItWasMade)
{
    FakeClock &clock = startClock(QDate(2024, 3, 5), QTime(10, 0));
    LoggerManager::instance();
    {
        // While the lock is held the writer cannot get past the first record, so the second is
        // written only when the block ends. By then the clock shows 10:00:06.500, and a time taken
        // while writing would differ from the expected 10:00:01.500.
        HeldLogConsole held;
        logI("first");
        clock.advance(1500);
        logI("second");
        clock.advance(5000);
    }
    LoggerManager::instance().flush();

    const QStringList lines = fileLines(dayFile("2024-03-05"));
    const std::vector<QStringList> all = boxes(content(lines));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1][1], "│ 10:00:01.500 (+0:00:01.500)");
    EXPECT_TRUE(lines.last().startsWith("2024-03-05 10:00:01 500 ")) << lines.last().toStdString();
}

struct SummerTimeCase {
    const char *name;
    // Given in UTC, because a local time in the hour that repeats in autumn would be ambiguous.
    QDateTime startUtc;
    const char *stamp;
    const char *time;
};

void PrintTo(const SummerTimeCase &c, std::ostream *os)
{
    *os << c.name;
}

class LogSummerTimeTest : public LoggerManagerTest,
                          public testing::WithParamInterface<SummerTimeCase> {};

// Across a change of summer time the stamp is the local time and the elapsed
// time is the real one (the tests run in Europe/Berlin).
TEST_P(LogSummerTimeTest, StampIsLocalAndElapsedIsReal)
{
    const SummerTimeCase &c = GetParam();
    // Set directly, since startClock would read the date and time as local.
    m_clock.emplace(c.startUtc);
    logI("before");
    m_clock->clock().advance(1000);
    logI("after");
    LoggerManager::instance().flush();

    // The first ten characters of the stamp are the date, which names the day file.
    const QStringList lines = fileLines(dayFile(QString::fromLatin1(c.stamp).left(10)));
    const std::vector<QStringList> all = boxes(content(lines));
    ASSERT_EQ(all.size(), 2u);
    // In autumn the local clock goes from 02:59:59.500 back to 02:00:00.500 while one second
    // passes. A difference of local times would be negative; the real one is +0:00:01.000.
    EXPECT_EQ(all[1][1], QString::fromUtf8(c.time));
    EXPECT_TRUE(lines.last().startsWith(QLatin1String(c.stamp))) << lines.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogSummerTimeTest,
    testing::Values(SummerTimeCase{"Begins", QDateTime(QDate(2024, 3, 31), QTime(0, 59, 59, 500), Qt::UTC),
                                   "2024-03-31 03:00:00 500 ", "│ 03:00:00.500 (+0:00:01.000)"},
                    SummerTimeCase{"Ends", QDateTime(QDate(2024, 10, 27), QTime(0, 59, 59, 500), Qt::UTC),
                                   "2024-10-27 02:00:00 500 ", "│ 02:00:00.500 (+0:00:01.000)"}),
    [](const testing::TestParamInfo<SummerTimeCase> &info) { return std::string(info.param.name); });

// A program that ends through exit() has written every record it made.
TEST_F(LoggerManagerTest, ExitWritesTheRecordsStillQueued)
{
    // In this style the child starts the program anew and runs the test from its beginning. A bare
    // fork would copy only the calling thread and leave the child without a writer.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    startClock(QDate(2024, 3, 5), QTime(8, 0));
    // The child runs this test from its start, in a folder of its own: it
    // keeps the parent's and writes into it.
    if (qEnvironmentVariableIsEmpty("POS_LOG_EXIT_ROOT"))
        qputenv("POS_LOG_EXIT_ROOT", root().toUtf8());
    // The child inherits the variable and so keeps the parent's folder. It removes its own because
    // exit() skips TearDown, and it logs without flush(), so that the records can only reach the
    // file through the exit itself.
    EXPECT_EXIT(
        {
            QDir(root()).removeRecursively();
            AppFolders::setRootForTests(qEnvironmentVariable("POS_LOG_EXIT_ROOT"));
            LoggerManager::resetForTests();
            for (int i = 0; i < 50; ++i)
                logI(QStringLiteral("last words %1").arg(i));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // Only the parent gets here. Without this, a repeated run in the same process would find the
    // variable set and send its child to the old folder.
    qunsetenv("POS_LOG_EXIT_ROOT");

    QStringList expected;
    for (int i = 0; i < 50; ++i)
        expected.append(QStringLiteral("last words %1").arg(i));
    // The parent has logged nothing itself, so every message in its day file comes from the child.
    EXPECT_EQ(messages(content(fileLines(dayFile("2024-03-05")))), expected);
}

} // namespace
