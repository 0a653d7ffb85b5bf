/*
 * Sends one row of each document kind in a table through the terminal's push and pull cycles,
 * against a simulated cloud, and checks that every change of the row goes up exactly once. A kind
 * supplies a callback that stores its row and the SQL of a later change, so one set of test bodies
 * serves them all. The tests compare three views of the same row: the sync status read from the
 * database file, the upload requests the simulator logged, and the receipts it counted. A row has
 * to be stored before a push and marked uploaded before expectSettled is called, since that helper
 * pulls first and then demands a silent push.
 */
#include "local_documents.h"
#include "sync_engine_fixture.h"

#include "common/app_folders.h"
#include "common/service_locator.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/application/data_sync/pull_data_executor.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/application/data_sync/sync_business_data_service.h"
#include "data/basic/customer_brief.h"
#include "data/business/attendance_brief.h"
#include "data/business/business_table_defines.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/log/login_log_brief.h"
#include "data/log/print_log_brief.h"
#include "dataservices/data_service_manager.h"
#include "startup/infrastructure_startup.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/sqlite_cli.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace {
namespace upload_once_test {

const char *const kToday = "2026-12-21T00:00:00.000";

// Stores one row through its entity type and expects the insert to report one row. A failed ASSERT
// leaves only this helper, so callers wrap make() in ASSERT_NO_FATAL_FAILURE to stop the test as
// well.
template<typename T> void put(const Json &row)
{
    ASSERT_EQ(awaitTask(DbDataProvider::instance().add(T::fromJson(row))), 1);
}

// One kind of document the terminal pushes: how one row of it is made, where
// it goes up and under which receipt key, and what a change on the terminal
// sets (the sync status goes back to 1 with it).
struct PushedKind {
    const char *name;
    // The status and change queries look the row up by this table and key column, with the last
    // part of receiptKey as the value.
    QString table;
    QString keyColumn;
    QString upload;
    // The simulator's key for the receipt. Kinds that share an upload resource carry a prefix, and
    // the text after the last bar is the row's own key: 1|O1 stands for the row O1, while CF1 has
    // no bar and is used whole.
    QString receiptKey;
    std::function<void()> make;
    // The text after SET in an UPDATE. It has to put syncStatus back to 1 itself, because plain
    // SQL is all that touches the row.
    QString change;
    // The terminal also pulls the kind from the cloud.
    bool pulled = true;
};

// GoogleTest uses this to print the parameter in failure messages, which then show the kind's name
// instead of the object's raw bytes.
std::ostream &operator<<(std::ostream &out, const PushedKind &kind)
{
    return out << kind.name;
}

Json line()
{
    return Json::array({Json{{"materialCode", "P1"}, {"materialName", "Tea"}, {"quantity", 1}}});
}

// The list is needed when the parameterised tests are registered, before any fixture has opened a
// database. The rows are therefore made by callbacks that run inside each test, and not while the
// list is built.
const std::vector<PushedKind> &pushedKinds()
{
    static const std::vector<PushedKind> kinds{
        {"order", "xs_order", "clientOrderMainID", "datasync/local-datas", "1|O1",
         [] {
             putOrder(Json{{"clientOrderMainID", "O1"},
                           {"orderCode", "SO-O1"},
                           {"deptCode", "D001"},
                           {"billDate", kToday},
                           {"holdOrderFlag", 0},
                           {"totalFAmount", 12.5},
                           {"items", line()}},
                      1);
         },
         "syncStatus = 1"},
        {"bill", "ar_needbill", "clientNeedBillID", "datasync/local-datas", "4|B1",
         [] {
             putBill(Json{{"clientNeedBillID", "B1"},
                          {"needBillCode", "AR-B1"},
                          {"deptCode", "D001"},
                          {"billDate", kToday},
                          {"localBillTime", "2026-12-20T15:00:00.000"},
                          {"needType", 1},
                          {"items", line()}},
                     1);
         },
         "syncStatus = 1"},
        {"payment", "xs_payment_activity", "requestID", "datasync/local-datas", "5|P1",
         [] {
             const Json request{
                 {"clientOrderMainID", "O9"},
                 {"paymentReq",
                  {{"requestID", "P1"}, {"deptCode", "D001"}, {"paymentItems", Json::array()}}}};
             // A payment row is derived from a request, with the order key and department passed
             // beside it, so it does not go through put(). Its key P1 comes from requestID inside
             // paymentReq.
             SalesPaymentLocal row =
                 SalesPaymentLocal::fromRequest(QStringLiteral("D001"), QStringLiteral("O9"), 1,
                                                SalesPaymentBillReq::fromJson(request));
             ASSERT_EQ(awaitTask(DbDataProvider::instance().add(row)), 1);
         },
         "syncStatus = 1", false},
        {"payment-terminal activity", "eft_channel_payment_activity", "buzTrxID",
         "payment/add-activity", "AC1",
         [] {
             put<ChannelPaymentActivity>(Json{{"buzTrxID", "AC1"},
                                              {"deptCode", "D001"},
                                              {"orderNo", "SO-O1"},
                                              {"paymentTime", "2026-12-21T08:00:00.000"},
                                              {"syncStatus", 1}});
         },
         "syncStatus = 1, paymentTime = '2026-12-21T08:01:00.000'"},
        {"payment-terminal transaction", "eft_channel_payment_transaction", "requestID",
         "payment/add-transaction", "T1",
         [] {
             put<ChannelPaymentTransaction>(
                 Json{{"requestID", "T1"}, {"baseAmount", 20}, {"syncStatus", 1}});
         },
         "syncStatus = 1, baseAmount = 30", false},
        {"cash float", "gy_cashfloat", "requestID", "cashfloat", "CF1",
         [] {
             put<CashFloatReq>(Json{
                 {"requestID", "CF1"}, {"deptCode", "D001"}, {"cashIn", 50}, {"syncStatus", 1}});
         },
         "syncStatus = 1, cashIn = 70", false},
        {"cash declaration", "gy_cashdeclaration", "requestID", "cashdeclaration", "CD1",
         [] {
             put<CashDeclarationReq>(Json{{"requestID", "CD1"},
                                          {"deptCode", "D001"},
                                          {"totalAmount", 80.5},
                                          {"syncStatus", 1}});
         },
         "syncStatus = 1, totalAmount = 90.25"},
        {"takings", "ar_takingsbill", "clientID", "artakings/finalise-takings", "TK1",
         [] {
             put<FinaliseTakingBillBrief>(
                 Json{{"clientID", "TK1"}, {"machineID", "M1"}, {"syncStatus", 1}});
         },
         "syncStatus = 1, machineID = 'M2'", false},
        {"attendance", "gy_attendance", "clientAttID", "data/attendance", "AT1",
         [] {
             put<AttendanceBrief>(Json{{"clientAttID", "AT1"},
                                       {"deptCode", "D001"},
                                       {"userCode", "u1"},
                                       {"syncStatus", 1}});
         },
         "syncStatus = 1, userCode = 'u2'"},
        {"print log", "gy_printlog", "clientAttID", "data/print-log", "PL1",
         [] {
             put<PrintLogBrief>(Json{{"clientAttID", "PL1"},
                                     {"deptCode", "D001"},
                                     {"referMainCode", "SO-O1"},
                                     {"buzType", 1},
                                     {"printTimes", 1},
                                     {"syncStatus", 1}});
         },
         "syncStatus = 1, printTimes = 2"},
        {"login log", "gy_loginlog", "clientCusID", "data/login-log", "LL1",
         [] {
             put<LoginLogBrief>(Json{{"clientCusID", "LL1"},
                                     {"userCode", "cashier1"},
                                     {"loginState", 2},
                                     {"syncStatus", 1}});
         },
         "syncStatus = 1, loginMsg = 'again'", false},
        {"customer", "gy_customer", "clientCusID", "data/endpoint", "C1",
         [] {
             put<CustomerBrief>(Json{{"clientCusID", "C1"}, {"cusName", "Ann"}, {"syncStatus", 1}});
         },
         "syncStatus = 1, cusName = 'Bea'"},
        // The cloud answers with a code of its own; the row keeps its key.
        {"customer with a till code", "gy_customer", "clientCusID", "data/endpoint", "C2",
         [] {
             put<CustomerBrief>(Json{{"clientCusID", "C2"},
                                     {"cusCode", "TILL-1"},
                                     {"cusName", "Cy"},
                                     {"syncStatus", 1}});
         },
         "syncStatus = 1, cusName = 'Dee'"},
    };
    return kinds;
}

// The terminal's push and pull cycles, as its schedules run them, against
// the simulator; one row of a pushed kind goes through them.
class UploadOnceTest : public SyncEngineFixture, public ::testing::WithParamInterface<PushedKind> {
protected:
    // An empty cloud with the shop's department: the pulls bring back only
    // what this terminal sent.
    void seedCloud() override
    {
        sim().resetEmpty();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"), Json::array({Json{{"deptCode", "D001"}}}));
    }
    std::vector<TableDefine> extraTables() const override { return businessExtraTableDefines(); }

    // Every table of the push list, in its order.
    static QStringList pushedTables()
    {
        // The names come from the business service's own list and not from pushedKinds(), so a
        // push cycle goes over every pushed table although only one of them holds a test row.
        QStringList tables;
        for (const SyncDataDefine &define :
             SyncBusinessDataService(DbDataProvider::instance()).listSyncDataDefines())
            tables.append(define.tableName);
        return tables;
    }

    void pushCycle()
    {
        // Code 1000 is the success answer. Any other code ends the cycle and prints the service's
        // message.
        const ApiResponse<int> pushed = awaitTask(m_sync->pushCustomData(pushedTables()));
        ASSERT_EQ(pushed.code, "1000") << pushed.message.toStdString();
    }

    // Every table the terminal pulls, its own documents' tables among them.
    void pullCycle()
    {
        // The fake clock moves 30 seconds before the pull and 30 after it, so the pull never
        // shares a moment with the push on either side. One pull cycle costs a minute of fake
        // time.
        m_clock->advance(30 * 1000);
        PullDataExecutor executor;
        QStringList tables;
        for (const SyncDataDefine &define :
             SyncBasicDataService(DbDataProvider::instance()).listSyncDataDefines())
            tables.append(define.tableName);
        const ApiResponse<int> pulled =
            awaitTask(executor.pullData(m_sync->_listPullDataDefines(tables)));
        ASSERT_EQ(pulled.code, "1000") << pulled.message.toStdString();
        m_clock->advance(30 * 1000);
    }

    // The uploads the simulator logged for the kind's resource.
    qint64 uploadRequests(const PushedKind &kind)
    {
        // Counts attempts, whatever answer they got, so a repeated upload shows even if the cloud
        // recognises the duplicate. Orders, bills and payments share one path, but a test stores a
        // single row, so the count belongs to that row.
        qint64 n = 0;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (entry.at("method") == Json("POST") &&
                PosJson::toQString(entry.at("path")) == QStringLiteral("/api/") + kind.upload)
                ++n;
        return n;
    }

    Json receipts(const PushedKind &kind)
    {
        // Only the key and the number of receipts are kept, so the comparison does not depend on
        // whatever else the simulator reports for a row.
        Json found = Json::array();
        for (const Json &taken : sim().admin("GET", QStringLiteral("receipts/") + kind.upload))
            found.push_back(Json{{"key", taken.at("key")}, {"receipts", taken.at("receipts")}});
        return found;
    }

    Json status(const PushedKind &kind) const
    {
        // Reads the file with the SQLite command line, apart from the provider under test. Exactly
        // one match gives its status. No match or several give a text with the rows found, which
        // equals no number and so fails the comparison with a useful message.
        const Json rows = sqliteCli(
            dbFile(), QStringLiteral("SELECT syncStatus FROM %1 WHERE %2 = "
                                     "'%3'")
                          .arg(kind.table, kind.keyColumn, kind.receiptKey.section('|', -1)));
        return rows.size() == 1 ? rows.at(0).at("syncStatus") : Json("rows: " + rows.dump());
    }

    static void change(const PushedKind &kind)
    {
        // Table, SET text and key column are built into the statement, while the key value is
        // bound. The update bypasses the entity classes, and the caller confirms it by counting
        // one waiting row.
        awaitTask(
            DbDataProvider::instance().executeSql(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                                      .arg(kind.table, kind.change, kind.keyColumn),
                                                  {Json(kind.receiptKey.section('|', -1))}));
    }

    qint64 waitingRows()
    {
        // Asks for a fresh count from the database, so the result does not rest on a number the
        // monitor worked out before the last push.
        return awaitTask(m_monitor->recountToPushDataRows(DbDataProvider::instance()));
    }

    // The cycles after a kind's row went up: a pull, then a push that sends
    // nothing, leaving nothing waiting.
    void expectSettled(const PushedKind &kind, qint64 receiptsOfKey)
    {
        ASSERT_NO_FATAL_FAILURE(pullCycle());
        // Taken after the pull and before the push, so the next comparison blames the push alone.
        // If the pull had put the row back to waiting, this push would send it.
        const qint64 sent = uploadRequests(kind);
        ASSERT_NO_FATAL_FAILURE(pushCycle());
        EXPECT_EQ(uploadRequests(kind), sent) << "the second cycle sent the row again";
        EXPECT_EQ(receipts(kind),
                  Json::array({Json{{"key", kind.receiptKey}, {"receipts", receiptsOfKey}}}));
        // Requests and receipts must match in total as well: one upload gives 1 and 1, an upload
        // plus one change gives 2 and 2. A retry that the cloud had merged would make the requests
        // exceed the receipts.
        EXPECT_EQ(uploadRequests(kind), receiptsOfKey);
        EXPECT_EQ(status(kind), Json(2));
        EXPECT_EQ(waitingRows(), 0);
    }

};

TEST_P(UploadOnceTest, ARowGoesUpOnceAndStaysUploadedThroughThePull)
{
    const PushedKind &kind = GetParam();
    ASSERT_NO_FATAL_FAILURE(kind.make());
    ASSERT_NO_FATAL_FAILURE(pushCycle());
    // Checked before any pull, so it is the push's own answer that marked the row uploaded, not a
    // copy coming back from the cloud.
    EXPECT_EQ(status(kind), Json(2));
    ASSERT_NO_FATAL_FAILURE(expectSettled(kind, 1));
    // And again: the same document pulled once more changes nothing.
    ASSERT_NO_FATAL_FAILURE(expectSettled(kind, 1));
}

TEST_P(UploadOnceTest, ARowChangedAfterItsUploadGoesUpOnceMore)
{
    const PushedKind &kind = GetParam();
    ASSERT_NO_FATAL_FAILURE(kind.make());
    ASSERT_NO_FATAL_FAILURE(pushCycle());
    ASSERT_EQ(status(kind), Json(2));
    change(kind);
    // Shows that the change really took effect and is counted as waiting. Without it, the later
    // checks could not tell a lost change from one that was never made.
    EXPECT_EQ(waitingRows(), 1);
    // The cloud's copy, older than the change, comes back first, twice: the
    // terminal's waiting row wins, and the conflict is logged once.
    {
        // One capture spans both pulls, so a conflict logged again by the second pull would count
        // as 2. The filters narrow the info lines to this table, the waiting message and this
        // row's key. Kinds that are not pulled meet no conflict and expect 0.
        const LogCapture log;
        ASSERT_NO_FATAL_FAILURE(pullCycle());
        ASSERT_NO_FATAL_FAILURE(pullCycle());
        const QStringList conflicts = log.texts(LogLevel::info)
                                          .filter(kind.table + QStringLiteral(": "))
                                          .filter(QStringLiteral("wait for upload"))
                                          .filter(kind.receiptKey.section('|', -1));
        EXPECT_EQ(conflicts.size(), kind.pulled ? 1 : 0) << log.text();
    }
    // Still waiting after two pulls. Had the cloud's older copy replaced the row, the status would
    // have moved and the change would never go up.
    EXPECT_EQ(status(kind), Json(1));
    ASSERT_NO_FATAL_FAILURE(pushCycle());
    ASSERT_NO_FATAL_FAILURE(expectSettled(kind, 2));
}

// A pull that comes while the row's upload waits for its answer leaves the
// row to the push: it is marked uploaded once, and not sent again.
TEST_P(UploadOnceTest, APullDuringTheUploadLeavesTheRowToThePush)
{
    const PushedKind &kind = GetParam();
    ASSERT_NO_FATAL_FAILURE(kind.make());
    // The fault must be in place before the push starts, or the upload could be answered before
    // the pull has a chance to come between.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", kind.upload}, {"effect", "hold"}, {"commit", true}});
    // Started but not awaited: the task stays open while its answer is held, and is awaited only
    // after the release.
    auto push = m_sync->pushCustomData(pushedTables());
    Json held;
    // Each admin call runs the loop, so the upload reaches the simulator.
    for (int i = 0; i < 500 && held.empty(); ++i)
        held = sim().admin("GET", QStringLiteral("held"));
    // The loop above gives up after 500 polls, so an upload that never arrives fails here instead
    // of hanging the test.
    ASSERT_EQ(held.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(pullCycle());
    // The row stays at 1 while the answer is outstanding. The pull neither marks it uploaded nor
    // replaces it, so the status change is left to the push.
    EXPECT_EQ(status(kind), Json(1));
    // The fault is removed before the held answer is released, so the later push cycles cannot run
    // into it.
    sim().admin("DELETE", QStringLiteral("faults"));
    sim().admin("POST", QStringLiteral("held/release"), Json::object());
    EXPECT_EQ(awaitTask(std::move(push)).code, "1000");
    EXPECT_EQ(status(kind), Json(2));
    ASSERT_NO_FATAL_FAILURE(expectSettled(kind, 1));
}

INSTANTIATE_TEST_SUITE_P(EveryPushedKind, UploadOnceTest, ::testing::ValuesIn(pushedKinds()),
                         [](const ::testing::TestParamInfo<PushedKind> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique, so the kinds must stay
                             // distinct once spaces and hyphens are dropped: cash float becomes
                             // cashfloat. The cast is needed because isalnum is undefined for
                             // negative char values.
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

} // namespace upload_once_test
} // namespace
