/*
 * Runs single entries of the terminal's pull list against a simulated cloud, then checks the rows
 * in the local SQLite file, the table's version row (watermark, last pull, reason) and often the
 * request bodies that arrived. Local rows go in through put(), cloud rows through seed() and
 * failures through fault(); these must be in place before pull() runs the entry on the version row
 * stored at that moment. A second pull therefore starts from what the first one recorded. Expected
 * time marks follow from the frozen clock, so moving it changes them. The last fixture runs the
 * whole start-up pull to check the switch for attendance.
 */
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/application/service/generic_pull.h"
#include "data/business/attendance_brief.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/channel_payment_activity.h"
#include "plugin_infrastructure/data/application/data_sync/sync_engine_fixture.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/log_capture.h"
#include "utils/time/time_text.h"

#include <QTcpServer>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The terminal's frozen time, from which the expected marks below are worked out.
const QDateTime kPaymentsNow(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC);
// The simulator's clock stands still before the terminal's, so that a
// pull's watermark lies after every seeded change.
const QString kPaymentsSimNow = QStringLiteral("2026-12-21T08:50:00.000Z");
// The mark a pull at 09:00 is expected to store: one minute before the terminal's clock. It still
// lies nine minutes after the simulator's 08:50, the time at which the seeded rows are made.
const QString kPaymentsMark = QStringLiteral("2026-12-21T08:59:00.000Z");

// The pulls of payment-terminal activities, cash declarations and
// attendance against the cloud simulator, on a database made by the set-up.
class DocumentPullsPaymentsTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        // The simulator is one shared instance, so whatever an earlier test left there has to go
        // before this test's clock and departments are set.
        sim().resetEmpty();
        sim().admin("POST", QStringLiteral("clock"), Json{{"set", kPaymentsSimNow}});
        // The terminal is D001; D002 exists so that a test can seed a record belonging to another
        // department.
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}, Json{{"deptCode", "D002"}}}));
        options().cloudServerAddress = sim().baseUrl();
        options().merchantID = sim().merchant();
        options().deptCode = QStringLiteral("D001");
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
    }

    static CloudSimProcess &sim() { return CloudSimProcess::instance(); }

    // Reads the row through the provider, as input for a pull. A missing row is recorded as a test
    // failure, and a default one is returned so that the caller does not dereference an empty
    // optional.
    DbVersion storedVersion(const QString &table)
    {
        const auto row = awaitTask(DbDataProvider::instance().getById<DbVersion>(table));
        EXPECT_TRUE(row.has_value()) << table.toStdString();
        return row.value_or(DbVersion{});
    }

    // The table's entry of the pull list, run on its stored version row.
    ApiResponse<int> pull(const QString &table)
    {
        // The version row is read again on each call, so a second pull of the same table sees the
        // watermark the first one wrote.
        for (const SyncDataDefine &define : m_pulls.listSyncDataDefines()) {
            if (define.tableName == table)
                return awaitTask(define.syncAction(storedVersion(table)));
        }
        // A table without an entry fails the test and also yields a failure answer, so a caller
        // that asserts the code "1000" stops there.
        ADD_FAILURE() << "no pull entry for " << table.toStdString();
        return ApiResponse<int>::failure(QStringLiteral("no entry"));
    }

    // Stores one local row with the syncStatus given in the JSON. The assertion returns from this
    // helper only; a failed insert is reported but the calling test goes on.
    template<typename T> void put(const Json &row)
    {
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(T::fromJson(row))), 1);
    }

    // Adds rows on the cloud side only. The local table stays as it is until a pull fetches them.
    static void seed(const char *collection, const Json &rows)
    {
        sim().admin("POST", QStringLiteral("rows/") + collection, rows);
    }

    // A rule names a path, which may end in a star, and an effect such as an HTTP status. It has
    // to be posted before the pull it should hit.
    static void fault(Json rule) { sim().admin("POST", QStringLiteral("faults"), rule); }

    // Reads the database file with sqliteCli instead of the data provider, so a check does not
    // depend on the code that wrote the rows.
    Json query(const QString &sql) const { return sqliteCli(dbFile(), sql); }

    // The rows of a table by key: key -> the asked columns.
    std::map<std::string, Json> byKey(const QString &table, const QString &key,
                                      const QString &columns) const
    {
        // Keyed by text, so the order in which SQLite returns the rows does not matter. The key
        // must be a text column that is not null, as get<std::string>() throws otherwise, and a
        // repeated key would keep only its last row. Comparing the whole map also catches rows
        // that should not be there.
        std::map<std::string, Json> rows;
        for (const Json &row :
             query(QStringLiteral("SELECT %1, %2 FROM %3").arg(key, columns, table)))
            rows[row.at(key.toStdString()).get<std::string>()] = row;
        return rows;
    }

    Json versionRow(const QString &table) const { return sqliteVersionRow(dbFile(), table); }

    // The bodies come in the order of the requests: index 0 is the first page of the first pull.
    static QList<Json> requestBodies(const QString &endpoint)
    {
        return CloudSimProcess::instance().listQueryBodies(endpoint);
    }

    // One record for either side. In syncStatus, 1 means waiting to be pushed, 2 pushed and 3 held
    // back; the separate status field is always 2 here. Without an amount it is 10, so a test
    // passes another one where it must see which side's record survived.
    static Json activity(const char *id, const char *orderNo, qint64 syncStatus, double amount = 10)
    {
        return Json{{"buzTrxID", id},   {"deptCode", "D001"}, {"orderNo", orderNo},
                    {"amount", amount}, {"status", 2},        {"syncStatus", syncStatus}};
    }

    // Members are built before SetUp() runs, so the fake time already holds while the database is
    // made. It is declared before the service and so outlives it.
    ScopedFakeClock m_clock{kPaymentsNow};
    SyncBasicDataService m_pulls{DbDataProvider::instance()};
};

// The places are checked by neighbours, not by index, so that entries elsewhere in the list can
// change without touching this test.
TEST_F(DocumentPullsPaymentsTest, TheThreeEntriesStandAtTheirPlacesInThePullList)
{
    QStringList tables;
    for (const SyncDataDefine &define : m_pulls.listSyncDataDefines()) {
        tables.append(define.tableName);
        if (define.tableName == "gy_attendance" || define.tableName == "gy_cashdeclaration" ||
            define.tableName == "eft_channel_payment_activity") {
            // The flag is optional; an unset one counts as false.
            EXPECT_FALSE(define.isDefault.value_or(false)) << define.tableName.toStdString();
        }
    }
    EXPECT_EQ(tables.mid(0, 3), (QStringList{"gy_bill", "gy_billbumber", "gy_attendance"}));
    const qsizetype declarations = tables.indexOf(QStringLiteral("gy_cashdeclaration"));
    // Greater than 0 rather than merely found: indexOf() gives -1 for a missing table, and the
    // entry before this one is read next.
    ASSERT_GT(declarations, 0);
    EXPECT_EQ(tables.at(declarations - 1), "gy_purchasepricesub");
    EXPECT_EQ(tables.at(declarations + 1), "gy_printer_location");
    EXPECT_EQ(tables.last(), "eft_channel_payment_activity");
    // last() alone would not notice a second entry of the same table further up.
    EXPECT_EQ(tables.count(QStringLiteral("eft_channel_payment_activity")), 1);
}

// Two rules meet here. A cloud activity is left out when its order, or its own key, has a local
// activity that still waits or is held back, and a record that cannot be used is skipped without
// stopping the rest.
TEST_F(DocumentPullsPaymentsTest, ActivitiesOfOrdersWaitingLocallyAreNotWrittenAndPoisonIsSkipped)
{
    // Local: held back (3) and waiting (1) activities of SO-1 and SO-2, a
    // pushed one of SO-3 and of SO-8, and T-5 waiting under its own key.
    put<ChannelPaymentActivity>(activity("T-L1", "SO-1", 3));
    put<ChannelPaymentActivity>(activity("T-L2", "SO-2", 1));
    put<ChannelPaymentActivity>(activity("T-3", "SO-3", 2, 1));
    put<ChannelPaymentActivity>(activity("T-5", "SO-5", 1, 5));
    put<ChannelPaymentActivity>(activity("T-L8", "SO-8", 2));
    // T-C1 and T-C2 meet unsent local activities of their orders. T-5 names another order than the
    // local row but shares its key, which is enough to keep it out. T-C8 may come in, because the
    // local activity of SO-8 is already pushed.
    seed("eft-activities",
         Json::array({activity("T-C1", "SO-1", 2), activity("T-C2", "SO-2", 2),
                      activity("T-3", "SO-3", 2, 9), activity("T-4", "SO-4", 1),
                      activity("T-5", "SO-5X", 2, 50), activity("T-C8", "SO-8", 2),
                      // Unreadable: an order number that is not text.
                      Json{{"buzTrxID", "T-6"}, {"deptCode", "D001"}, {"orderNo", 66}},
                      // Without its key.
                      Json{{"deptCode", "D001"}, {"orderNo", "SO-7"}, {"amount", 7}},
                      // Another department's.
                      Json{{"buzTrxID", "T-9"}, {"deptCode", "D002"}, {"orderNo", "SO-9"}}}));
    // Has to exist before the pull, since the messages checked at the end are logged during it.
    LogCapture logs;

    const ApiResponse<int> answer = pull(QStringLiteral("eft_channel_payment_activity"));

    ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
    // T-3, T-4 and T-C8 are written. The kept-out T-C1, T-C2 and T-5 do not count, nor do the two
    // unusable records.
    EXPECT_EQ(answer.data, 3);
    const auto rows =
        byKey(QStringLiteral("eft_channel_payment_activity"), QStringLiteral("buzTrxID"),
              QStringLiteral("orderNo, amount, syncStatus"));
    // T-4 arrives with syncStatus 1 and must be stored as 2: a pulled row left at 1 would look
    // like local work still waiting to be pushed.
    std::map<std::string, Json> expected{
        {"T-L1",
         Json{{"buzTrxID", "T-L1"}, {"orderNo", "SO-1"}, {"amount", 10}, {"syncStatus", 3}}},
        {"T-L2",
         Json{{"buzTrxID", "T-L2"}, {"orderNo", "SO-2"}, {"amount", 10}, {"syncStatus", 1}}},
        // Replaced as received, stored as uploaded whatever status the cloud kept.
        {"T-3", Json{{"buzTrxID", "T-3"}, {"orderNo", "SO-3"}, {"amount", 9}, {"syncStatus", 2}}},
        {"T-4", Json{{"buzTrxID", "T-4"}, {"orderNo", "SO-4"}, {"amount", 10}, {"syncStatus", 2}}},
        {"T-5", Json{{"buzTrxID", "T-5"}, {"orderNo", "SO-5"}, {"amount", 5}, {"syncStatus", 1}}},
        {"T-L8",
         Json{{"buzTrxID", "T-L8"}, {"orderNo", "SO-8"}, {"amount", 10}, {"syncStatus", 2}}},
        {"T-C8",
         Json{{"buzTrxID", "T-C8"}, {"orderNo", "SO-8"}, {"amount", 10}, {"syncStatus", 2}}},
    };
    // Equality of the whole map also proves that T-C1, T-C2, T-6 and the other department's T-9
    // are absent.
    EXPECT_EQ(rows, expected);

    const Json version = versionRow(QStringLiteral("eft_channel_payment_activity"));
    // The watermark moves in spite of the skipped records, so one bad record cannot hold up later
    // pulls of the table.
    EXPECT_EQ(version.at("lastEditAt"), Json(kPaymentsMark));
    EXPECT_EQ(version.at("lastPullAt"), Json(kPaymentsMark));
    // The reason counts 2, the unreadable T-6 and the record without a key. Activities kept out by
    // a waiting local row are not counted as skipped.
    EXPECT_THAT(PosJson::toQString(version.at("reason")).toStdString(),
                StartsWith((kPaymentsMark + QStringLiteral(",skipped 2 records: ")).toStdString()));
    // Kept-out activities appear in the log with their key and order number, so each can be traced
    // although the reason does not mention them.
    for (const char *kept :
         {"\"T-C1\" of order \"SO-1\"", "\"T-C2\" of order \"SO-2\"", "\"T-5\" of order \"SO-5X\"",
          "a record without buzTrxID", "payment/eft-activities record "})
        EXPECT_THAT(logs.text(), HasSubstr(kept));
}

// The smallest case of the rule above: the only cloud record is kept out, and the pull still
// succeeds and records its progress.
TEST_F(DocumentPullsPaymentsTest, AnActivityOfAHeldBackOrderIsNotWrittenYetTheWatermarkMoves)
{
    put<ChannelPaymentActivity>(activity("T-LOCAL", "SO-1", 3));
    seed("eft-activities", Json::array({activity("T-CLOUD", "SO-1", 2)}));

    const ApiResponse<int> answer = pull(QStringLiteral("eft_channel_payment_activity"));

    ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
    // Nothing written is a success with 0, not a failure.
    EXPECT_EQ(answer.data, 0);
    EXPECT_EQ(
        query(QStringLiteral("SELECT buzTrxID, syncStatus FROM eft_channel_payment_activity")),
        Json::array({Json{{"buzTrxID", "T-LOCAL"}, {"syncStatus", 3}}}));
    const Json version = versionRow(QStringLiteral("eft_channel_payment_activity"));
    EXPECT_EQ(version.at("lastEditAt"), Json(kPaymentsMark));
    // Keeping a local activity is ordinary work, so the reason stays null, unlike after an
    // unusable record.
    EXPECT_TRUE(version.at("reason").is_null()) << version.dump();

    // The next pull asks from the moved watermark.
    m_clock->advance(60'000);
    ASSERT_EQ(pull(QStringLiteral("eft_channel_payment_activity")).code, "1000");
    const QList<Json> bodies = requestBodies(QStringLiteral("payment/eft-activities"));
    ASSERT_EQ(bodies.size(), 2);
    // The second request starts at the 08:59 mark stored by the first pull, not one minute later
    // with the clock.
    EXPECT_EQ(bodies.at(1).at("fromUpdateAt"), Json(kPaymentsMark));
}

// How many activities the cloud holds and how many requests that must cause. The count is the
// whole number of full pages plus one: 299 / 300 gives 0 + 1, 300 gives 1 + 1 and 600 gives 2 + 1.
struct PagingCase {
    int activities;
    int requests;
};

// Joins the set-up of the pull tests with a parameter; each case runs on a fixture of its own.
class ActivityPagingTest : public DocumentPullsPaymentsTest,
                           public ::testing::WithParamInterface<PagingCase> {};

// Pages of 300 one at a time (no row count is known): a full page asks
// for the next one.
TEST_P(ActivityPagingTest, FullPagesLeadToTheNextPage)
{
    const PagingCase c = GetParam();
    Json list = Json::array();
    // The keys run T-0000, T-0001 and so on. The temporary string behind c_str() lives until the
    // whole push_back() expression ends, by which time activity() has copied the text into its
    // JSON.
    for (int i = 0; i < c.activities; ++i)
        list.push_back(
            activity(QStringLiteral("T-%1").arg(i, 4, 10, QLatin1Char('0')).toStdString().c_str(),
                     "SO-1", 2));
    seed("eft-activities", list);

    const ApiResponse<int> answer = pull(QStringLiteral("eft_channel_payment_activity"));

    ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
    EXPECT_EQ(answer.data, c.activities);
    // Counts the stored rows as well as the answer, so an activity lost or fetched twice at a page
    // border would show.
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("eft_channel_payment_activity")), c.activities);
    const QList<Json> bodies = requestBodies(QStringLiteral("payment/eft-activities"));
    // With exactly 300 activities the first page is full, so a second request is needed to find
    // out that nothing follows.
    ASSERT_EQ(bodies.size(), c.requests);
    for (int page = 0; page < c.requests; ++page) {
        EXPECT_EQ(bodies.at(page).at("pageIndex"), Json(page));
        EXPECT_EQ(bodies.at(page).at("pageSize"), Json(300));
    }
}

// Just below one page, exactly one page and exactly two: the counts at which a wrong end condition
// would show.
INSTANTIATE_TEST_SUITE_P(Pages, ActivityPagingTest,
                         ::testing::Values(PagingCase{299, 1}, PagingCase{300, 2},
                                           PagingCase{600, 3}),
                         [](const ::testing::TestParamInfo<PagingCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique; the first case becomes
                             // "299Activities".
                             return std::to_string(info.param.activities) + "Activities";
                         });

TEST_F(DocumentPullsPaymentsTest, AFirstActivityPullAsksFromTheFirstKeptDay)
{
    // The clock moves before the first pull, because the first kept day is counted from it. 10
    // January lies 60 days before 10 March 2024: 10 days in March, 29 in the leap February and 21
    // in January.
    m_clock->setNow(QDateTime(QDate(2024, 3, 10), QTime(5, 0), Qt::UTC));
    seed("eft-activities", Json::array({activity("T-1", "SO-1", 2)}));

    ASSERT_EQ(pull(QStringLiteral("eft_channel_payment_activity")).data, 1);
    // Afterwards the watermark is the table's own, the day stays.
    m_clock->advance(60'000);
    ASSERT_EQ(pull(QStringLiteral("eft_channel_payment_activity")).code, "1000");

    const QList<Json> bodies = requestBodies(QStringLiteral("payment/eft-activities"));
    ASSERT_EQ(bodies.size(), 2);
    // The first request has no watermark of its own yet, so both fields carry the start of the
    // first kept day, written without a zone. Comparing the whole body also rules out further
    // fields.
    EXPECT_EQ(bodies.at(0), (Json{{"fromUpdateAt", "2024-01-10T00:00:00.000"},
                                  {"fromBillDate", "2024-01-10T00:00:00.000"},
                                  {"pageIndex", 0},
                                  {"pageSize", 300}}));
    // One minute before the first pull at 05:00, in UTC with its Z. From now on the two lower
    // bounds differ: this one follows the pulls, while fromBillDate follows the calendar day.
    EXPECT_EQ(bodies.at(1).at("fromUpdateAt"), Json("2024-03-10T04:59:00.000Z"));
    EXPECT_EQ(bodies.at(1).at("fromBillDate"), Json("2024-01-10T00:00:00.000"));
}

TEST_F(DocumentPullsPaymentsTest, TheKeptDaysComeFromTheAccountSettings)
{
    m_clock->setNow(QDateTime(QDate(2024, 3, 10), QTime(5, 0), Qt::UTC));
    // The setting is a function that yields an optional value, so the test replaces the function,
    // and has to do so before the pull.
    options().parameterSettings.accInformation = [] {
        AccInformationSetting settings;
        settings.syncDaysOfDataToPos = 30;
        return std::optional<AccInformationSetting>(settings);
    };

    ASSERT_EQ(pull(QStringLiteral("eft_channel_payment_activity")).code, "1000");

    const QList<Json> bodies = requestBodies(QStringLiteral("payment/eft-activities"));
    ASSERT_EQ(bodies.size(), 1);
    // 30 days before 10 March 2024: 10 days lead back to 29 February and 20 more to 9 February.
    EXPECT_EQ(bodies.at(0).at("fromUpdateAt"), Json("2024-02-09T00:00:00.000"));
    EXPECT_EQ(bodies.at(0).at("fromBillDate"), Json("2024-02-09T00:00:00.000"));
}

TEST_F(DocumentPullsPaymentsTest, AFailedActivityPageEndsThePullAndLeavesTheVersionRow)
{
    seed("eft-activities", Json::array({activity("T-1", "SO-1", 2)}));
    fault(Json{{"path", "payment/eft-activities*"}, {"effect", "status"}, {"status", 500}});
    // Taken before the pull so that the whole row can be compared afterwards. For activities a
    // failed request leaves even the reason untouched, whereas attendance and declarations record
    // theirs.
    const Json before = versionRow(QStringLiteral("eft_channel_payment_activity"));

    const ApiResponse<int> answer = pull(QStringLiteral("eft_channel_payment_activity"));

    EXPECT_EQ(answer.code, "1001");
    EXPECT_EQ(versionRow(QStringLiteral("eft_channel_payment_activity")), before);
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("eft_channel_payment_activity")), 0);
}

// A pure function, so it needs neither database nor simulator. Up to 2 remaining pages, zero and
// negative numbers included, give batches of 1; 3 to 5 are fetched together; anything above is cut
// to 5, so 12 remaining pages still give 5.
TEST(DocumentBatchRule, AtMostFivePagesAtOnceAndTwoOrFewerOneByOne)
{
    const std::vector<std::pair<int, int>> cases{{-3, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 3},
                                                 {4, 4},  {5, 5}, {6, 5}, {12, 5}};
    for (const auto &[remaining, batch] : cases)
        EXPECT_EQ(GenericPull::documentBatchRule(remaining), batch) << remaining;
}

// The guard works by the declaration's own key: a local row that waits (1) or is held back (3)
// keeps its amount, and a pushed one (2) is replaced.
TEST_F(DocumentPullsPaymentsTest, ADeclarationWaitingLocallyIsNotReplacedByAPulledOne)
{
    put<CashDeclarationReq>(Json{{"requestID", "CD1"}, {"totalAmount", 1}, {"syncStatus", 2}});
    put<CashDeclarationReq>(Json{{"requestID", "CD2"}, {"totalAmount", 2}, {"syncStatus", 1}});
    put<CashDeclarationReq>(Json{{"requestID", "CD3"}, {"totalAmount", 3}, {"syncStatus", 3}});
    const auto cloud = [](const char *id, double amount) {
        return Json{
            {"requestID", id}, {"deptCode", "D001"}, {"totalAmount", amount}, {"syncStatus", 2}};
    };
    seed("cash-declaration",
         Json::array({cloud("CD1", 10), cloud("CD2", 20), cloud("CD3", 30), cloud("CD4", 40),
                      Json{{"deptCode", "D001"}, {"totalAmount", 50}}}));

    const ApiResponse<int> answer = pull(QStringLiteral("gy_cashdeclaration"));

    ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
    // CD1 to CD4 all count here, although CD2 and CD3 keep their local values. Activities count
    // differently: there a record kept out is not part of the answer.
    EXPECT_EQ(answer.data, 4);
    const auto rows = byKey(QStringLiteral("gy_cashdeclaration"), QStringLiteral("requestID"),
                            QStringLiteral("totalAmount, syncStatus"));
    std::map<std::string, Json> expected{
        {"CD1", Json{{"requestID", "CD1"}, {"totalAmount", 10}, {"syncStatus", 2}}},
        {"CD2", Json{{"requestID", "CD2"}, {"totalAmount", 2}, {"syncStatus", 1}}},
        {"CD3", Json{{"requestID", "CD3"}, {"totalAmount", 3}, {"syncStatus", 3}}},
        {"CD4", Json{{"requestID", "CD4"}, {"totalAmount", 40}, {"syncStatus", 2}}},
    };
    EXPECT_EQ(rows, expected);
    const Json version = versionRow(QStringLiteral("gy_cashdeclaration"));
    EXPECT_EQ(version.at("lastEditAt"), Json(kPaymentsMark));
    EXPECT_EQ(version.at("lastPullAt"), Json(kPaymentsMark));
    // Only the fifth record, which has no requestID, is reported; the two guarded declarations are
    // not.
    EXPECT_EQ(version.at("reason"),
              Json(kPaymentsMark + ",skipped 1 records: a record without requestID"));
}

TEST_F(DocumentPullsPaymentsTest, AnAttendanceRowWaitingLocallyWinsAndPulledRowsArePushed)
{
    put<AttendanceBrief>(Json{
        {"clientAttID", "A1"}, {"deptCode", "D001"}, {"userCode", "local"}, {"syncStatus", 1}});
    put<AttendanceBrief>(Json{
        {"clientAttID", "A2"}, {"deptCode", "D001"}, {"userCode", "local"}, {"syncStatus", 2}});
    const auto cloud = [](const char *id, qint64 status) {
        return Json{{"clientAttID", id},
                    {"deptCode", "D001"},
                    {"userCode", "cloud"},
                    {"syncStatus", status}};
    };
    // A1 meets a waiting local row, A2 a pushed one and A3 none. A3 comes with status 1 to show
    // that a pulled row is stored as pushed whatever the cloud says.
    seed("attendance", Json::array({cloud("A1", 2), cloud("A2", 2), cloud("A3", 1),
                                    Json{{"clientAttID", ""}, {"deptCode", "D001"}}}));

    const ApiResponse<int> answer = pull(QStringLiteral("gy_attendance"));

    ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
    // A2 and A3. The guarded A1 is not counted, in contrast to the declarations above.
    EXPECT_EQ(answer.data, 2);
    const auto rows = byKey(QStringLiteral("gy_attendance"), QStringLiteral("clientAttID"),
                            QStringLiteral("userCode, syncStatus"));
    std::map<std::string, Json> expected{
        {"A1", Json{{"clientAttID", "A1"}, {"userCode", "local"}, {"syncStatus", 1}}},
        {"A2", Json{{"clientAttID", "A2"}, {"userCode", "cloud"}, {"syncStatus", 2}}},
        {"A3", Json{{"clientAttID", "A3"}, {"userCode", "cloud"}, {"syncStatus", 2}}},
    };
    EXPECT_EQ(rows, expected);
    const Json version = versionRow(QStringLiteral("gy_attendance"));
    EXPECT_EQ(version.at("lastEditAt"), Json(kPaymentsMark));
    EXPECT_EQ(version.at("lastPullAt"), Json(kPaymentsMark));
    EXPECT_EQ(version.at("reason"),
              Json(kPaymentsMark + ",skipped 1 records: a record without clientAttID"));
}

// A port nothing listens on.
QString closedAddress()
{
    // listen() without a port number lets the system choose a free one. The server closes when it
    // goes out of scope at the return, so a connection to the address is then refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

TEST_F(DocumentPullsPaymentsTest, AFailedAttendancePullAnswersSuccessAndKeepsTheReason)
{
    // A record that would be stored if the pull got through, which gives the check for an empty
    // table its meaning.
    seed("attendance", Json::array({Json{{"clientAttID", "A1"}, {"deptCode", "D001"}}}));
    // The failures are functions so that each one takes effect inside the loop, after the address
    // has been put back, and not while the list is being built.
    const std::vector<std::pair<const char *, std::function<void()>>> failures{
        {"unreachable", [] { options().cloudServerAddress = closedAddress(); }},
        {"server error",
         [] {
             fault(Json{{"path", "datasync/attendance*"}, {"effect", "status"}, {"status", 500}});
         }},
    };
    for (const auto &[name, fail] : failures) {
        SCOPED_TRACE(name);
        // Undoes the closed address of the round before; otherwise the second case would fail for
        // the first one's cause.
        options().cloudServerAddress = sim().baseUrl();
        fail();
        // A new minute for each round gives it its own mark, 09:00 and then 09:01, so the values
        // written by the first round cannot satisfy the checks of the second.
        m_clock->advance(60'000);
        const QString mark = TimeText::utcText(m_clock->nowUtc().addSecs(-60));

        const ApiResponse<int> answer = pull(QStringLiteral("gy_attendance"));

        // The failed request is answered like an empty pull; only the reason in the version row
        // tells them apart.
        EXPECT_EQ(answer.code, "1000");
        EXPECT_EQ(answer.data, 0);
        const Json version = versionRow(QStringLiteral("gy_attendance"));
        // The time of the attempt is recorded but the watermark does not move, so the next pull
        // covers the same span again.
        EXPECT_EQ(version.at("lastEditAt"), Json(""));
        EXPECT_EQ(version.at("lastPullAt"), Json(mark));
        EXPECT_THAT(PosJson::toQString(version.at("reason")).toStdString(),
                    StartsWith((mark + ",").toStdString()));
        // The length of the mark plus its comma is not enough: some text must follow to say what
        // failed.
        EXPECT_GT(PosJson::toQString(version.at("reason")).size(), mark.size() + 1);
        EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_attendance")), 0);
    }
}

// The stricter counterpart of the attendance pull: the same server error makes the answer a
// failure.
TEST_F(DocumentPullsPaymentsTest, AFailedDeclarationPullStopsTheRunWithItsReason)
{
    fault(Json{{"path", "datasync/cash-declaration*"}, {"effect", "status"}, {"status", 500}});

    const ApiResponse<int> answer = pull(QStringLiteral("gy_cashdeclaration"));

    EXPECT_FALSE(answer.isSuccess());
    const Json version = versionRow(QStringLiteral("gy_cashdeclaration"));
    EXPECT_EQ(version.at("lastEditAt"), Json(""));
    // Unlike after a failed attendance pull, no pull time is stored; only the reason carries the
    // mark.
    EXPECT_TRUE(version.at("lastPullAt").is_null());
    EXPECT_THAT(PosJson::toQString(version.at("reason")).toStdString(),
                StartsWith((kPaymentsMark + ",").toStdString()));
}

class StartupAttendancePullTest : public SyncEngineFixture {};

// The start-up pull takes attendance from the pull list while attendance is
// on for the account.
TEST_F(StartupAttendancePullTest, TheStartUpPullTakesAttendanceWhileItIsOn)
{
    sim().admin("POST", QStringLiteral("rows/attendance"),
                Json::array({Json{{"clientAttID", "A1"}, {"deptCode", "D001"}}}));
    // Off comes first on purpose: the row stored while it is on would still be there in a later
    // round and spoil the count of 0.
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        // The flag is captured by value because the function is stored in the options and called
        // later, during the pull.
        m_options->parameterSettings.accInformation = [enabled] {
            AccInformationSetting settings;
            settings.attendanceEnabled = enabled;
            return std::optional<AccInformationSetting>(settings);
        };
        const ApiResponse<int> answer = awaitTask(m_sync->pullStartupData(QStringLiteral("D001")));
        ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
        EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_attendance")), enabled ? 1 : 0);
        // When attendance is off the cloud is not asked at all, which the empty table alone would
        // not prove.
        EXPECT_EQ(requestsTo(QStringLiteral("datasync/attendance")).size(), enabled ? 1u : 0u);
    }
}

} // namespace
