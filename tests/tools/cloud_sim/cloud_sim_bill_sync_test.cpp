/*
 * Runs the terminal's own bill-number services against the simulator, with a local database on one
 * side and the simulator's counters on the other. A counter is stored locally, pushed, raised in
 * the cloud and pulled back, and both sides are read after the steps. The clock is fixed at kNow,
 * the day that the counter keys are made for.
 */
#include "cloud_sim_test_support.h"

#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/application/data_sync/sync_business_data_service.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "services/sequence/model/bill_number_brief.h"

#include <gtest/gtest.h>

namespace {

// 10:00 in Berlin on 20 Dec 2026.
const QDateTime kNow(QDate(2026, 12, 20), QTime(9, 0), Qt::UTC);
// Month, day and year, then department and machine: 12 20 2026, D001, M1. The month counter used
// further down leaves out the day and reads 122026D001M1.
const QString kToday = QStringLiteral("12202026D001M1");

// The terminal's own bill-number pulls and pushes, against the simulator.
class CloudSimBillSyncTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the options set after it point the services at the
        // simulator and match the D001 and M1 in the keys.
        DataServiceFixture::SetUp();
        CloudSimProcess::instance().resetDemo();
        options().cloudServerAddress = CloudSimProcess::instance().baseUrl();
        options().merchantID = CloudSimProcess::instance().merchant();
        options().deptCode = QStringLiteral("D001");
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
    }

    static DbVersion version(const QString &table)
    {
        DbVersion v;
        v.id = table;
        v.version = 1.0;
        return v;
    }

    // In these tests status 1 is a counter waiting for its push, 2 one that was pushed and 0 one
    // taken over from the cloud. A failed ASSERT leaves this helper but not the test that called
    // it.
    void storeCounter(const QString &key, qint64 nowNumber, qint64 status)
    {
        BillNumberBrief c;
        c.billCode = QStringLiteral("1220");
        c.itemCode = key;
        c.nowNumber = nowNumber;
        c.syncStatus = status;
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(c)), 1);
    }

    // Reads the file with the sqlite tool, apart from the services under test. Sorted as text, the
    // day key comes before the month key, as "122020" is less than "122026".
    Json localCounters() const
    {
        return sqliteCli(dbFile(),
                         QStringLiteral("SELECT itemCode, nowNumber, syncStatus FROM gy_billbumber "
                                        "WHERE billCode = '1220' ORDER BY itemCode"));
    }

    // Gives null when the cloud has no such counter, so a comparison fails instead of reading an
    // empty list.
    Json cloudCounter(const QString &key)
    {
        const auto reply = listThroughClient(QStringLiteral("datasync/bill-numbers"),
                                             Json{{"billCodes", "1220"}, {"itemCodes", {key}}});
        return reply.data && !reply.data->isEmpty() ? reply.data->first().at("nowNumber") : Json();
    }

    // Declared before the service, so the time is already fixed when the service is built and
    // stays so until it is destroyed.
    ScopedFakeClock m_clock{kNow};
    SyncBasicDataService m_pulls{DbDataProvider::instance()};
};

TEST_F(CloudSimBillSyncTest, TheRulesArePulledWhole)
{
    const ApiResponse<int> answer = awaitTask(m_pulls._syncBillsData(version("gy_bill")));
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    // The service's own count must agree with the rows really written, which the query below
    // counts.
    EXPECT_EQ(answer.data, 11);
    EXPECT_EQ(
        sqliteCli(dbFile(), QStringLiteral("SELECT count(*) AS n FROM gy_bill")).at(0).at("n"),
        Json(11));
}

TEST_F(CloudSimBillSyncTest, PushedCountersReachTheCloudAndHigherOnesComeBack)
{
    storeCounter(kToday, 7, 1);
    SyncBusinessDataService pushes(DbDataProvider::instance());
    const ApiResponse<int> pushed =
        awaitTask(pushes._syncBillNumberToCloud(version("gy_billbumber")));
    EXPECT_EQ(pushed.code, "1000") << pushed.message.toStdString();
    EXPECT_EQ(pushed.data, 1);
    EXPECT_EQ(cloudCounter(kToday), Json(7));
    EXPECT_EQ(localCounters(),
              Json::parse(R"([{"itemCode":"12202026D001M1","nowNumber":7,"syncStatus":2}])"));

    // Another terminal of the shop moved the counter on; a stale push does not lower it.
    ASSERT_EQ(postThroughClient(QStringLiteral("datasync/bill-numbers"),
                                Json{{"billCode", "1220"}, {"itemCode", kToday}, {"nowNumber", 20}})
                  .code,
              "1000");
    storeCounter(QStringLiteral("122026D001M1"), 3, 1);
    ASSERT_EQ(awaitTask(pushes._syncBillNumberToCloud(version("gy_billbumber"))).code, "1000");
    const ApiResponse<int> pulled =
        awaitTask(m_pulls._syncBillNumberData(version("gy_billbumber")));
    EXPECT_EQ(pulled.code, "1000") << pulled.message.toStdString();
    // The raised day counter is taken over clean; the month counter, held by the cloud as pushed,
    // stays.
    EXPECT_EQ(localCounters(),
              Json::parse(R"([{"itemCode":"12202026D001M1","nowNumber":20,"syncStatus":0},
                                              {"itemCode":"122026D001M1","nowNumber":3,"syncStatus":2}])"));
}

} // namespace
