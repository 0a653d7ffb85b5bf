#include "utils/time/local_zone.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

#include <time.h>

namespace {

// Each case changes the process's TZ; the environment's own is put back.
class LocalZoneTest : public ::testing::Test {
protected:
    void TearDown() override { setZone(m_saved); }

    static std::optional<QByteArray> zone()
    {
        if (!qEnvironmentVariableIsSet("TZ"))
            return std::nullopt;
        return qgetenv("TZ");
    }
    static void setZone(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv("TZ", *value);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    const std::optional<QByteArray> m_saved = zone();
};

TEST_F(LocalZoneTest, NamesTheSystemZoneOnlyWhenTzIsUnset)
{
    const struct {
        std::optional<QByteArray> before;
        QByteArray after;
    } cases[] = {
        {std::nullopt, ":/etc/localtime"},
        // An empty TZ means UTC to the C library.
        {QByteArray(""), ""},
        {QByteArray("Australia/Sydney"), "Australia/Sydney"},
        {QByteArray(":/etc/localtime"), ":/etc/localtime"},
        {QByteArray("EST5EDT"), "EST5EDT"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.before.value_or("(unset)").toStdString());
        setZone(testCase.before);
        LocalZone::pinSystemZone();
        ASSERT_TRUE(qEnvironmentVariableIsSet("TZ"));
        EXPECT_EQ(qgetenv("TZ").toStdString(), testCase.after.toStdString());
    }
}

TEST_F(LocalZoneTest, QtReadsTheNamedFileAsTheZoneItFindsWithoutTz)
{
    // Both sides of the summer-time changes of either hemisphere, and the
    // far past and future.
    const qint64 instants[] = {-2208988800000, 0,
                               1711846800000,  1711850400000,
                               1712419200000,  1728144000000,
                               1730000000000,  4102444800000};
    const auto localForms = [&instants] {
        QStringList forms{QString::fromUtf8(QTimeZone::systemTimeZoneId())};
        for (const qint64 msecs : instants) {
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs).toLocalTime();
            forms.append(local.toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                         QString::number(local.offsetFromUtc()));
            // And back from the wall clock, through the C library's mktime.
            const QDateTime wall(local.date(), local.time(), Qt::LocalTime);
            forms.append(QString::number(wall.toMSecsSinceEpoch()));
        }
        return forms.join(QLatin1Char('\n')).toStdString();
    };
    setZone(std::nullopt);
    const std::string unset = localForms();
    LocalZone::pinSystemZone();
    EXPECT_EQ(localForms(), unset);
}

} // namespace
