/*
 * Checks that the purge of old login logs takes its cut-off date from the UTC clock, in a program
 * whose local date is already a day ahead. Rows around the cut-off are inserted, purged and read
 * back from the database file.
 */
#include "plugin_infrastructure/data/application/data_sync/local_data_retention_fixture.h"

#include "support/suite_environment.h"

#include <gtest/gtest.h>

namespace {

// This program runs in Sydney: 01:00 on 20 Dec there is still 19 Dec in UTC.
[[maybe_unused]] const bool kInSydney = (SuiteEnvironment::zone = "Australia/Sydney", true);
const QDateTime kNow(QDate(2026, 12, 19), QTime(14, 0), Qt::UTC);

class LocalDataRetentionZoneTest : public LocalDataRetentionFixture {
protected:
    LocalDataRetentionZoneTest()
        : LocalDataRetentionFixture(kNow)
    {
    }
};

TEST_F(LocalDataRetentionZoneTest, TheCutOffDateIsTakenInUtc)
{
    ASSERT_EQ(Clock::instance().nowLocal().date(), QDate(2026, 12, 20))
        << "the program must run with TZ=Australia/Sydney";
    ASSERT_EQ(Clock::instance().nowLocal().time(), QTime(1, 0));
    // Sixty days before 19 Dec is 20 Oct. Counted from the local date, 20 Dec, the cut-off would
    // be 21 Oct and the middle row would go too.
    setDaysKept(60);
    for (const char *time :
         {"2026-10-19T23:59:59.999", "2026-10-20T00:00:00.000", "2026-10-21T08:00:00.000"})
        insert(LoginLogBrief::tableDefine(), Json{{"loginTime", time}, {"syncStatus", 2}});
    purge();
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT loginTime FROM gy_loginlog ORDER BY 1")),
              Json::parse(R"([{"loginTime":"2026-10-20T00:00:00.000"},
                              {"loginTime":"2026-10-21T08:00:00.000"}])"));
}

} // namespace
