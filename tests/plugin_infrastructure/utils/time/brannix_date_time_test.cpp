#include "utils/time/brannix_date_time.h"

#include <gtest/gtest.h>

namespace {

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

QDateTime utcBrannix(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Qt's own rendering with the kind of value, so a result of the wrong zone
// kind shows even when the instant happens to agree.
std::string describeBrannix(const QDateTime &value)
{
    return (value.toString(Qt::ISODateWithMs) +
            (value.timeSpec() == Qt::LocalTime ? " local" : " other"))
        .toStdString();
}

std::string strBrannix(const QString &text)
{
    return text.toStdString();
}

TEST(BrannixDateTimeTest, AddMonthKeepsTheDayOrTakesTheLastDay)
{
    struct Case {
        QDateTime value;
        int months;
        const char *expected;
    } cases[] = {
        {local(2024, 1, 31), 1, "2024-02-29T00:00:00.000 local"},
        {local(2023, 1, 31), 1, "2023-02-28T00:00:00.000 local"},
        {local(2024, 1, 31, 15, 45, 10), 0, "2024-01-31T00:00:00.000 local"},
        {local(2024, 4, 30), 10, "2025-02-28T00:00:00.000 local"},
        {local(2023, 4, 30), 10, "2024-02-29T00:00:00.000 local"},
        {local(2024, 11, 15), 3, "2025-02-15T00:00:00.000 local"},
        {local(2024, 12, 31), 12, "2025-12-31T00:00:00.000 local"},
        {local(2024, 1, 31), 25, "2026-02-28T00:00:00.000 local"},
        {local(2024, 2, 29, 12), 1, "2024-03-29T00:00:00.000 local"},
        // A UTC value counts by its own date: 31 January UTC is 1 February in Berlin.
        {utcBrannix(2024, 1, 31, 23, 30), 1, "2024-02-29T00:00:00.000 local"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(describeBrannix(BrannixDateTime::addMonth(c.value, c.months)), c.expected)
            << describeBrannix(c.value) << " + " << c.months;
    }
}

TEST(BrannixDateTimeTest, DayBoundariesAreLocalAndFollowTheValuesOwnDate)
{
    struct Case {
        QDateTime value;
        const char *start;
        const char *end;
        const char *endMs;
    } cases[] = {
        {local(2024, 3, 5, 15, 7), "2024-03-05T00:00:00.000 local", "2024-03-05T23:59:59.000 local",
         "2024-03-05T23:59:59.999 local"},
        // 23:30 UTC is already 6 March in Berlin; the UTC date decides.
        {utcBrannix(2024, 3, 5, 23, 30), "2024-03-05T00:00:00.000 local",
         "2024-03-05T23:59:59.000 local", "2024-03-05T23:59:59.999 local"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(describeBrannix(BrannixDateTime::date(c.value)), c.start);
        EXPECT_EQ(describeBrannix(BrannixDateTime::toDayStartDate(c.value)), c.start);
        EXPECT_EQ(describeBrannix(BrannixDateTime::toDayEndDate(c.value)), c.end);
        EXPECT_EQ(describeBrannix(BrannixDateTime::toDayEndDateWithMillisecond(c.value)), c.endMs);
    }

    // The day summer time starts has 23 hours; boundaries are wall-clock times.
    const QDateTime changeDay = local(2024, 3, 31, 12);
    EXPECT_EQ(BrannixDateTime::toDayStartDate(changeDay), utcBrannix(2024, 3, 30, 23));
    EXPECT_EQ(BrannixDateTime::toDayEndDateWithMillisecond(changeDay),
              utcBrannix(2024, 3, 31, 21, 59, 59, 999));
}

TEST(BrannixDateTimeTest, MonthBoundaries)
{
    for (int day = 1; day <= 31; ++day) {
        EXPECT_EQ(describeBrannix(BrannixDateTime::toMonthEndDate(local(2026, 12, day, 18))),
                  "2026-12-31T00:00:00.000 local");
        EXPECT_EQ(describeBrannix(BrannixDateTime::toMonthStartDate(local(2026, 12, day, 18))),
                  "2026-12-01T00:00:00.000 local");
    }
    EXPECT_EQ(describeBrannix(BrannixDateTime::toMonthEndDate(local(2024, 2, 10))),
              "2024-02-29T00:00:00.000 local");
    // Summer time starts on the last day of March 2024: still 31 March, not 30 March 23:00.
    EXPECT_EQ(describeBrannix(BrannixDateTime::toMonthEndDate(local(2024, 3, 15))),
              "2024-03-31T00:00:00.000 local");
    EXPECT_EQ(describeBrannix(BrannixDateTime::toMonthEndDate(local(2024, 10, 15))),
              "2024-10-31T00:00:00.000 local");
}

TEST(BrannixDateTimeTest, FormatStringWritesPatternLetters)
{
    const QDateTime value = local(2024, 3, 5, 9, 7, 3, 45);
    struct Case {
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"", ""},
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 09:07:03"},
        {"yyyy-MM-dd", "2024-03-05"},
        {"dd/MM/yyyy HH:mm", "05/03/2024 09:07"},
        {"MM/dd/yyyy", "03/05/2024"},
        {"yyyy/MM/dd", "2024/03/05"},
        {"ddMMyyHHmmss", "050324090703"},
        {"ddMMyyyyHHmm", "050320240907"},
        {"yyyy-MM-dd HH:mm:ss SSS", "2024-03-05 09:07:03 045"},
        {"d/M/y H:m:s S", "5/3/2024 9:7:3 0"},
        {"EEE, d MMM yyyy h:mm a", "Tue, 5 Mar 2024 9:07 AM"},
        {"EEEE d MMMM", "Tuesday 5 March"},
        {"'at' HH 'o''clock'", "at 09 o'clock"},
        {"HH''mm", "09'07"},
        {"D", "65"},
        {"yyyy-MM-dd'T'HH:mm", "2024-03-05T09:07"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(strBrannix(BrannixDateTime::formatString(value, QString::fromLatin1(c.pattern))),
                  c.expected)
            << c.pattern;

    EXPECT_EQ(strBrannix(BrannixDateTime::formatString(local(2024, 3, 5, 0, 5), "h:mm a k K")),
              "12:05 AM 24 0");
    EXPECT_EQ(strBrannix(BrannixDateTime::formatString(local(2024, 3, 5, 13, 5), "hh:mm a k K")),
              "01:05 PM 13 1");
    // A UTC value writes its UTC fields.
    EXPECT_EQ(strBrannix(BrannixDateTime::formatString(utcBrannix(2024, 3, 5, 23, 30),
                                                       "yyyy-MM-dd HH:mm")),
              "2024-03-05 23:30");
}

TEST(BrannixDateTimeTest, DisplayFormats)
{
    struct Case {
        QDateTime value;
        const char *date;
        const char *detail;
        const char *second;
        const char *week;
        const char *weekSecond;
    } cases[] = {
        {local(2024, 3, 5, 9, 7, 3), "5/3/2024", "5/3/2024 09:07", "5/3/2024 09:07:03",
         "Tue 5/3/2024", "Tue 5/3/2024 09:07:03"},
        {local(2026, 12, 20, 23, 59, 59), "20/12/2026", "20/12/2026 23:59", "20/12/2026 23:59:59",
         "Sun 20/12/2026", "Sun 20/12/2026 23:59:59"},
        {utcBrannix(2024, 3, 10, 23, 0), "10/3/2024", "10/3/2024 23:00", "10/3/2024 23:00:00",
         "Sun 10/3/2024", "Sun 10/3/2024 23:00:00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(strBrannix(BrannixDateTime::getDateString(c.value)), c.date);
        EXPECT_EQ(strBrannix(BrannixDateTime::getDetailString(c.value)), c.detail);
        EXPECT_EQ(strBrannix(BrannixDateTime::getSecondDetailString(c.value)), c.second);
        EXPECT_EQ(strBrannix(BrannixDateTime::getWeekDateString(c.value)), c.week);
        EXPECT_EQ(strBrannix(BrannixDateTime::getWeekSecondDetailString(c.value)), c.weekSecond);
    }
}

TEST(BrannixDateTimeTest, WeekAvailableMatchesUntrimmedCodes)
{
    const QDateTime sunday = local(2024, 3, 10, 12);
    const QDateTime monday = local(2024, 3, 4, 12);
    const QDateTime saturday = local(2024, 3, 9, 12);
    struct Case {
        QDateTime value;
        std::optional<QString> codes;
        bool expected;
    } cases[] = {
        {sunday, QStringLiteral("0,6"), true},
        {sunday, QStringLiteral("7"), false},
        {sunday, std::nullopt, true},
        {sunday, QString(), true},
        {monday, QStringLiteral("1, 2"), true},
        {monday, QStringLiteral(" 1,2"), false},
        {monday, QStringLiteral("2, 1"), false},
        {monday, QStringLiteral("11"), false},
        {monday, QStringLiteral("1"), true},
        {saturday, QStringLiteral("1,2,3,4,5,6"), true},
        {saturday, QStringLiteral("0"), false},
        // Sunday 23:30 UTC is Monday in Berlin; the value's own weekday counts.
        {utcBrannix(2024, 3, 3, 23, 30), QStringLiteral("0"), true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BrannixDateTime::weekAvailable(c.value, c.codes), c.expected)
            << describeBrannix(c.value) << " codes " << (c.codes ? strBrannix(*c.codes) : "absent");
    }
}

TEST(BrannixDateTimeTest, IgnoreZoneCompareTo)
{
    // 23:30 UTC on 5 March is 00:30 on 6 March in Berlin.
    const QDateTime lateUtc = utcBrannix(2024, 3, 5, 23, 30);
    EXPECT_EQ(BrannixDateTime::ignoreZoneCompareTo(lateUtc, local(2024, 3, 6, 0, 30)), 0);
    EXPECT_EQ(BrannixDateTime::ignoreZoneCompareTo(lateUtc, local(2024, 3, 6, 10)), -1);
    EXPECT_EQ(BrannixDateTime::ignoreZoneCompareTo(lateUtc, local(2024, 3, 6, 10), true), 0);
    EXPECT_EQ(BrannixDateTime::ignoreZoneCompareTo(lateUtc, local(2024, 3, 5, 10), true), 1);
    EXPECT_EQ(BrannixDateTime::ignoreZoneCompareTo(local(2024, 3, 5, 10), local(2024, 3, 5, 9)), 1);
    struct Case {
        QDateTime a;
        QDateTime b;
        int expected;
    } dates[] = {
        {local(2023, 12, 31), local(2024, 1, 1), -1},
        {local(2024, 2, 28), local(2024, 1, 31), 1},
        {local(2024, 2, 10, 23), local(2024, 2, 12, 1), -1},
        {local(2025, 1, 1), local(2024, 12, 31), 1},
    };
    for (const auto &c : dates)
        EXPECT_EQ(BrannixDateTime::ignoreZoneCompareTo(c.a, c.b, true), c.expected)
            << describeBrannix(c.a);
}

} // namespace
