#include "plugin_payment.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/payment_log_fixture.h"
#include "utils/card_data_mask.h"
#include "utils/logger.h"
#include "utils/logger_file_output.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <quazip/quazip.h>

#include <gtest/gtest.h>

namespace {
namespace payment_logging_test {

using payment::LoggerFileOutput;
using payment::LogHelper;

// 2026-12-20 15:30 in Berlin.
const QDateTime s_start(QDate(2026, 12, 20), QTime(14, 30), Qt::UTC);

class PaymentLoggingTest : public PaymentLogFixture {
protected:
    void putFile(const QString &name, const QByteArray &bytes = "x\n") const
    {
        QDir().mkpath(logFolder());
        QFile file(QDir(logFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList dayLines() const
    {
        return dayText(QStringLiteral("2026-12-20")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static LogOutputEvent lines(LogLevel level, int count, const QString &prefix = "line ")
    {
        LogOutputEvent event{level, {}};
        for (int i = 0; i < count; ++i)
            event.lines.append(prefix + QString::number(i));
        return event;
    }

    ScopedFakeClock m_clock{s_start};
};

TEST_F(PaymentLoggingTest, LinesWaitForTheTimerUnlessMoreThanTwentyArePending)
{
    LoggerFileOutput &file = LogHelper::instance().fileOutput();
    file.output(lines(LogLevel::info, 20));
    EXPECT_TRUE(dayLines().isEmpty());
    m_clock->advance(499);
    EXPECT_TRUE(dayLines().isEmpty());
    m_clock->advance(1);
    ASSERT_EQ(dayLines().size(), 20);
    EXPECT_TRUE(dayLines().first().startsWith(QStringLiteral("2026-12-20 15:30:00 000 line 0")))
        << dayLines().first().toStdString();

    file.output(lines(LogLevel::warning, 21, QStringLiteral("burst ")));
    EXPECT_EQ(dayLines().size(), 41);
    // The timer keeps running after a flush.
    file.output(lines(LogLevel::error, 1, QStringLiteral("late ")));
    m_clock->advance(500);
    EXPECT_EQ(dayLines().size(), 42);
}

TEST_F(PaymentLoggingTest, DebugRecordsStayOutOfTheFileAndCardDataNeverReachesIt)
{
    LogHelper &log = LogHelper::instance();
    log.debug(QStringLiteral("debug only"));
    log.info(QStringLiteral("Receive data: pan 4111111111111111 track ;4111111111111111=2512101?"));
    log.error(QStringLiteral("failed"), QStringLiteral("track2 4111111111111111D2512101"));
    m_clock->advance(500);
    const QString text = dayLines().join(QLatin1Char('\n'));
    EXPECT_FALSE(text.contains(QStringLiteral("debug only")));
    EXPECT_TRUE(text.contains(QStringLiteral("Receive data: pan ************1111")));
    EXPECT_TRUE(text.contains(QStringLiteral("failed")));
    EXPECT_FALSE(text.contains(QStringLiteral("4111111111111111")));
    EXPECT_FALSE(text.contains(QStringLiteral("2512101")));
}

TEST_F(PaymentLoggingTest, PruningKeepsTheDayAndTheSevenBeforeAndDeletesArchives)
{
    putFile(QStringLiteral("2026-12-12.log"));
    putFile(QStringLiteral("2026-12-13.log"));
    putFile(QStringLiteral("old.zip"));
    putFile(QStringLiteral("notes.txt"));
    // The first use of the logger prunes.
    LogHelper &log = LogHelper::instance();
    m_clock->advance(500);

    const QDir folder(logFolder());
    EXPECT_FALSE(folder.exists(QStringLiteral("2026-12-12.log")));
    EXPECT_TRUE(folder.exists(QStringLiteral("2026-12-13.log")));
    EXPECT_FALSE(folder.exists(QStringLiteral("old.zip")));
    EXPECT_TRUE(folder.exists(QStringLiteral("notes.txt")));
    int notes = 0;
    for (const QString &line : dayLines())
        notes += line.contains(QStringLiteral("deleteLogsOfBefore7Day:")) ? 1 : 0;
    EXPECT_EQ(notes, 1);
    (void)log;
}

TEST_F(PaymentLoggingTest, PruningCountsWholeDaysFromTheFileDaysMidnight)
{
    // Late on the 20th and just after midnight of the 21st.
    const struct {
        QDateTime nowUtc;
        const char *kept;
        const char *deleted;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 20), QTime(22, 59), Qt::UTC), "2026-12-13.log",
         "2026-12-12.log"},
        {QDateTime(QDate(2026, 12, 20), QTime(23, 1), Qt::UTC), "2026-12-14.log", "2026-12-13.log"},
    };
    for (const auto &c : cases) {
        LogHelper::resetForTests();
        m_clock->setNow(c.nowUtc);
        putFile(QString::fromUtf8(c.kept));
        putFile(QString::fromUtf8(c.deleted));
        LogHelper::instance();
        EXPECT_TRUE(QDir(logFolder()).exists(QString::fromUtf8(c.kept))) << c.kept;
        EXPECT_FALSE(QDir(logFolder()).exists(QString::fromUtf8(c.deleted))) << c.deleted;
    }
}

TEST_F(PaymentLoggingTest, WithoutAFileOnlyTheNewestPendingLinesAreKept)
{
    // A plain file where the folder should be: nothing can be opened.
    QDir().mkpath(AppFolders::documents());
    {
        QFile blocker(logFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    LoggerFileOutput &file = LogHelper::instance().fileOutput();
    EXPECT_FALSE(file.day().has_value());
    for (int i = 0; i < 6000; ++i)
        file.output(lines(LogLevel::info, 1, QStringLiteral("n%1 ").arg(i)));
    m_clock->advance(500);
    ASSERT_EQ(file.pendingCount(), LoggerFileOutput::maxPendingLines);
    EXPECT_TRUE(file.pendingForTests().first().contains(QStringLiteral("n1000 ")));
    EXPECT_TRUE(file.pendingForTests().last().contains(QStringLiteral("n5999 ")));

    EXPECT_EQ(file.droppedCount(), 1000);
}

TEST_F(PaymentLoggingTest, ExportZipsEveryDayFileIntoTheDocumentsFolder)
{
    LogHelper &log = LogHelper::instance();
    EXPECT_FALSE(awaitTask(log.exportLogs()).has_value());
    EXPECT_FALSE(QFile::exists(
        QDir(AppFolders::documents()).filePath(QStringLiteral("payment_logs_2026-12-20.zip"))));

    putFile(QStringLiteral("2026-12-19.log"), "yesterday\n");
    log.info(QStringLiteral("today"));
    const std::optional<QString> path = awaitTask(log.exportLogs());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(
        *path,
        QDir(AppFolders::documents()).filePath(QStringLiteral("payment_logs_2026-12-20.zip")));
    QuaZip zip(*path);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    QStringList names = zip.getFileNameList();
    names.sort();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("2026-12-19.log"), QStringLiteral("2026-12-20.log")}));
    // The facade hands out the same export.
    EXPECT_EQ(awaitTask(PluginPayment::instance().getLogs()), path);
}

TEST(PaymentCardDataMaskTest, CardNumbersAndTrackDataAreMaskedAndOtherNumbersKept)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"4111111111111111", "************1111"},
        {"pan=4111111111111111;", "pan=************1111;"},
        {"4111111111111111=2512101", "***"},
        {";4111111111111111=25121010000?", "***"},
        {"B4111111111111111D2512101", "B***"},
        // A millisecond time stamp fails the check digit.
        {"1766241000123", "1766241000123"},
        {"4111111111111112", "4111111111111112"},
        // Too short and too long for a card number.
        {"411111111111", "411111111111"},
        {"41111111111111111111", "41111111111111111111"},
        {"amount 000001234", "amount 000001234"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(payment::CardDataMask::mask(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;
}

} // namespace payment_logging_test
} // namespace
