/*
 * Checks the six-field cron parser and its search for the next fire time, first on plain
 * wall-clock times and then on real instants in a zone with summer time. Tables of expressions are
 * parsed and their fire times compared as text, and refused expressions must name their reason.
 * The last test sends the same questions to the Python croniter library in one child process and
 * compares the answers row by row, so both sides must go through the cases and starts in the same
 * order.
 */
#include "schedule_task/cron_expression.h"

#include "common/pos_error.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <random>

namespace {

// The UTC label keeps the fields as given: UTC has no summer time, so no wall-clock time is
// skipped or repeated here.
QDateTime wall(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A missing fire time becomes "none", so it can be compared and printed like the others.
QString text(const std::optional<QDateTime> &value)
{
    return value ? value->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QStringLiteral("none");
}

// Successive wall-clock fire times after start.
QStringList firesAfter(const QString &expression, QDateTime start, int count)
{
    // Each result is the start of the next search, which gets on only because the search is
    // strictly after its start. When nothing more is found, "none" is the last entry and the list
    // is shorter than count.
    const auto cron = CronExpression::parse(expression);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const auto next = cron.nextWallClockAfter(start);
        out << text(next);
        if (!next)
            break;
        start = *next;
    }
    return out;
}

TEST(CronExpressionTest, SecondsFieldTable)
{
    struct Case {
        const char *seconds;
        std::vector<int> fires; // within one minute
    } cases[] = {
        {"*/59", {0, 59}},          {"*/20", {0, 20, 40}},
        {"*/30", {0, 30}},          {"*/5", {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}},
        {"*/45", {0, 45}},          {"7", {7}},
        {"1,2,58", {1, 2, 58}},     {"10-13", {10, 11, 12, 13}},
        {"10-30/10", {10, 20, 30}}, {"50-59/4,3", {3, 50, 54, 58}},
    };
    for (const auto &c : cases) {
        const auto cron = CronExpression::parse(QStringLiteral("%1 3 * * * *").arg(c.seconds));
        std::vector<int> got;
        // One second before minute 3, so that a fire at second 0 is still found by a search that
        // leaves out its start.
        QDateTime at = wall(2024, 5, 6, 10, 2, 59);
        for (;;) {
            const auto next = cron.nextWallClockAfter(at);
            ASSERT_TRUE(next);
            // Once minute 3 has no seconds left, the search goes on to 11:03, and the changed hour
            // ends the loop.
            if (next->time().minute() != 3 || next->time().hour() != 10)
                break;
            got.push_back(next->time().second());
            at = *next;
        }
        EXPECT_EQ(got, c.fires) << c.seconds;
    }
}

TEST(CronExpressionTest, BuiltInExpressionsFireWhereExpected)
{
    EXPECT_EQ(firesAfter("0 10 */3 * * *", wall(2024, 5, 6, 0, 0, 0), 9),
              (QStringList{"2024-05-06T00:10:00", "2024-05-06T03:10:00", "2024-05-06T06:10:00",
                           "2024-05-06T09:10:00", "2024-05-06T12:10:00", "2024-05-06T15:10:00",
                           "2024-05-06T18:10:00", "2024-05-06T21:10:00", "2024-05-07T00:10:00"}));
    // From 10:00:30 the rest of minute 0 still counts, so 10:00:59 comes first; minute 1 is passed
    // over and 10:02:00 follows.
    EXPECT_EQ(firesAfter("*/59 */2 * * * *", wall(2024, 5, 6, 10, 0, 30), 4),
              (QStringList{"2024-05-06T10:00:59", "2024-05-06T10:02:00", "2024-05-06T10:02:59",
                           "2024-05-06T10:04:00"}));
    EXPECT_EQ(firesAfter("*/59 */5 * * * *", wall(2024, 5, 6, 10, 56, 0), 3),
              (QStringList{"2024-05-06T11:00:00", "2024-05-06T11:00:59", "2024-05-06T11:05:00"}));
    // The search carries over through minute, hour, day, month and year at once, and below it
    // finds the leap day after 28 February.
    EXPECT_EQ(firesAfter("*/30 */2 * * * *", wall(2024, 12, 31, 23, 58, 30), 3),
              (QStringList{"2025-01-01T00:00:00", "2025-01-01T00:00:30", "2025-01-01T00:02:00"}));
    EXPECT_EQ(firesAfter("*/5 * * * * *", wall(2024, 2, 28, 23, 59, 57), 2),
              (QStringList{"2024-02-29T00:00:00", "2024-02-29T00:00:05"}));
}

TEST(CronExpressionTest, WeekdaySevenAndZeroAreSunday)
{
    // 4 May 2024 is a Saturday, 5 May a Sunday.
    struct Case {
        const char *expression;
        QStringList fires;
    } cases[] = {
        {"0 0 12 * * 0", {"2024-05-05T12:00:00", "2024-05-12T12:00:00"}},
        {"0 0 12 * * 7", {"2024-05-05T12:00:00", "2024-05-12T12:00:00"}},
        {"0 0 12 * * 0,7", {"2024-05-05T12:00:00", "2024-05-12T12:00:00"}},
        {"0 0 12 * * */7", {"2024-05-05T12:00:00", "2024-05-12T12:00:00"}},
        {"0 0 12 * * 6-7", {"2024-05-04T12:00:00", "2024-05-05T12:00:00", "2024-05-11T12:00:00"}},
    };
    // The length of the expected list says how many fires to ask for.
    for (const auto &c : cases)
        EXPECT_EQ(firesAfter(c.expression, wall(2024, 5, 1, 0, 0, 0), int(c.fires.size())), c.fires)
            << c.expression;
}

TEST(CronExpressionTest, StarStepCountsFromZero)
{
    // Multiples of n within the field: days 10, 20, 30 and months 4, 8, 12.
    EXPECT_EQ(firesAfter("0 0 0 */10 * *", wall(2024, 2, 1, 0, 0, 0), 4),
              (QStringList{"2024-02-10T00:00:00", "2024-02-20T00:00:00", "2024-03-10T00:00:00",
                           "2024-03-20T00:00:00"}));
    EXPECT_EQ(firesAfter("0 0 0 1 */4 *", wall(2024, 1, 1, 0, 0, 0), 3),
              (QStringList{"2024-04-01T00:00:00", "2024-08-01T00:00:00", "2024-12-01T00:00:00"}));
}

TEST(CronExpressionTest, BadExpressionsAreRefusedWithAReason)
{
    struct Case {
        const char *expression;
        // A part of the error message, which must also quote the expression as it was given.
        const char *reason;
    } cases[] = {
        {"", "six fields"},
        {"* * * * *", "six fields"},
        {"* * * * * * *", "six fields"},
        {"60 * * * * *", "second field: 60 is outside 0-59"},
        {"* 60 * * * *", "minute field"},
        {"* * 24 * * *", "hour field"},
        {"* * * 0 * *", "day of month field"},
        {"* * * 32 * *", "day of month field"},
        {"* * * * 13 *", "month field"},
        {"* * * * * 8", "day of week field"},
        {"*/0 * * * * *", "step \"0\""},
        {"*/x * * * * *", "step"},
        {"5-1 * * * * *", "runs backwards"},
        {"1,,2 * * * * *", "empty list item"},
        {"a * * * * *", "not a number"},
        {"-1 * * * * *", "not a number"},
        {"1-2-3 * * * * *", "second field"},
        {"1/2 * * * * *", "second field"},
        {"1-5/2/3 * * * * *", "second field"},
        {"* * * * JAN *", "not a number"},
        {"0 0 0 */40 * *", "selects no value"},
        {"0 0 0 30 2 *", "never"},
        {"0 0 0 31 4,6,9,11 *", "never"},
    };
    for (const auto &c : cases) {
        try {
            CronExpression::parse(QString::fromLatin1(c.expression));
            // Records the failure without leaving the test, so the rest of the table still runs.
            ADD_FAILURE() << "accepted: " << c.expression;
        } catch (const PosError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.reason)))
                << c.expression << " -> " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.expression)));
        }
    }
    // Day and weekday both restricted fire on the weekday even when the day never comes.
    EXPECT_NO_THROW(CronExpression::parse(QStringLiteral("0 0 0 30 2 1")));
    // Extra blanks around and between the fields are accepted, and 29 February is allowed because
    // leap years have it.
    EXPECT_NO_THROW(CronExpression::parse(QStringLiteral(" 0  0 0 29 2 * ")));
}

TEST(CronExpressionTest, LocalTimeAcrossSummerTimeChanges)
{
    // Tests run in Europe/Berlin: 31 March 2024 02:00 CET jumps to 03:00 CEST,
    // 27 October 2024 03:00 CEST falls back to 02:00 CET.
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    // Times are given in UTC because a local time such as 02:30 on 27 October names two instants.
    // Berlin is one hour ahead in winter and two in summer.
    const auto utc = [](int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(2024, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    // For 30 2 on 31 March there is no local 02:30, so the next fire is 1 April at 02:30 CEST,
    // 00:30 UTC. On 27 October 02:30 comes first in CEST at 00:30 UTC and again in CET at 01:30
    // UTC, and a search from the first must find the second.
    struct Case {
        const char *expression;
        QDateTime afterUtc;
        QDateTime expectedUtc;
    } cases[] = {
        // Frequent tasks keep their pace through both changes.
        {"*/5 * * * * *", utc(3, 31, 0, 59, 55), utc(3, 31, 1, 0, 0)}, // 01:59:55 -> 03:00:00
        {"*/5 * * * * *", utc(10, 27, 0, 59, 55),
         utc(10, 27, 1, 0, 0)}, // 02:59:55 CEST -> 02:00:00 CET
        // A skipped time does not fire that day.
        {"0 30 2 * * *", utc(3, 30, 23, 0, 0), utc(4, 1, 0, 30, 0)},
        // A repeated time fires at both of its instants.
        {"0 30 2 * * *", utc(10, 26, 23, 0, 0), utc(10, 27, 0, 30, 0)},
        {"0 30 2 * * *", utc(10, 27, 0, 30, 0), utc(10, 27, 1, 30, 0)},
        {"0 30 2 * * *", utc(10, 27, 1, 30, 0), utc(10, 28, 1, 30, 0)},
        {"0 10 */3 * * *", utc(3, 31, 0, 0, 0), utc(3, 31, 1, 10, 0)},   // 03:10 CEST
        {"0 10 */3 * * *", utc(10, 27, 0, 0, 0), utc(10, 27, 2, 10, 0)}, // 03:10 CET
        // A yearly time across both changes.
        {"0 0 12 1 1 *", utc(2, 1, 0, 0, 0), QDateTime(QDate(2025, 1, 1), QTime(11, 0), Qt::UTC)},
        {"0 0 12 1 7 *", utc(2, 1, 0, 0, 0), utc(7, 1, 10, 0, 0)},
        // Strictly after, from inside a second.
        {"* * * * * *", utc(5, 1, 10, 0, 0).addMSecs(999), utc(5, 1, 10, 0, 1)},
    };
    for (const auto &c : cases) {
        const auto cron = CronExpression::parse(QString::fromLatin1(c.expression));
        EXPECT_EQ(text(cron.nextFireAfter(c.afterUtc, berlin)), text(c.expectedUtc))
            << c.expression << " after " << c.afterUtc.toString(Qt::ISODate).toStdString();
        // The default zone is the process's local one.
        EXPECT_EQ(text(cron.nextFireAfter(c.afterUtc)), text(c.expectedUtc)) << c.expression;
    }
}

// croniter reads five fields (minute .. weekday); ours are compared with a
// seconds field of "0". Where our "*/n" differs from cron's (day and month
// count from 0, cron's from 1), the oracle gets the same days as a list.
struct OracleCase {
    // Given to our parser with "0 " in front, and to croniter too unless croniterForm is set.
    const char *fiveFields;
    // Null where both sides read fiveFields alike.
    const char *croniterForm = nullptr;
};

const OracleCase kOracleCases[] = {
    // The five-field parts of the built-in tasks.
    {"*/2 * * * *"},
    {"* * * * *"},
    {"*/5 * * * *"},
    {"10 */3 * * *"},
    // General ones.
    {"30 9 * * 1-5"},
    {"0 0 1 * *"},
    {"15,45 8-18/2 * * *"},
    {"0 12 15 * 5"},
    {"0 0 * * 0"},
    {"0 0 * * 7"},
    {"7 3 * * 5-7"},
    {"5 4 29 2 *"},
    {"0 0 31 * *"},
    {"0-10/3 22 * 1,6,12 *"},
    {"0 6 1-7 * 1"},
    {"59 23 * * 6"},
    {"0 0 13 * 1-7"},
    {"0 12 1-15 * 3"},
    {"0 0 * * */2"},
    {"*/7 */5 * 2-4 *"},
    {"0 0 */10 * *", "0 0 10,20,30 * *"},
    {"0 0 1 */4 *", "0 0 1 4,8,12 *"},
    {"30 1 */15 * 1", "30 1 15,30 * 1"},
};

TEST(CronExpressionTest, AgreesWithCroniterOverAYear)
{
    // Seeded instants spread over 2024, a leap year, at any second.
    std::mt19937 random(20240101);
    // Both ends are included, hence the -1: the largest offset is 2024-12-31 23:59:59. The search
    // may then run on into later years.
    std::uniform_int_distribution<qint64> offset(0, 366LL * 24 * 3600 - 1);
    std::vector<QDateTime> starts;
    for (int i = 0; i < 1000; ++i)
        starts.push_back(wall(2024, 1, 1, 0, 0, 0).addSecs(offset(random)));

    // One line holds one question, as expression|start, with the starts of one expression kept
    // together. The comparison below walks the replies in this same order.
    QByteArray input;
    for (const auto &c : kOracleCases) {
        const QByteArray oracleForm = c.croniterForm ? c.croniterForm : c.fiveFields;
        for (const auto &start : starts)
            input += oracleForm + '|' +
                     start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
    }

    // Reads the whole input before writing anything, and answers each line with one line, so
    // replies can be matched by position alone.
    static const char *script = R"(
import sys, datetime
from croniter import croniter
out = []
for line in sys.stdin:
    expr, start = line.rstrip('\n').split('|')
    at = datetime.datetime.strptime(start, '%Y-%m-%dT%H:%M:%S')
    out.append(croniter(expr, at).get_next(datetime.datetime).strftime('%Y-%m-%dT%H:%M:%S'))
sys.stdout.write('\n'.join(out) + '\n')
)";
    QProcess python;
    python.start(QStringLiteral(POS_PYTHON3), {QStringLiteral("-c"), QString::fromLatin1(script)});
    ASSERT_TRUE(python.waitForStarted());
    python.write(input);
    // The script's loop over stdin ends only at end of input, so without this the process would
    // wait until the time-out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(100'000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList expected = QString::fromLatin1(python.readAllStandardOutput())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Must hold before the loop below, which indexes expected by row without a check of its own.
    ASSERT_EQ(expected.size(), qsizetype(std::size(kOracleCases) * starts.size()));

    int row = 0;
    for (const auto &c : kOracleCases) {
        // With second 0 fixed, our fires fall on whole minutes, as croniter's five-field ones do.
        const auto cron =
            CronExpression::parse(QStringLiteral("0 ") + QString::fromLatin1(c.fiveFields));
        int mismatches = 0;
        for (const auto &start : starts) {
            const QString ours = text(cron.nextWallClockAfter(start));
            // At most three mismatches are printed for an expression, so one wrong rule does not
            // flood the output with up to 1000 lines.
            if (ours != expected[row] && ++mismatches <= 3)
                ADD_FAILURE() << c.fiveFields << " after "
                              << start.toString(Qt::ISODate).toStdString() << ": ours "
                              << ours.toStdString() << ", croniter " << expected[row].toStdString();
            // Moves on after a mismatch too, or the later rows would be compared with the wrong
            // replies.
            ++row;
        }
    }
}

} // namespace
