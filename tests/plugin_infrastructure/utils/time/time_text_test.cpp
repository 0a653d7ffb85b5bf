#include "common/pos_error.h"
#include "support/fake_clock.h"
#include "utils/time/time_text.h"

#include <gtest/gtest.h>

namespace {

using TimeText::Zoneless;

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

std::string strTimeText(const QString &text)
{
    return text.toStdString();
}

// Berlin (the test zone) starts summer time on 31 March 2024 at 01:00 UTC and
// ends it on 27 October 2024 at 01:00 UTC.
TEST(TimeTextTest, WritesUtcAndLocalFormsAcrossSummerTimeChanges)
{
    struct Case {
        QDateTime instant;
        const char *utcText;
        const char *localText;
    } cases[] = {
        {utc(2024, 1, 15, 12, 0, 0, 7), "2024-01-15T12:00:00.007Z", "2024-01-15T13:00:00.007"},
        {utc(2024, 7, 15, 12), "2024-07-15T12:00:00.000Z", "2024-07-15T14:00:00.000"},
        {utc(2024, 3, 31, 0, 59, 59, 999), "2024-03-31T00:59:59.999Z", "2024-03-31T01:59:59.999"},
        {utc(2024, 3, 31, 1), "2024-03-31T01:00:00.000Z", "2024-03-31T03:00:00.000"},
        {utc(2024, 10, 27, 0, 30), "2024-10-27T00:30:00.000Z", "2024-10-27T02:30:00.000"},
        {utc(2024, 10, 27, 1, 30), "2024-10-27T01:30:00.000Z", "2024-10-27T02:30:00.000"},
        {utc(2024, 12, 31, 23, 59, 59, 999), "2024-12-31T23:59:59.999Z", "2025-01-01T00:59:59.999"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(strTimeText(TimeText::utcText(c.instant)), c.utcText);
        EXPECT_EQ(strTimeText(TimeText::utcText(c.instant.toLocalTime())), c.utcText)
            << "same instant, local value";
        EXPECT_EQ(strTimeText(TimeText::localText(c.instant)), c.localText);

        EXPECT_EQ(TimeText::parse(QString::fromLatin1(c.utcText), Zoneless::Local), c.instant)
            << c.utcText;
    }
}

TEST(TimeTextTest, EveryFieldIsPaddedToItsWidth)
{
    const std::pair<QDateTime, const char *> cases[] = {
        {utc(5, 2, 3, 4, 5, 6, 7), "0005-02-03T04:05:06.007Z"},
        {utc(987, 10, 11, 12, 13, 14, 15), "0987-10-11T12:13:14.015Z"},
        {utc(9999, 12, 31, 23, 59, 59, 999), "9999-12-31T23:59:59.999Z"},
        {utc(2024, 1, 1), "2024-01-01T00:00:00.000Z"},
    };
    for (const auto &[instant, text] : cases)
        EXPECT_EQ(strTimeText(TimeText::utcText(instant)), text);
}

TEST(TimeTextTest, LocalTextsReadBackToTheirInstantsExceptTheRepeatedHour)
{
    for (const QDateTime &instant :
         {utc(2024, 3, 31, 0, 59, 59, 999), utc(2024, 3, 31, 1), utc(2024, 7, 1, 8),
          utc(2024, 10, 27, 0, 30), utc(2024, 10, 27, 2)}) {
        EXPECT_EQ(TimeText::parse(TimeText::localText(instant), Zoneless::Local), instant)
            << strTimeText(TimeText::localText(instant));
    }
    // 02:30 occurs twice on 27 October; a zone-less local text cannot tell which,
    // and reads as the first occurrence, whatever was converted before.
    for (const QDateTime &earlier :
         {utc(2024, 10, 27, 0, 30), utc(2024, 10, 27, 1, 30), utc(2024, 1, 1)}) {
        EXPECT_EQ(strTimeText(TimeText::localText(earlier)).size(), 23u);
        EXPECT_EQ(TimeText::parse(TimeText::localText(utc(2024, 10, 27, 1, 30)), Zoneless::Local),
                  utc(2024, 10, 27, 0, 30));
    }
}

TEST(TimeTextTest, ParsesIsoFormsToInstants)
{
    struct Case {
        const char *text;
        Zoneless zoneless;
        QDateTime expected;
    } cases[] = {
        {"2024-03-05T10:20:00Z", Zoneless::Local, utc(2024, 3, 5, 10, 20)},
        {"2024-03-05T10:20:00z", Zoneless::Local, utc(2024, 3, 5, 10, 20)},
        {"2024-03-05T10:20:00 Z", Zoneless::Local, utc(2024, 3, 5, 10, 20)},
        {"2024-03-05T10:20:00", Zoneless::Utc, utc(2024, 3, 5, 10, 20)},
        {"2024-03-05T10:20:00", Zoneless::Local, utc(2024, 3, 5, 9, 20)},
        {"2024-07-05T10:20:00", Zoneless::Local, utc(2024, 7, 5, 8, 20)},
        {"2024-03-05T10:20:00+08:00", Zoneless::Utc, utc(2024, 3, 5, 2, 20)},
        {"2024-03-05T10:20:00.123456-05:30", Zoneless::Utc, utc(2024, 3, 5, 15, 50, 0, 123)},
        {"2024-03-05T10:20+08:00", Zoneless::Utc, utc(2024, 3, 5, 2, 20)},
        {"20240305T102000+0800", Zoneless::Utc, utc(2024, 3, 5, 2, 20)},
        {"2024-03-05 10:20", Zoneless::Utc, utc(2024, 3, 5, 10, 20)},
        {"2024-03-05T10", Zoneless::Utc, utc(2024, 3, 5, 10)},
        {"2024-03-05", Zoneless::Utc, utc(2024, 3, 5)},
        {"2024-03-05", Zoneless::Local, utc(2024, 3, 4, 23)},
        {"2024-03-05T10:20:00.5Z", Zoneless::Utc, utc(2024, 3, 5, 10, 20, 0, 500)},
        {"2024-03-05T10:20:00,25Z", Zoneless::Utc, utc(2024, 3, 5, 10, 20, 0, 250)},
        {"2024-02-29T23:59:59.999Z", Zoneless::Utc, utc(2024, 2, 29, 23, 59, 59, 999)},
        // Skipped by the spring change: read with the winter offset, i.e. 03:30 summer time.
        {"2024-03-31T02:30:00", Zoneless::Local, utc(2024, 3, 31, 1, 30)},
        // Repeated by the autumn change: the first occurrence.
        {"2024-10-27T02:30:00", Zoneless::Local, utc(2024, 10, 27, 0, 30)},
    };
    for (const auto &c : cases) {
        const auto value = TimeText::tryParse(QString::fromLatin1(c.text), c.zoneless);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_TRUE(value->isValid()) << c.text;
        EXPECT_EQ(*value, c.expected)
            << c.text << " gave " << strTimeText(TimeText::utcText(*value));
    }
}

TEST(TimeTextTest, RefusesUnreadableTexts)
{
    for (const char *text :
         {"", "garbage", "05/03/2024", "2024-02-30", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
          "2024-03-05T24:00:00", "2024-03-05T10:60", "2024-03-05T10:20:61",
          "2024-03-05T10:20:00+24:00", "2024-03-05T10:20:00Zjunk", " 2024-03-05", "2024-03-05Z",
          "2024-3-5"}) {
        EXPECT_FALSE(TimeText::tryParse(QString::fromLatin1(text), Zoneless::Utc).has_value())
            << text;
        EXPECT_THROW(TimeText::parse(QString::fromLatin1(text), Zoneless::Utc), PosError) << text;
    }
    // Digits of other scripts are not ISO digits.
    EXPECT_FALSE(TimeText::tryParse(QStringLiteral("٢٠٢٤-03-05"), Zoneless::Utc).has_value());
}

TEST(TimeTextTest, ComparesTextsByInstant)
{
    EXPECT_EQ(
        TimeText::compare("2024-03-05T10:20:00+01:00", "2024-03-05T09:20:00.000Z", Zoneless::Utc),
        0);
    EXPECT_EQ(TimeText::compare("2024-03-05T10:20:00", "2024-03-05T09:20:00.000Z", Zoneless::Local),
              0);
    EXPECT_EQ(TimeText::compare("2024-03-05T10:20:00", "2024-03-05T09:20:00.000Z", Zoneless::Utc),
              1);
    // Text order and time order differ once offsets differ.
    EXPECT_EQ(TimeText::compare("2024-03-05T23:00:00-02:00", "2024-03-06T00:30:00Z", Zoneless::Utc),
              1);
    EXPECT_EQ(
        TimeText::compare("2024-03-05T09:00:00.001Z", "2024-03-05T09:00:00.002Z", Zoneless::Utc),
        -1);
    EXPECT_THROW(TimeText::compare("2024-03-05", "later", Zoneless::Utc), PosError);
}

TEST(TimeTextTest, NowTextsComeFromTheClock)
{
    ScopedFakeClock clock(utc(2024, 3, 31, 0, 59, 59, 500));
    EXPECT_EQ(strTimeText(TimeText::nowUtcText()), "2024-03-31T00:59:59.500Z");
    EXPECT_EQ(strTimeText(TimeText::nowLocalText()), "2024-03-31T01:59:59.500");
    clock->advance(500);
    EXPECT_EQ(strTimeText(TimeText::nowUtcText()), "2024-03-31T01:00:00.000Z");
    EXPECT_EQ(strTimeText(TimeText::nowLocalText()), "2024-03-31T03:00:00.000");
}

TEST(TimeTextTest, LocalDateTimeIsNeverInvalid)
{
    EXPECT_EQ(TimeText::localDateTime(QDate(2024, 3, 31), QTime(2, 0)), utc(2024, 3, 31, 1));
    EXPECT_EQ(TimeText::localDateTime(QDate(2024, 3, 31), QTime(2, 59, 59, 999)),
              utc(2024, 3, 31, 1, 59, 59, 999));
    EXPECT_EQ(TimeText::localDateTime(QDate(2024, 3, 31), QTime(3, 0)), utc(2024, 3, 31, 1));
    EXPECT_EQ(TimeText::localDateTime(QDate(2024, 3, 31), QTime(1, 59)), utc(2024, 3, 31, 0, 59));
    EXPECT_EQ(TimeText::localDateTime(QDate(2024, 10, 27), QTime(2, 0)), utc(2024, 10, 27, 0));
    EXPECT_EQ(TimeText::localDateTime(QDate(2024, 10, 27), QTime(2, 59, 59, 999)),
              utc(2024, 10, 27, 0, 59, 59, 999));
    EXPECT_EQ(TimeText::localDateTime(QDate(2024, 10, 27), QTime(3, 0)), utc(2024, 10, 27, 2));
    const QDateTime summer = TimeText::localDateTime(QDate(2024, 7, 1), QTime(12, 0));
    EXPECT_EQ(summer.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(summer, utc(2024, 7, 1, 10));
}

} // namespace
