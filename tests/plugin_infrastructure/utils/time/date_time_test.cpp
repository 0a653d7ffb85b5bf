#include "common/pos_error.h"
#include "utils/time/date_time.h"

#include <gtest/gtest.h>

namespace {

std::string describe(const QDateTime &value)
{
    const char *kind = value.timeSpec() == Qt::UTC
                           ? " utc"
                           : (value.timeSpec() == Qt::LocalTime ? " local" : " other");
    return (value.toString(Qt::ISODateWithMs) + QLatin1String(kind)).toStdString();
}

std::string strDateTime(const QString &text)
{
    return text.toStdString();
}

TEST(DateTimeTest, IsTimeStringWithTimeZone)
{
    struct Case {
        const char *text;
        bool expected;
    } cases[] = {
        {"2024-03-05T10:20:00Z", true},
        {"2024-03-05T10:20:00+08:00", true},
        {"2024-03-05T10:20:00-0530", true},
        {"2024-03-05T10:20:00", false},
        {"2024-03-05", false},
        {"2024-03-05T10:20:00+8:00", false},
        {"2024-03-05T10:20:00z", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isTimeStringWithTimeZone(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(DateTimeTest, ParseDateTimeToUtcReadsZonelessServerTimesAsUtc)
{
    struct Case {
        const char *text;
        const char *expected;
    } cases[] = {
        {"2024-03-05 10:20", "2024-03-05T10:20:00.000Z utc"},
        {"2024-03-05", "2024-03-05T00:00:00.000Z utc"},
        {"2024-07-05", "2024-07-05T00:00:00.000Z utc"},
        {"2024-03-05T10:20:30", "2024-03-05T10:20:30.000Z utc"},
        {"2024-03-05T10:20:30.123", "2024-03-05T10:20:30.123Z utc"},
        {"2024-03-05T10:20:30Z", "2024-03-05T10:20:30.000Z utc"},
        {"2024-03-05T10:20:00+08:00", "2024-03-05T02:20:00.000Z utc"},
        {"2024-03-05 10:20+08:00", "2024-03-05T02:20:00.000Z utc"},
        {"2024-03-05T10:20:00-0500", "2024-03-05T15:20:00.000Z utc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(parseDateTimeToUtc(QString::fromLatin1(c.text))), c.expected) << c.text;

    for (const char *text : {"", "garbage", "2024-03-05T10", "05/03/2024 10:20"})
        EXPECT_THROW(parseDateTimeToUtc(QString::fromLatin1(text)), PosError) << text;
}

TEST(DateTimeTest, ParseDateTimeToLocal)
{
    const QDateTime summer = parseDateTimeToLocal("2024-07-01 10:00");
    EXPECT_EQ(describe(summer), "2024-07-01T12:00:00.000 local");
    EXPECT_EQ(describe(parseDateTimeToLocal("2024-01-01 10:00")), "2024-01-01T11:00:00.000 local");
    EXPECT_EQ(describe(parseDateTimeToLocal("2024-03-05T10:20:00+08:00")),
              "2024-03-05T03:20:00.000 local");
}

TEST(DateTimeTest, ParseDateTimeStringKeepsZonelessTextsLocal)
{
    EXPECT_EQ(describe(parseDateTimeString("2024-03-05T10:20:00")),
              "2024-03-05T10:20:00.000 local");
    EXPECT_EQ(describe(parseDateTimeString("2024-03-05 10:20:00.5")),
              "2024-03-05T10:20:00.500 local");
    EXPECT_EQ(describe(parseDateTimeString("2024-03-05T10:20:00+01:00")),
              "2024-03-05T09:20:00.000Z utc");
    EXPECT_THROW(parseDateTimeString("5 March"), PosError);
}

TEST(DateTimeTest, ParseIso8601DateIgnoreTimeZone)
{
    struct Case {
        const char *text;
        const char *expected;
    } cases[] = {
        {"2024-03-05T10:20:30.123+08:00", "2024-03-05T10:20:30.000 local"},
        {"2024-03-05T10:20:30Z", "2024-03-05T10:20:30.000 local"},
        {"2024-07-05T10:20:30", "2024-07-05T10:20:30.000 local"},
        // No full time at the start: read whole by the standard parse.
        {"2024-03-05", "2024-03-05T00:00:00.000 local"},
        {"2024-03-05T10:20Z", "2024-03-05T10:20:00.000Z utc"},
        {"2024-03-05 10:20:30", "2024-03-05T10:20:30.000 local"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(parseIso8601DateIgnoreTimeZone(QString::fromLatin1(c.text))), c.expected)
            << c.text;
    EXPECT_THROW(parseIso8601DateIgnoreTimeZone("not a date"), PosError);
}

TEST(DateTimeTest, DateAndDateTimeStrings)
{
    EXPECT_EQ(strDateTime(dateString("2024-03-05T10:20:00")), "5/3/2024");
    EXPECT_EQ(strDateTime(dateString("2026-12-20")), "20/12/2026");
    EXPECT_EQ(strDateTime(dateString("not a date")), "not a date");
    EXPECT_EQ(strDateTime(dateString("")), "");

    EXPECT_EQ(strDateTime(dateTimeString(QStringLiteral("2024-03-05T09:07:59"))), "5/3/2024 09:07");
    EXPECT_EQ(strDateTime(dateTimeString(std::nullopt)), "");
    EXPECT_EQ(strDateTime(dateTimeString(QString())), "");
    EXPECT_EQ(strDateTime(dateTimeString(QStringLiteral("junk"))), "");
}

TEST(DateTimeTest, GetDateByString)
{
    EXPECT_EQ(strDateTime(getDateByString(std::nullopt, "yyyy-MM-dd")), "");
    EXPECT_EQ(strDateTime(getDateByString(QString(), "yyyy-MM-dd")), "");
    EXPECT_EQ(strDateTime(getDateByString(QStringLiteral("2024-03-05T09:07:03"), "yyyy-MM-dd")),
              "2024-03-05");
    EXPECT_EQ(
        strDateTime(getDateByString(QStringLiteral("2024-03-05 09:07:03"), "dd/MM/yyyy HH:mm")),
        "05/03/2024 09:07");
    EXPECT_THROW(getDateByString(QStringLiteral("junk"), "yyyy-MM-dd"), PosError);
}

} // namespace
