/*
 * Checks which local rows a purge removes and which it leaves, with the clock fixed at 20 December
 * 2026. The tests seed rows that differ in age, sync status or period, run purge() and compare
 * what remains in the database file. Without a configured number of days the window is sixty days,
 * so 21 October 2026 is the first day kept, and several expected results rest on that date.
 * Parameterised suites vary the days, the status and the time budget, while the plain tests cover
 * links between tables and rows that are dated in a special way. Options have to be set before
 * purge() is called.
 */
#include "plugin_infrastructure/data/application/data_sync/local_data_retention_fixture.h"
#include "services/print_job/model/print_job_dto.h"
#include "services/sequence/model/bill_brief.h"
#include "services/sequence/model/bill_number_brief.h"

#include <gtest/gtest.h>

namespace {

// 10:00 in Berlin on 20 Dec 2026.
const QDateTime kRetentionNow(QDate(2026, 12, 20), QTime(9, 0), Qt::UTC);

class LocalDataRetentionTest : public LocalDataRetentionFixture {
protected:
    LocalDataRetentionTest()
        : LocalDataRetentionFixture(kRetentionNow)
    {
    }

    // billDate is what places an order in time here. An empty status is written as a JSON null
    // instead of leaving the column out.
    void order(const QString &id, const QString &billDate, std::optional<qint64> status)
    {
        insert(SalesOrderLocal::tableDefine(),
               Json{{"clientOrderMainID", id},
                    {"billDate", billDate},
                    {"syncStatus", status ? Json(*status) : Json()}});
    }

    // Only the order's id is given as a key, and insert() fills in any other key column, so
    // several calls with one orderId add separate payments to the same order.
    void payment(const QString &orderId, const QString &operateAt, std::optional<qint64> status)
    {
        insert(SalesPaymentLocal::tableDefine(),
               Json{{"clientOrderMainID", orderId},
                    {"operateAt", operateAt},
                    {"syncStatus", status ? Json(*status) : Json()}});
    }

    // The status is fixed at 2, which the purge may remove, so age alone decides what happens to
    // the row.
    void loginLog(const QString &loginTime)
    {
        insert(LoginLogBrief::tableDefine(), Json{{"loginTime", loginTime}, {"syncStatus", 2}});
    }
};

struct DaysCase {
    const char *name;
    // Empty in two cases that settingsPresent tells apart: settings that carry no number of days,
    // and no settings at all.
    std::optional<qint64> setting;
    bool settingsPresent;
    // The earliest day that stays.
    QString firstKept;
    // The day just before firstKept, so the two together pin the cutoff exactly.
    QString lastGone;
};

class RetentionDaysTest : public LocalDataRetentionTest,
                          public ::testing::WithParamInterface<DaysCase> {};

// The two rows lie one millisecond apart on either side of a UTC midnight. With sixty days,
// 2026-10-21T00:00:00.000Z stays and 2026-10-20T23:59:59.999Z goes. Counting back sixty times 24
// hours from 09:00 UTC would lose the first row, and cutting at Berlin midnight, 22:00 UTC the
// evening before, would keep the second.
TEST_P(RetentionDaysTest, KeepsTheSettingsDaysButNeverFewerThanSeven)
{
    const DaysCase &c = GetParam();
    if (c.settingsPresent)
        setDaysKept(c.setting);
    loginLog(c.firstKept + QStringLiteral("T00:00:00.000Z"));
    loginLog(c.lastGone + QStringLiteral("T23:59:59.999Z"));
    purge();
    // Comparing the value and not just a count also shows that the right row survived.
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT loginTime FROM gy_loginlog")),
              Json::array({Json{{"loginTime", c.firstKept + QStringLiteral("T00:00:00.000Z")}}}));
}

// The first kept day is 20 December minus the days in force. A setting of 3 is raised to 7 and
// gives 13 December, 60 gives 21 October and 90 gives 21 September.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetentionDaysTest,
    ::testing::Values(
        DaysCase{"ThreeKeepsSeven", 3, true, "2026-12-13", "2026-12-12"},
        DaysCase{"SixtyKeepsSixty", 60, true, "2026-10-21", "2026-10-20"},
        DaysCase{"NinetyKeepsNinety", 90, true, "2026-09-21", "2026-09-20"},
        DaysCase{"NoSettingKeepsSixty", std::nullopt, true, "2026-10-21", "2026-10-20"},
        DaysCase{"NoAccountSettingsKeepsSixty", std::nullopt, false, "2026-10-21", "2026-10-20"}),
    [](const auto &info) { return std::string(info.param.name); });

struct StatusCase {
    const char *name;
    std::optional<qint64> status;
    // One expectation for all the tables: a given status either lets the row go everywhere or
    // holds it everywhere.
    bool purged;
};

class RetentionStatusTest : public LocalDataRetentionTest,
                            public ::testing::WithParamInterface<StatusCase> {};

// The dated rows are from June 2025, far outside the window, so age never protects them and only
// the status can.
TEST_P(RetentionStatusTest, OnlySynchronisedRowsArePurged)
{
    const StatusCase &c = GetParam();
    const Json status = c.status ? Json(*c.status) : Json();
    const QString old = QStringLiteral("2025-06-01T10:00:00.000");
    insert(AttendanceBrief::tableDefine(),
           Json{{"updateAt", old}, {"billDate", old}, {"syncStatus", status}});
    // Print logs go at any age.
    insert(PrintLogBrief::tableDefine(), Json{{"syncStatus", status}});
    insert(CashFloatReq::tableDefine(), Json{{"opDate", old}, {"syncStatus", status}});
    insert(CashDeclarationReq::tableDefine(), Json{{"endDateTime", old}, {"syncStatus", status}});
    insert(LoginLogBrief::tableDefine(), Json{{"loginTime", old}, {"syncStatus", status}});
    insert(ArNeedBillLocal::tableDefine(), Json{{"billDate", old}, {"syncStatus", status}});
    order("o1", old, c.status);
    payment("o1", old, c.status);
    // The activity and the transaction below are tied by t1. The transaction is given no date of
    // its own; its age follows from the activity's paymentTime.
    insert(ChannelPaymentActivity::tableDefine(),
           Json{{"buzTrxID", "t1"}, {"paymentTime", old}, {"syncStatus", status}});
    insert(ChannelPaymentTransaction::tableDefine(),
           Json{{"transactionId", "t1"}, {"syncStatus", status}});
    insert(FinaliseTakingBillBrief::tableDefine(), Json{{"createAt", old}, {"syncStatus", status}});
    purge();
    // Each listed table received exactly one row above, so the count is either 0 or 1. The table
    // name in the message tells which one failed.
    for (const TableDefine &define : moreTableDefines)
        EXPECT_EQ(count(define), c.purged ? 0 : 1) << define.tableName.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RetentionStatusTest,
                         ::testing::Values(StatusCase{"Pushed", 2, true},
                                           StatusCase{"Clean", 0, true},
                                           StatusCase{"WithoutStatus", std::nullopt, true},
                                           StatusCase{"Waiting", 1, false},
                                           StatusCase{"HeldBack", 3, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The counterpart to the status test: status 2 would allow removal, but the rows are one day old
// and must stay. Print logs are left out because they go at any age.
TEST_F(LocalDataRetentionTest, RecentRowsStay)
{
    const QString recent = QStringLiteral("2026-12-19T10:00:00.000");
    insert(AttendanceBrief::tableDefine(),
           Json{{"updateAt", recent}, {"billDate", recent}, {"syncStatus", 2}});
    insert(CashFloatReq::tableDefine(), Json{{"opDate", recent}, {"syncStatus", 2}});
    order("o1", recent, 2);
    payment("o1", recent, 2);
    insert(ChannelPaymentActivity::tableDefine(),
           Json{{"buzTrxID", "t1"}, {"paymentTime", recent}, {"syncStatus", 2}});
    // Stays because the activity with the same id is recent, although the row itself carries no
    // date.
    insert(ChannelPaymentTransaction::tableDefine(),
           Json{{"transactionId", "t1"}, {"syncStatus", 2}});
    insert(FinaliseTakingBillBrief::tableDefine(), Json{{"createAt", recent}, {"syncStatus", 2}});
    purge();
    for (const TableDefine &define :
         {AttendanceBrief::tableDefine(), CashFloatReq::tableDefine(),
          SalesOrderLocal::tableDefine(), SalesPaymentLocal::tableDefine(),
          ChannelPaymentActivity::tableDefine(), ChannelPaymentTransaction::tableDefine(),
          FinaliseTakingBillBrief::tableDefine()})
        EXPECT_EQ(count(define), 1) << define.tableName.toStdString();
}

struct BudgetCase {
    const char *name;
    // Empty leaves the budget unset, so the service's default applies. Zero means the time is used
    // up as soon as the first batch is done.
    std::optional<qint64> budgetMs;
    // One entry per purge() call, in order, so the length of the list is also the number of runs.
    QList<qint64> ordersLeftAfterEachRun;
};

class RetentionBudgetTest : public LocalDataRetentionTest,
                            public ::testing::WithParamInterface<BudgetCase> {};

// Seeds 120 old orders, each with one payment, one activity and one transaction. With a budget of
// 0 a run still finishes one batch of 50 orders, so the counts go from 120 to 70, then 20, then 0.
// With the default budget a single run repeats batches until nothing is left.
TEST_P(RetentionBudgetTest, BatchesRepeatWhileTheBudgetLasts)
{
    options().scheduleTaskSettings.clearLocalDataBudgetMs = GetParam().budgetMs;
    for (int i = 0; i < 120; ++i) {
        // Pads the number to three digits, giving o000 to o119. The same id links the order, its
        // payment, the activity and the transaction.
        const QString id = QStringLiteral("o%1").arg(i, 3, 10, QLatin1Char('0'));
        order(id, QStringLiteral("2026-01-05T10:00:00.000"), 2);
        payment(id, QStringLiteral("2026-01-05T10:00:00.000"), 2);
        insert(
            ChannelPaymentActivity::tableDefine(),
            Json{{"buzTrxID", id}, {"paymentTime", "2026-01-05T10:00:00.000"}, {"syncStatus", 2}});
        // Status 0 may be purged just like the 2 used for the other rows, so it doesn't hold the
        // transaction back.
        insert(ChannelPaymentTransaction::tableDefine(),
               Json{{"transactionId", id}, {"syncStatus", 0}});
    }
    for (const qint64 left : GetParam().ordersLeftAfterEachRun) {
        purge();
        EXPECT_EQ(count(SalesOrderLocal::tableDefine()), left);
        // The payments and transactions go with their batch.
        EXPECT_EQ(count(SalesPaymentLocal::tableDefine()), left);
        // These rows are equal in number to the orders, so the same count must hold after every
        // run. A table that fell behind or ran ahead of its batch would show up here.
        EXPECT_EQ(count(ChannelPaymentActivity::tableDefine()), left);
        EXPECT_EQ(count(ChannelPaymentTransaction::tableDefine()), left);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RetentionBudgetTest,
                         ::testing::Values(BudgetCase{"DefaultBudgetOneRun", std::nullopt, {0}},
                                           BudgetCase{"SpentAfterOneBatch", 0, {70, 20, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Status is judged row by row. A waiting payment neither keeps its order alive nor goes with it,
// while the second payment of the same order, with status 2, is removed.
TEST_F(LocalDataRetentionTest, AnOldOrderGoesButItsWaitingPaymentStays)
{
    order("o1", QStringLiteral("2026-01-05T10:00:00.000"), 2);
    payment("o1", QStringLiteral("2026-01-05T10:00:00.000"), 1);
    payment("o1", QStringLiteral("2026-01-05T10:00:00.000"), 2);
    purge();
    EXPECT_EQ(count(SalesOrderLocal::tableDefine()), 0);
    // Reading the status as well shows that the waiting payment is the one left. It keeps its
    // order id even though that order is gone.
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT clientOrderMainID, syncStatus FROM "
                                                 "xs_payment_activity")),
              Json::parse(R"([{"clientOrderMainID":"o1","syncStatus":1}])"));
}

// Each of the two tables gets one old and one recent row, all with status 2, so the test shows
// both that such rows are reached and that their date still protects them.
TEST_F(LocalDataRetentionTest, RowsNoRunUsedToReachArePurgedToo)
{
    // A receivable's payment belongs to no order.
    payment("", QStringLiteral("2026-01-05T10:00:00.000"), 2);
    payment("", QStringLiteral("2026-12-19T10:00:00.000"), 2);
    // Attendance the cloud never updated is placed by its bill date.
    insert(AttendanceBrief::tableDefine(),
           Json{{"billDate", "2026-01-05T00:00:00.000"}, {"syncStatus", 2}});
    insert(AttendanceBrief::tableDefine(),
           Json{{"updateAt", ""}, {"billDate", "2026-12-19T00:00:00.000"}, {"syncStatus", 2}});
    purge();
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT operateAt FROM xs_payment_activity")),
              Json::parse(R"([{"operateAt":"2026-12-19T10:00:00.000"}])"));
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT billDate FROM gy_attendance")),
              Json::parse(R"([{"billDate":"2026-12-19T00:00:00.000"}])"));
}

// A counter's period is read from the front of its key: 12202026 is 20 December 2026, 102026 is
// October 2026, 92026 is September without a leading zero, and 2025 is a whole year. What counts
// is the end of the period. October ends after the first kept day, 21 October, so its counter
// stays, while September's goes.
TEST_F(LocalDataRetentionTest, CountersOfEndedPeriodsGoOthersStay)
{
    // Adds a rule for code 7001 whose keys hold no date, so its counter below has no period that
    // could end.
    BillBrief noPeriod;
    noPeriod.billCode = QStringLiteral("7001");
    noPeriod.glideMode = QStringLiteral("L");
    noPeriod.numberLength = 3;
    ASSERT_EQ(awaitTask(dbDataProvider().add(noPeriod)), 1);
    // ASSERT_EQ returns only from this lambda. A failed insert marks the test as failed, but the
    // lines after the call still run.
    const auto store = [](const QString &code, const QString &key, qint64 status) {
        BillNumberBrief c;
        c.billCode = code;
        c.itemCode = key;
        c.nowNumber = 5;
        c.syncStatus = status;
        ASSERT_EQ(awaitTask(dbDataProvider().add(c)), 1);
    };
    store("1220", "12202026D001M1", 2); // today
    store("1220", "10212026D001M1", 2); // first kept day
    store("1220", "10202026D001M1", 2); // before the window
    store("1220", "10192026D001M1", 1); // before it, but waiting for upload
    store("1030", "102026D001M1", 0);   // month overlapping the window
    store("1030", "92026D001M1", 0);    // month before it
    store("1233", "2025D001M1", 2);     // last year
    store("7001", "D001M1", 2);         // no period: never purged
    store("1402", "10202020D001M1", 2); // no rule: cannot be placed
    purge();
    // The sort order makes the array comparison stable, and the keys sort as text. Three of the
    // nine counters are gone: 20 October, September and 2025. The one for 19 October is older than
    // the first of these but stays because of its status 1.
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT billCode, itemCode FROM gy_billbumber "
                                                 "ORDER BY billCode, itemCode")),
              Json::parse(R"([{"billCode":"1030","itemCode":"102026D001M1"},
                              {"billCode":"1220","itemCode":"10192026D001M1"},
                              {"billCode":"1220","itemCode":"10212026D001M1"},
                              {"billCode":"1220","itemCode":"12202026D001M1"},
                              {"billCode":"1402","itemCode":"10202020D001M1"},
                              {"billCode":"7001","itemCode":"D001M1"}])"));
}

// Uses the same sixty-day cutoff at UTC midnight as the login logs, with two jobs one millisecond
// apart, but reads the age from createAt. No sync status is given for either job.
TEST_F(LocalDataRetentionTest, PrintJobsOlderThanTheDaysKeptGo)
{
    // Sixty days without settings; a job is never due again after ten minutes.
    const TableDefine jobs = PrintJobDTO::tableDefine();
    insert(jobs, Json{{"jobId", "gone"}, {"createAt", "2026-10-20T23:59:59.999Z"}, {"printResult", 0}});
    insert(jobs, Json{{"jobId", "kept"}, {"createAt", "2026-10-21T00:00:00.000Z"}, {"printResult", 3}});
    purge();
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT jobId FROM gy_printjob")),
              Json::array({Json{{"jobId", "kept"}}}));
}

} // namespace
