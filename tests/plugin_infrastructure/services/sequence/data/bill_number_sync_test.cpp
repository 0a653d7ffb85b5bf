/*
 * Tests how bill number rules and counters move between the local database and a scripted cloud.
 * Pulls write rules and counters into gy_bill and gy_billbumber, pushes send the waiting counters
 * up, and both record their outcome in the table's version row, whose lastEditAt is where the next
 * pull starts. A counter's syncStatus links the two directions: 1 waits for a push, 2 has been
 * accepted by the cloud, and 0 is what a pull writes. The clock is fixed, so times, keys and bill
 * numbers can be compared as exact text.
 */
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/application/data_sync/sync_business_data_service.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "services/sequence/model/bill_brief.h"
#include "services/sequence/model/bill_number_brief.h"
#include "services/sequence/service/sequence_service.h"

#include <gtest/gtest.h>

namespace {

// 10:00 in Berlin on 20 Dec 2026.
const QDateTime kNow(QDate(2026, 12, 20), QTime(9, 0), Qt::UTC);
// One minute before kNow. Pulls write this as their watermark, so the next pull asks again for the
// last minute before this one.
const QString kTimeMark = QStringLiteral("2026-12-20T08:59:00.000Z");
// A daily key: month, day and year, then the department and the machine flag that SetUp puts into
// the options.
const QString kToday = QStringLiteral("12202026D001M1");

// Serves both as a counter the cloud sends and as a row that counters() reads back. A missing
// status becomes JSON null.
Json syncCounter(const QString &key, qint64 nowNumber, std::optional<qint64> status,
                 const QString &code = "1220")
{
    return Json{{"billCode", code},
                {"itemCode", key},
                {"nowNumber", nowNumber},
                {"syncStatus", status ? Json(*status) : Json()}};
}

class BillNumberSyncTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        options().deptCode = QStringLiteral("D001");
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
    }

    // Goes through the data provider, as the application does. A failed ASSERT in here ends this
    // helper and not the test.
    void storeCounter(const QString &key, qint64 nowNumber, std::optional<qint64> status,
                      const QString &code = "1220")
    {
        BillNumberBrief c;
        c.billCode = code;
        c.itemCode = key;
        c.nowNumber = nowNumber;
        c.syncStatus = status;
        ASSERT_EQ(awaitTask(dbDataProvider().add(c)), 1);
    }

    // Reads the file with the SQLite command line, apart from the provider under test. Rows come
    // sorted by billCode and itemCode, so expected arrays must follow that order: 1219...,
    // 1220..., D001M1.
    Json counters() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT billCode, itemCode, nowNumber, "
                                                  "syncStatus FROM gy_billbumber ORDER BY "
                                                  "billCode, itemCode"));
    }

    Json versionRow(const QString &table) const { return sqliteVersionRow(dbFile(), table); }

    // The table's version row as stored, and the copy a pull takes of it.
    static DbVersion version(const QString &table, std::optional<QString> lastEditAt)
    {
        DbVersion v;
        v.id = table;
        v.version = 1.0;
        v.lastEditAt = std::move(lastEditAt);
        awaitTask(DbDataProvider::instance().add(v));
        return v;
    }

    // As a member it is in place before SetUp and holds the time still for the whole test.
    ScopedFakeClock m_clock{kNow};
    SyncBasicDataService m_pulls{DbDataProvider::instance()};
};

// Fixes the order of the definitions: on the pull side the rules stand before the counters.
// Neither pull is on by default, while the counter push is.
TEST_F(BillNumberSyncTest, TheHandlersHeadTheirLists)
{
    const QList<SyncDataDefine> pulls = m_pulls.listSyncDataDefines();
    ASSERT_GE(pulls.size(), 2);
    EXPECT_EQ(pulls[0].tableName, "gy_bill");
    EXPECT_EQ(pulls[1].tableName, "gy_billbumber");
    EXPECT_FALSE(pulls[0].isDefault.value_or(false) || pulls[1].isDefault.value_or(false));
    SyncBusinessDataService pushes(dbDataProvider());
    const QList<SyncDataDefine> pushList = pushes.listSyncDataDefines();
    ASSERT_GE(pushList.size(), 1);
    EXPECT_EQ(pushList[0].tableName, "gy_billbumber");
    EXPECT_EQ(pushList[0].isDefault, true);
}

TEST_F(BillNumberSyncTest, RulesArePulledFromTheWatermarkAndABadRuleIsSkipped)
{
    // One good rule, one without numberLength and one entry that is no object. The bad two are
    // counted in the reason and do not fail the pull.
    m_cloud.on("POST", "/api/datasync/bill/query-list", FakeReply::success(Json::parse(R"([
        {"billCode":"1220","billName":"Sales Order","profix":"XS","glideMode":"D",
         "numberLength":4,"fillCipher":true,"getYearMode":true},
        {"billCode":"1030","glideMode":"M","profix":"TD"},
        7])")));
    const ApiResponse<int> answer = awaitTask(
        m_pulls._syncBillsData(version("gy_bill", QStringLiteral("2026-12-01T00:00:00.000Z"))));
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 1);
    EXPECT_EQ(m_cloud.lastRequest().json().at("fromUpdateAt"), "2026-12-01T00:00:00.000Z");
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT billCode, profix FROM gy_bill")),
              Json::parse(R"([{"billCode":"1220","profix":"XS"}])"));
    const Json row = versionRow("gy_bill");
    // The watermark moves on although records were skipped.
    EXPECT_EQ(row.at("lastEditAt"), Json(kTimeMark));
    EXPECT_EQ(row.at("lastPullAt"), Json(kTimeMark));
    const QString reason = row.at("reason").get<QString>();
    EXPECT_TRUE(reason.startsWith(kTimeMark + ",2 record(s) skipped: ")) << reason.toStdString();
    EXPECT_TRUE(reason.contains("numberLength")) << reason.toStdString();

    // The pulled rule numbers the next sale.
    BillNumberRequest request;
    request.billCode = QStringLiteral("1220");
    request.billDate = kNow.toLocalTime();
    request.machineSimpleFlag = QStringLiteral("M1");
    request.deptCode = QStringLiteral("D001");
    request.option = true;
    // Shows the pulled rule at work: prefix XS, date 261220, machine M1, then 0001, the first
    // number, padded to numberLength 4.
    EXPECT_EQ(awaitTask(SequenceService().getBillNumberResult(request)).data->billNumberCode,
              "XS-261220-M10001");
}

TEST_F(BillNumberSyncTest, AFirstRulePullAsksFromTheBeginning)
{
    // A missing watermark and an empty one must both be sent as null, which asks for all rules.
    for (const std::optional<QString> &lastEditAt :
         {std::optional<QString>(), std::optional(QString())}) {
        const ApiResponse<int> answer =
            awaitTask(m_pulls._syncBillsData(version("gy_bill", lastEditAt)));
        EXPECT_EQ(answer.code, "1000");
        EXPECT_EQ(answer.data, 0);
        EXPECT_EQ(m_cloud.lastRequest().json().at("fromUpdateAt"), nullptr);
        // A pull that brings no records still sets the watermark.
        EXPECT_EQ(versionRow("gy_bill").at("lastEditAt"), Json(kTimeMark));
    }
}

// Keeping lastEditAt lets the next pull ask for the same span again; moving it would lose the
// rules that were refused. lastPullAt stays null, since no pull succeeded.
TEST_F(BillNumberSyncTest, ARefusedRulePullKeepsTheWatermarkAndWritesTheReason)
{
    m_cloud.on("POST", "/api/datasync/bill/query-list",
               FakeReply::envelope(Json{{"code", "1001"}, {"message", "rules unavailable"}}));
    const ApiResponse<int> answer = awaitTask(
        m_pulls._syncBillsData(version("gy_bill", QStringLiteral("2026-12-01T00:00:00.000Z"))));
    EXPECT_EQ(answer.code, "1001");
    const Json row = versionRow("gy_bill");
    EXPECT_EQ(row.at("lastEditAt"), "2026-12-01T00:00:00.000Z");
    EXPECT_EQ(row.at("lastPullAt"), nullptr);
    EXPECT_EQ(row.at("reason"), Json(kTimeMark + ",rules unavailable"));
}

struct MergeCase {
    const char *name;
    // Without a value no local counter is stored, and the pull has to insert one.
    std::optional<qint64> localNumber;
    std::optional<qint64> localStatus;
    // The table's first pull.
    bool firstPull;
    // The single row the table must hold after the pull.
    Json expected;
};

class CounterMergeTest : public BillNumberSyncTest,
                         public ::testing::WithParamInterface<MergeCase> {};

// The cloud offers 15 with status 2 in each case. A local counter keeps the higher number, because
// nowNumber is the next one to hand out: lowering 20 to 15 would give out 15 to 19 a second time.
TEST_P(CounterMergeTest, ALocalCounterIsNeverLowered)
{
    const MergeCase &c = GetParam();
    if (c.localNumber)
        storeCounter(kToday, *c.localNumber, c.localStatus);
    m_cloud.on("POST", "/api/datasync/bill-numbers/query-list",
               FakeReply::success(Json::array({syncCounter(kToday, 15, 2)})));
    const ApiResponse<int> answer = awaitTask(m_pulls._syncBillNumberData(version(
        "gy_billbumber",
        c.firstPull ? std::nullopt : std::optional(QStringLiteral("2026-12-19T00:00:00.000Z")))));
    EXPECT_EQ(answer.code, "1000");
    // The pulled counter is counted even where the local one wins.
    EXPECT_EQ(answer.data, 1);
    EXPECT_EQ(counters(), Json::array({c.expected}));
    EXPECT_EQ(versionRow("gy_billbumber").at("lastEditAt"), Json(kTimeMark));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CounterMergeTest,
    ::testing::Values(
        MergeCase{"RaisesALowerOne", 12, 1, false, syncCounter(kToday, 15, 0)},
        MergeCase{"KeepsAHigherOne", 20, 1, false, syncCounter(kToday, 20, 1)},
        MergeCase{"KeepsAnEqualOne", 15, 2, false, syncCounter(kToday, 15, 2)},
        MergeCase{"InsertsANewOneClean", std::nullopt, std::nullopt, false,
                  syncCounter(kToday, 15, 0)},
        MergeCase{"FirstPullKeepsAHigherOne", 20, 1, true, syncCounter(kToday, 20, 1)},
        MergeCase{"FirstPullRaisesALowerOne", 3, 1, true, syncCounter(kToday, 15, 0)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BillNumberSyncTest, TheCounterPullAsksForEveryCurrentKeyAndSkipsBadCounters)
{
    m_cloud.on("POST", "/api/datasync/bill-numbers/query-list", FakeReply::success(Json::parse(R"([
                   {"itemCode":"12202026D001M1","nowNumber":4},
                   {"billCode":"1220","itemCode":"12202026D001M1"},
                   {"billCode":"1030","itemCode":"122026D001M1","nowNumber":9,"syncStatus":1}])")));
    const ApiResponse<int> answer =
        awaitTask(m_pulls._syncBillNumberData(version("gy_billbumber", std::nullopt)));
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 1);
    EXPECT_EQ(counters(), Json::array({syncCounter("122026D001M1", 9, 0, "1030")}));
    // The keys cover today, yesterday, tomorrow, the month, the year and a counter without a date.
    // itemCodes is an array, so its order is checked too.
    EXPECT_EQ(m_cloud.lastRequest().json(), Json::parse(R"({
        "billCodes":"1120,1220,0210,0220,0215,1402,1233,1030,1018,1011,1035",
        "itemCode1":"12202026D001M1","itemCode2":"12192026D001M1","itemCode3":"12212026D001M1",
        "itemCodes":["12192026D001M1","122026D001M1","2026D001M1","D001M1","12202026D001M1",
                     "12212026D001M1"]})"));
    const QString reason = versionRow("gy_billbumber").at("reason").get<QString>();
    EXPECT_TRUE(reason.startsWith(kTimeMark + ",2 record(s) skipped: a counter without billCode"))
        << reason.toStdString();
}

// The department is part of each counter key. Without one the pull succeeds with zero records and
// sends no request.
TEST_F(BillNumberSyncTest, WithoutADepartmentNoCounterIsPulled)
{
    options().deptCode.reset();
    const ApiResponse<int> answer =
        awaitTask(m_pulls._syncBillNumberData(version("gy_billbumber", std::nullopt)));
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 0);
    EXPECT_TRUE(m_cloud.requests().isEmpty());
}

TEST_F(BillNumberSyncTest, OnlyCountersTheCloudAcceptedAreMarkedPushed)
{
    // Two counters wait with status 1. The third has status 2 and must not be sent.
    storeCounter("12192026D001M1", 4, 1);
    storeCounter(kToday, 7, 1);
    storeCounter("D001M1", 3, 2);
    // The first upload is held, so that the second can be scripted to be refused.
    m_cloud.on("POST", "/api/datasync/bill-numbers", FakeReply::echoBody().heldUntilReleased());
    SyncBusinessDataService pushes(dbDataProvider());
    auto push = pushes._syncBillNumberToCloud(version("gy_billbumber", std::nullopt));
    ASSERT_TRUE(m_cloud.waitForRequests(1));
    // Swapped in while the first upload is held, so the first gets its echo after the release and
    // the second meets the refusal.
    m_cloud.on("POST", "/api/datasync/bill-numbers",
               FakeReply::failure(500, QStringLiteral("counter refused")));
    ASSERT_TRUE(m_cloud.release());
    const ApiResponse<int> answer = awaitTask(std::move(push));
    EXPECT_EQ(answer.code, "1000");
    // Counts both waiting counters, the refused one included.
    EXPECT_EQ(answer.data, 2);
    EXPECT_EQ(m_cloud.requests().size(), 2);
    EXPECT_EQ(m_cloud.requests()[0].json(), syncCounter("12192026D001M1", 4, 1));
    // The refused counter stays at status 1, so a later push finds it again.
    EXPECT_EQ(counters(), Json::array({syncCounter("12192026D001M1", 4, 2),
                                       syncCounter(kToday, 7, 1), syncCounter("D001M1", 3, 2)}));
    const Json row = versionRow("gy_billbumber");
    // Pushes write the clock's own time, without the minute that pulls take off.
    EXPECT_EQ(row.at("lastPushAt"), "2026-12-20T09:00:00.000Z");
    EXPECT_EQ(row.at("reason"), "");
}

// The upload carries 7, and meanwhile a sale takes 7 and moves the counter to 8. When the cloud
// accepts the 7, the row must stay at status 1; marked as pushed, the 8 would not be sent by the
// next push.
TEST_F(BillNumberSyncTest, ACounterTakenWhileItsUploadIsUnderWayStaysWaiting)
{
    storeCounter(kToday, 7, 1);
    m_cloud.on("POST", "/api/datasync/bill-numbers", FakeReply::echoBody().heldUntilReleased());
    SyncBusinessDataService pushes(dbDataProvider());
    auto push = pushes._syncBillNumberToCloud(version("gy_billbumber", std::nullopt));
    ASSERT_TRUE(m_cloud.waitForRequests(1));
    BillNumberRequest request;
    request.billCode = QStringLiteral("1220");
    request.billDate = kNow.toLocalTime();
    request.deptCode = QStringLiteral("D001");
    request.machineSimpleFlag = QStringLiteral("M1");
    request.option = true;
    // The stored 7 is the number handed out. No rule is stored here, and the number comes with
    // prefix SO and three digits.
    EXPECT_EQ(awaitTask(SequenceService().getBillNumberResult(request)).data->billNumberCode,
              "SO-261220-M1007");
    ASSERT_TRUE(m_cloud.release());
    EXPECT_EQ(awaitTask(std::move(push)).data, 1);
    EXPECT_EQ(counters(), Json::array({syncCounter(kToday, 8, 1)}));
}

// A counter with status 2 gives the push nothing to send, yet the run still counts as a push and
// writes lastPushAt.
TEST_F(BillNumberSyncTest, NothingWaitingIsASuccessfulPushOfNone)
{
    storeCounter(kToday, 7, 2);
    SyncBusinessDataService pushes(dbDataProvider());
    const ApiResponse<int> answer =
        awaitTask(pushes._syncBillNumberToCloud(version("gy_billbumber", std::nullopt)));
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 0);
    EXPECT_TRUE(m_cloud.requests().isEmpty());
    EXPECT_EQ(versionRow("gy_billbumber").at("lastPushAt"), "2026-12-20T09:00:00.000Z");
}

TEST_F(BillNumberSyncTest, UnreadableWaitingCountersFailThePush)
{
    // Written with plain SQL to get text into the number column. Status 1 makes the row one that
    // the push has to read.
    sqliteCli(dbFile(),
              QStringLiteral("INSERT INTO gy_billbumber VALUES ('1220', 'x', 'seven', 1)"));
    SyncBusinessDataService pushes(dbDataProvider());
    const ApiResponse<int> answer =
        awaitTask(pushes._syncBillNumberToCloud(version("gy_billbumber", std::nullopt)));
    EXPECT_EQ(answer.code, "1001");
    EXPECT_TRUE(answer.message.contains("nowNumber")) << answer.message.toStdString();
    // The push fails while reading, before a request goes out, and leaves lastPushAt empty.
    EXPECT_TRUE(m_cloud.requests().isEmpty());
    const Json row = versionRow("gy_billbumber");
    EXPECT_EQ(row.at("lastPushAt"), nullptr);
    // The reason joins the clock's time and the answer's message with a comma.
    EXPECT_EQ(row.at("reason"), Json("2026-12-20T09:00:00.000Z," + answer.message));
}

} // namespace
