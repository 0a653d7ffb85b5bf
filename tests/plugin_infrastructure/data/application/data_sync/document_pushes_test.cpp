/*
 * Runs the terminal's push handlers against a simulated cloud and checks what each leaves behind:
 * the syncStatus of the local rows, the uploads the simulator took and the table's version row.
 * Rows are stored first with status 1 (waiting), 2 (pushed) or 3 (held back); push() then runs one
 * handler to its end, and an accepted row moves from 1 to 2. Many tests push twice, since a row
 * must not go up again unless it changed. Orders, bills and payments share the resource
 * datasync/local-datas, where the keys start with 1, 4 and 5, while the other tables have
 * resources of their own.
 */
#include "data/application/data_sync/sync_business_data_service.h"
#include "data/basic/customer_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/attendance_brief.h"
#include "data/business/business_table_defines.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_order_req.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/log/login_log_brief.h"
#include "data/log/print_log_brief.h"
#include "data/printer/printer_device_brief.h"
#include "data/products/material_info_brief.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/sales_order_data_service.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "services/sequence/service/sequence_service.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/log_capture.h"
#include "utils/time/time_text.h"

#include <gtest/gtest.h>

namespace {

// The frozen time of the terminal; due times of held payments are set as offsets from it.
const QDateTime kPushesNow(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC);
using Handler = QCoro::Task<ApiResponse<int>> (SyncBusinessDataService::*)(DbVersion);

// The terminal's pushes of documents, cash, logs and customers, against the
// cloud simulator, on a database made by the set-up.
class DocumentPushesTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        // The extra business tables must be named before the base set-up runs, because that is
        // where the database is made.
        moreTableDefines = businessExtraTableDefines();
        DataServiceFixture::SetUp();
        // The simulator is shared between tests, so uploads and faults of an earlier one must not
        // be counted here.
        sim().resetEmpty();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}, Json{{"deptCode", "D002"}}}));
        options().cloudServerAddress = sim().baseUrl();
        options().merchantID = sim().merchant();
        options().deptCode = QStringLiteral("D001");
    }

    static CloudSimProcess &sim() { return CloudSimProcess::instance(); }

    // A minimal version row made on the spot, not read from the database: the handlers here need
    // only the table's name and a number.
    static DbVersion version(const QString &table)
    {
        DbVersion v;
        v.id = table;
        v.version = 1.0;
        return v;
    }

    // The table name only fills the version row and does not choose the handler, so the two
    // arguments have to belong together.
    ApiResponse<int> push(Handler handler, const QString &table)
    {
        return awaitTask((m_push.*handler)(version(table)));
    }

    Json query(const QString &sql) const { return sqliteCli(dbFile(), sql); }

    // The uploads the simulator took at one resource: key, receipts, document.
    static Json receipts(const QString &upload)
    {
        // A repeated upload under the same key raises the receipts number of its entry instead of
        // adding an entry, so a test recognises a resend by that number.
        return sim().admin("GET", QStringLiteral("receipts/") + upload);
    }

    // Besides a path and an effect, a rule can name a body field and its value, which limits it to
    // a single row's upload.
    static void fault(Json rule) { sim().admin("POST", QStringLiteral("faults"), rule); }

    static Json waitHeld()
    {
        // Gives up after 500 tries and returns the empty list, so an upload that never arrives
        // fails the caller's size check instead of hanging the test.
        Json held;
        // Each admin call runs the loop, so the upload reaches the simulator.
        for (int i = 0; i < 500 && held.empty(); ++i)
            held = sim().admin("GET", QStringLiteral("held"));
        return held;
    }

public:
    // The seeding helpers are public because the functions in the case tables call them through a
    // DocumentPushesTest reference, which a derived test class may not do with protected members.
    template<typename T> void put(const Json &row)
    {
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(T::fromJson(row))), 1);
    }

    // Builds an ordinary, not held, order of 12.5. Without a line the "items" field is missing
    // altogether.
    static Json order(const QString &id, const QString &dept, bool withLine = true)
    {
        Json order{{"clientOrderMainID", id}, {"orderCode", "SO-" + id.toStdString()},
                   {"deptCode", dept},        {"billDate", "2026-12-21T00:00:00.000"},
                   {"holdOrderFlag", 0},      {"totalFAmount", 12.5}};
        if (withLine)
            order["items"] = Json::array(
                {Json{{"materialCode", "P1"}, {"materialName", "Tea"}, {"quantity", 1}}});
        return order;
    }

    void putOrder(const Json &json, qint64 status)
    {
        SalesOrderLocal row = SalesOrderLocal::fromDTO(SalesOrderMainDTO::fromJson(json));
        // Set after the conversion, so that the status asked for wins over whatever fromDTO() put
        // there.
        row.syncStatus = status;
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(row)), 1);
    }

    void putBill(const QString &id, qint64 status, const Json &extra = Json::object())
    {
        Json bill{{"clientNeedBillID", id},
                  {"needBillCode", "AR-" + id.toStdString()},
                  {"deptCode", "D001"},
                  {"needType", 1},
                  {"items", Json::array({Json{{"materialCode", "P1"}, {"quantity", 2}}})}};
        // Fields in extra replace the defaults of the same name and add the others.
        bill.update(extra);
        ArNeedBillLocal row = ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(bill));
        row.syncStatus = status;
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(row)), 1);
    }

    // Each payment belongs to order O1 and has no items. The pending time matters for rows stored
    // with status 3: it says when a held payment falls due.
    void putPayment(const QString &id, const QString &dept, qint64 status,
                    std::optional<QString> pendingSyncTime = std::nullopt)
    {
        const Json request{
            {"clientOrderMainID", "O1"},
            {"paymentReq",
             {{"requestID", id}, {"deptCode", dept}, {"paymentItems", Json::array()}}}};
        SalesPaymentLocal row = SalesPaymentLocal::fromRequest(
            dept, QStringLiteral("O1"), status, SalesPaymentBillReq::fromJson(request));
        row.pendingSyncTime = pendingSyncTime;
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(row)), 1);
    }

protected:
    Json status(const QString &table, const QString &key, const QString &id) const
    {
        const Json rows =
            query(QStringLiteral("SELECT syncStatus FROM %1 WHERE %2 = '%3'").arg(table, key, id));
        // A missing row yields a text instead of an index error, so a comparison with a number
        // fails with a readable message.
        return rows.empty() ? Json("missing") : rows.at(0).at("syncStatus");
    }

    Json versionRow(const QString &table) const { return sqliteVersionRow(dbFile(), table); }

    // Declared before the service, so the fake time is in force from its construction to its end.
    ScopedFakeClock m_clock{kPushesNow};
    SyncBusinessDataService m_push{DbDataProvider::instance()};
};

// What differs between the handlers that send one row per request. The seed function stores one
// waiting row under the key it is given.
struct SingleRowCase {
    const char *name;
    QString table;
    Handler handler;
    QString upload;
    QString keyColumn;
    std::function<void(DocumentPushesTest &, const QString &)> seed;
};

// One pass for the handlers that share the same contract: each waiting row goes up once, is marked
// as pushed, and a second run has nothing to do.
TEST_F(DocumentPushesTest, EachSingleRowUploadSendsItsWaitingRowsAndMarksThemPushed)
{
    const std::vector<SingleRowCase> cases{
        {"cash float", "gy_cashfloat", &SyncBusinessDataService::_syncCashFloat, "cashfloat",
         "requestID",
         [](DocumentPushesTest &t, const QString &id) {
             t.put<CashFloatReq>(
                 Json{{"requestID", id}, {"deptCode", "D001"}, {"cashIn", 50}, {"syncStatus", 1}});
         }},
        {"cash declaration", "gy_cashdeclaration", &SyncBusinessDataService::_syncCashDeclaration,
         "cashdeclaration", "requestID",
         [](DocumentPushesTest &t, const QString &id) {
             t.put<CashDeclarationReq>(Json{
                 {"requestID", id}, {"deptCode", "D001"}, {"totalAmount", 80}, {"syncStatus", 1}});
         }},
        {"login log", "gy_loginlog", &SyncBusinessDataService::_syncLoginLogToCloud,
         "data/login-log", "clientCusID",
         [](DocumentPushesTest &t, const QString &id) {
             t.put<LoginLogBrief>(Json{{"clientCusID", id},
                                       {"userCode", "cashier1"},
                                       {"loginState", 2},
                                       {"syncStatus", 1}});
         }},
        {"print log", "gy_printlog", &SyncBusinessDataService::_syncPrintLogToCloud,
         "data/print-log", "clientAttID",
         [](DocumentPushesTest &t, const QString &id) {
             t.put<PrintLogBrief>(Json{{"clientAttID", id},
                                       {"deptCode", "D001"},
                                       {"referMainCode", "SO-1"},
                                       {"printTimes", 1},
                                       {"syncStatus", 1}});
         }},
        {"activity", "eft_channel_payment_activity", &SyncBusinessDataService::_syncChannelPayInfo,
         "payment/add-activity", "buzTrxID",
         [](DocumentPushesTest &t, const QString &id) {
             t.put<ChannelPaymentActivity>(Json{
                 {"buzTrxID", id}, {"deptCode", "D001"}, {"orderNo", "SO-1"}, {"syncStatus", 1}});
         }},
        {"takings", "ar_takingsbill", &SyncBusinessDataService::_syncFinaliseTakingsToCloud,
         "artakings/finalise-takings", "clientID",
         [](DocumentPushesTest &t, const QString &id) {
             t.put<FinaliseTakingBillBrief>(
                 Json{{"clientID", id}, {"machineID", "M1"}, {"syncStatus", 1}});
         }},
        {"attendance", "gy_attendance", &SyncBusinessDataService::_syncAttendanceToCloud,
         "data/attendance", "clientAttID",
         [](DocumentPushesTest &t, const QString &id) {
             t.put<AttendanceBrief>(Json{
                 {"clientAttID", id}, {"deptCode", "D001"}, {"userCode", "u1"}, {"syncStatus", 1}});
         }},
    };
    for (const SingleRowCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The same two keys serve every case, because each case has its own table and its own
        // resource in the simulator.
        c.seed(*this, QStringLiteral("K1"));
        c.seed(*this, QStringLiteral("K2"));
        const ApiResponse<int> answer = push(c.handler, c.table);
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        // The answer counts the rows sent, here K1 and K2.
        EXPECT_EQ(answer.data, 2);
        EXPECT_EQ(status(c.table, c.keyColumn, "K1"), Json(2));
        EXPECT_EQ(status(c.table, c.keyColumn, "K2"), Json(2));
        const Json taken = receipts(c.upload);
        ASSERT_EQ(taken.size(), 2u);
        EXPECT_EQ(taken[0].at("receipts"), Json(1));
        const Json recorded = versionRow(c.table);
        // value() with a default also copes with a version row that lacks the column; the check
        // then fails instead of throwing.
        EXPECT_FALSE(recorded.value("lastPushAt", Json()).is_null());
        EXPECT_EQ(recorded.value("reason", Json("")), Json(""));
        // Nothing left to send: no request, "1000" with 0.
        const ApiResponse<int> again = push(c.handler, c.table);
        EXPECT_EQ(again.code, "1000");
        EXPECT_EQ(again.data, 0);
        // Still one receipt for the first key after the second run: the marked rows were not sent
        // again.
        EXPECT_EQ(receipts(c.upload).at(0).at("receipts"), Json(1));
    }
}

TEST_F(DocumentPushesTest, ARefusedRowStaysWaitingWhileTheOthersGoUp)
{
    // F2 stands between two good rows, so F3 going up proves that a refusal does not end the run.
    for (const char *id : {"F1", "F2", "F3"})
        put<CashFloatReq>(Json{{"requestID", id}, {"cashIn", 5}, {"syncStatus", 1}});
    // The rule matches on the requestID in the body, so only the upload of F2 is refused.
    fault(Json{{"path", "cashfloat"},
               {"bodyField", "requestID"},
               {"bodyValue", "F2"},
               {"effect", "refusal"},
               {"message", "not now"}});
    const ApiResponse<int> answer = push(&SyncBusinessDataService::_syncCashFloat, "gy_cashfloat");
    // One refused row does not turn the answer into a failure; it only lowers the count to 2 of 3.
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 2);
    EXPECT_EQ(status("gy_cashfloat", "requestID", "F1"), Json(2));
    // Left at 1, the row is picked up again by the next push.
    EXPECT_EQ(status("gy_cashfloat", "requestID", "F2"), Json(1));
    EXPECT_EQ(status("gy_cashfloat", "requestID", "F3"), Json(2));
}

TEST_F(DocumentPushesTest, ARowChangedWhileItsUploadIsOnTheWayStaysWaitingAndGoesUpAgain)
{
    put<CashFloatReq>(Json{{"requestID", "F1"}, {"cashIn", 5}, {"syncStatus", 1}});
    // The simulator takes the upload but keeps its answer back, which opens a gap in which the
    // local row can change.
    fault(Json{{"path", "cashfloat"}, {"effect", "hold"}, {"commit", true}});
    // Started but not awaited: the handler has to be waiting for its answer while the test edits
    // the row. The task is moved into awaitTask() further down.
    auto task = m_push._syncCashFloat(version("gy_cashfloat"));
    ASSERT_EQ(waitHeld().size(), 1u);
    Json changed = Json::object();
    changed["cashIn"] = 7;
    // Only the amount changes, from 5 to 7; the test does not touch the status, so staying at 1 is
    // the handler's doing.
    awaitTask(DbDataProvider::instance().updateValues<CashFloatReq>(changed, "requestID = ?",
                                                                    {Json("F1")}));
    sim().admin("POST", QStringLiteral("held/release"), Json::object());
    const ApiResponse<int> answer = awaitTask(std::move(task));
    // The upload counts as sent, yet the row must not be marked: the cloud has 5 and the row now
    // says 7. Marked as pushed, the new amount would never go up.
    EXPECT_EQ(answer.data, 1);
    EXPECT_EQ(status("gy_cashfloat", "requestID", "F1"), Json(1));

    ASSERT_EQ(push(&SyncBusinessDataService::_syncCashFloat, "gy_cashfloat").data, 1);
    EXPECT_EQ(status("gy_cashfloat", "requestID", "F1"), Json(2));
    const Json taken = receipts("cashfloat");
    ASSERT_EQ(taken.size(), 1u);
    // The same key arrived twice, and the document the cloud ends up with is the later one with 7.
    EXPECT_EQ(taken[0].at("receipts"), Json(2));
    EXPECT_EQ(taken[0].at("document").at("cashIn"), Json(7));
}

TEST_F(DocumentPushesTest, AWaitingSaleGoesUpAsAnOrderEnvelopeOnce)
{
    // O1 is the only order that may go: O2 has no lines, O3 belongs to another department and O4
    // is already pushed.
    putOrder(order("O1", "D001"), 1);
    putOrder(order("O2", "D001", false), 1);
    putOrder(order("O3", "D002"), 1);
    putOrder(order("O4", "D001"), 2);
    const ApiResponse<int> answer = push(&SyncBusinessDataService::_syncSalesOrders, "xs_order");
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    EXPECT_EQ(answer.data, 1);
    EXPECT_EQ(status("xs_order", "clientOrderMainID", "O1"), Json(2));
    // Without lines: "ignore", left waiting; another department's order is not this terminal's.
    EXPECT_EQ(status("xs_order", "clientOrderMainID", "O2"), Json(1));
    EXPECT_EQ(status("xs_order", "clientOrderMainID", "O3"), Json(1));
    const Json taken = receipts("datasync/local-datas");
    ASSERT_EQ(taken.size(), 1u);
    // The key joins the number for the kind of document with the order's own id.
    EXPECT_EQ(taken[0].at("key"), Json("1|O1"));
    Json stored = taken[0].at("document");
    // The time stamp is taken out on both sides, as the two conversions each make their own.
    stored.erase("updateTimestamp");
    Json expected = SalesOrderToSalesOrderReqConverter()
                        .convert(SalesOrderMainDTO::fromJson(order("O1", "D001")))
                        .toJson();
    expected.erase("updateTimestamp");
    // The received document is read and written once more as a SalesOrderReq, so that both texts
    // have the same fields in the same order before they are compared.
    EXPECT_EQ(SalesOrderReq::fromJson(stored).toJson().dump(), expected.dump());
}

// Saved without holdOrderFlag (an ordinary order), paid, then pushed: the
// order, its invoice and its payment each reach the cloud once.
TEST_F(DocumentPushesTest, ASavedAndPaidSaleGoesUpWithItsBillAndPaymentOnce)
{
    // This test saves through the real data services instead of inserting rows, so these and the
    // sequence service have to be registered before the order is committed.
    registerTableDataServices(dataServiceManager());
    ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
    options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
    Json sale = order("O1", "D001");
    // Takes out what the builder filled in, so that the save has to cope without the hold flag and
    // without an order code.
    sale.erase("holdOrderFlag");
    sale.erase("orderCode");
    sale["billCode"] = "1220";
    SalesOrderDataService orders;
    const auto saved = awaitTask(orders.commitSalesOrder(SalesOrderMainDTO::fromJson(sale)));
    ASSERT_TRUE(saved.hasSuccessData()) << saved.message.toStdString();
    const Json payment{
        {"paymentReq",
         {{"requestID", "P1"},
          {"deptCode", "D001"},
          {"machineID", "T1"},
          {"billDate", "2026-12-21T10:00:00.000"},
          {"paymentItems",
           Json::array({Json{{"ssCode", "CASH"}, {"payAmount", 12.5}, {"paymentFlag", 3}}})}}}};
    // Paying is what adds the invoice and the payment; together with the order that makes three
    // documents to push.
    const auto paid = awaitTask(orders.updatePayment("O1", SalesPaymentBillReq::fromJson(payment)));
    ASSERT_TRUE(paid.isSuccess()) << paid.message.toStdString();

    // The second round finds nothing waiting. If a handler failed to mark its row, a receipts
    // number below would be 2.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(push(&SyncBusinessDataService::_syncSalesOrders, "xs_order").isSuccess());
        EXPECT_TRUE(push(&SyncBusinessDataService::_syncInvoices, "ar_needbill").isSuccess());
        EXPECT_TRUE(
            push(&SyncBusinessDataService::_syncSalesPayments, "xs_payment_activity").isSuccess());
    }
    QStringList keys;
    for (const Json &taken : receipts("datasync/local-datas")) {
        keys.append(PosJson::toQString(taken.at("key")));
        EXPECT_EQ(taken.at("receipts"), Json(1)) << taken.at("key");
    }
    // Sorted, because this test is about which documents arrive and how often, not about their
    // order.
    keys.sort();
    // The invoice made by paying goes up under the payment's requestID, hence P1 behind both the 4
    // and the 5.
    EXPECT_EQ(keys, QStringList({"1|O1", "4|P1", "5|P1"}));
    EXPECT_EQ(status("xs_order", "clientOrderMainID", "O1"), Json(2));
}

TEST_F(DocumentPushesTest, AHeldBackCreditNoteGoesUpOnceWithItsHeldRefundWhenReleased)
{
    registerTableDataServices(dataServiceManager());
    // The credit note below has a line for this material, so it is stored first.
    put<MaterialInfoBrief>(Json{{"materialCode", "P1"}, {"materialName", "Tea"}});
    // Made in the cloud first, so its copy here is held back.
    const Json request{
        {"needReq",
         {{"deptCode", "D001"},
          {"needType", 3},
          {"needBillCode", "RINV-C1"},
          {"billDate", "2026-12-21T00:00:00.000"},
          {"referMainCode", "INV-ELSEWHERE"},
          {"items",
           Json::array({Json{{"materialCode", "P1"}, {"quantity", -1}, {"fAmount", -12.5}}})}}},
        {"paymentReq", {{"requestID", "CN1"}, {"deptCode", "D001"}, {"buzType", 1}}},
        {"doNotSync", true}};
    // The service stores the note and its payment request itself; doNotSync in the request is what
    // makes the stored bill held back.
    ArNeedBillService bills;
    const auto added = awaitTask(bills.addAndPayArNeed(ArNeedAddPayReq::fromJson(request)));
    ASSERT_TRUE(added.hasSuccessData()) << added.message.toStdString();
    const Json refund{{"paymentReq",
                       {{"requestID", "F1"},
                        {"deptCode", "D001"},
                        {"needBillCode", "RINV-C1"},
                        {"buzType", 5},
                        {"paymentItems", Json::array()}}}};
    // The refund is a second held document that names the note by its bill code and has no order
    // id.
    SalesPaymentLocal held = SalesPaymentLocal::fromRequest(QStringLiteral("D001"), QString(), 3,
                                                            SalesPaymentBillReq::fromJson(refund));
    // Ten minutes ahead of a clock that never moves in this test, so the refund cannot fall due by
    // time; only the release of the note can free it.
    held.pendingSyncTime = TimeText::utcText(kPushesNow.addSecs(600));
    ASSERT_EQ(awaitTask(DbDataProvider::instance().add(held)), 1);

    const auto pushBoth = [this] {
        EXPECT_TRUE(push(&SyncBusinessDataService::_syncInvoices, "ar_needbill").isSuccess());
        EXPECT_TRUE(
            push(&SyncBusinessDataService::_syncSalesPayments, "xs_payment_activity").isSuccess());
    };
    pushBoth();
    // While both are held back, a push of either table sends nothing.
    EXPECT_TRUE(receipts("datasync/local-datas").empty());

    // One call with department and bill code frees the credit note and also the refund that refers
    // to it.
    ASSERT_TRUE(awaitTask(bills.changeCreditNoteReadyToSync("D001", "RINV-C1")).isSuccess());
    pushBoth();
    // The repeated push checks that the released documents go up once only.
    pushBoth();
    QStringList keys;
    for (const Json &taken : receipts("datasync/local-datas")) {
        keys.append(PosJson::toQString(taken.at("key")));
        EXPECT_EQ(taken.at("receipts"), Json(1)) << taken.at("key");
    }
    keys.sort();
    // The note was stored under the requestID of its payment request, so its key ends in CN1 and
    // not in its bill code.
    EXPECT_EQ(keys, QStringList({"4|CN1", "5|F1"}));
    EXPECT_EQ(status("ar_needbill", "clientNeedBillID", "CN1"), Json(2));
    EXPECT_EQ(status("xs_payment_activity", "requestID", "F1"), Json(2));
}

TEST_F(DocumentPushesTest, AnOrderOfANewCustomerWaitsForTheCustomersCode)
{
    // The customer exists only on this terminal: it has a local id but no code from the cloud yet.
    put<CustomerBrief>(Json{{"clientCusID", "C1"}, {"cusName", "Ann"}, {"syncStatus", 1}});
    Json sale = order("O1", "D001");
    sale["clientCusID"] = "C1";
    putOrder(sale, 1);
    // The order is passed over without being marked. Sent now, it would reach the cloud without a
    // customer code.
    EXPECT_EQ(push(&SyncBusinessDataService::_syncSalesOrders, "xs_order").data, 0);
    EXPECT_EQ(status("xs_order", "clientOrderMainID", "O1"), Json(1));

    ASSERT_EQ(push(&SyncBusinessDataService::_syncCustomerToCloud, "gy_customer").data, 1);
    const Json customer =
        query(QStringLiteral("SELECT cusCode, syncStatus FROM gy_customer")).at(0);
    const QString code = PosJson::toQString(customer.at("cusCode"));
    // The code comes back with the answer to the customer's upload and is stored in the local row.
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(customer.at("syncStatus"), Json(2));

    EXPECT_EQ(push(&SyncBusinessDataService::_syncSalesOrders, "xs_order").data, 1);
    const Json row =
        query(QStringLiteral("SELECT cusCode, jsonContent, syncStatus FROM xs_order")).at(0);
    EXPECT_EQ(row.at("syncStatus"), Json(2));
    // The code has to reach the column and the stored document alike; otherwise the two copies in
    // the same row would disagree.
    EXPECT_EQ(PosJson::toQString(row.at("cusCode")), code);
    const Json content = PosJson::parse(PosJson::toQString(row.at("jsonContent")).toUtf8());
    EXPECT_EQ(PosJson::toQString(content.at("cusCode")), code);
    // The order was saved without a customer name, so the name too is filled in from the
    // customer's row.
    EXPECT_EQ(content.at("cusName"), Json("Ann"));
    const Json sent = receipts("datasync/local-datas").at(0).at("document");
    EXPECT_EQ(PosJson::toQString(sent.at("cusCode")), code);
    EXPECT_EQ(sent.at("cusName"), Json("Ann"));
}

TEST_F(DocumentPushesTest, AFailedReadOfTheWaitingOrdersAnswersAFailureWithItsReason)
{
    // Without its table the query for waiting orders fails before anything can be sent.
    awaitTask(DbDataProvider::instance().executeSql(QStringLiteral("DROP TABLE xs_order")));
    const ApiResponse<int> answer = push(&SyncBusinessDataService::_syncSalesOrders, "xs_order");
    EXPECT_EQ(answer.code, "1001");
    EXPECT_FALSE(answer.message.isEmpty());
    // The same text goes to the caller and into the version row, so the cause can still be read
    // there later.
    EXPECT_TRUE(PosJson::toQString(versionRow("xs_order").at("reason")).contains(answer.message));
}

// Of two bills that differ only in id and status, the one with status 1 goes up and the one with 3
// is neither sent nor changed.
TEST_F(DocumentPushesTest, WaitingBillsGoUpAndHeldOnesStay)
{
    putBill("B1", 1);
    putBill("B2", 3);
    const ApiResponse<int> answer = push(&SyncBusinessDataService::_syncInvoices, "ar_needbill");
    EXPECT_EQ(answer.data, 1) << answer.message.toStdString();
    EXPECT_EQ(status("ar_needbill", "clientNeedBillID", "B1"), Json(2));
    EXPECT_EQ(status("ar_needbill", "clientNeedBillID", "B2"), Json(3));
    const Json taken = receipts("datasync/local-datas");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].at("key"), Json("4|B1"));
}

TEST_F(DocumentPushesTest, HeldPaymentsGoUpOnceDueAndOtherDepartmentsNever)
{
    // Both held payments fall due at 09:00:10, written in two ways, and must be treated alike.
    const QString dueIn10s = TimeText::utcText(kPushesNow.addSecs(10));
    putPayment("P1", "D001", 1);
    putPayment("P2", "D001", 3, dueIn10s);
    // The same instant written with an offset and without milliseconds.
    putPayment("P3", "D001", 3,
               kPushesNow.addSecs(10).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                   QStringLiteral("+00:00"));
    putPayment("P4", "D002", 1);
    // Only P1: the held ones are ten seconds early, and P4 belongs to D002 while the terminal is
    // D001.
    EXPECT_EQ(push(&SyncBusinessDataService::_syncSalesPayments, "xs_payment_activity").data, 1);
    EXPECT_EQ(status("xs_payment_activity", "requestID", "P1"), Json(2));
    EXPECT_EQ(status("xs_payment_activity", "requestID", "P2"), Json(3));

    // 11 seconds in milliseconds: the clock now reads 09:00:11, one second past the due time.
    m_clock.clock().advance(11000);
    EXPECT_EQ(push(&SyncBusinessDataService::_syncSalesPayments, "xs_payment_activity").data, 2);
    EXPECT_EQ(status("xs_payment_activity", "requestID", "P2"), Json(2));
    EXPECT_EQ(status("xs_payment_activity", "requestID", "P3"), Json(2));
    // P4 waits with status 1 through both runs, which shows that the department decides and not
    // the time.
    EXPECT_EQ(status("xs_payment_activity", "requestID", "P4"), Json(1));
    // P1 from the first run, P2 and P3 from the second.
    EXPECT_EQ(receipts("datasync/local-datas").size(), 3u);
}

TEST_F(DocumentPushesTest, AnUnreadablePaymentIsSkippedWithItsReasonAndTheOthersGoUp)
{
    putPayment("P1", "D001", 1);
    putPayment("P2", "D001", 1);
    // Takes the stored document away from P1 but leaves the row waiting, so the handler finds a
    // payment it cannot read ahead of a good one.
    Json broken = Json::object();
    broken["jsonContent"] = nullptr;
    awaitTask(DbDataProvider::instance().updateValues<SalesPaymentLocal>(broken, "requestID = ?",
                                                                         {Json("P1")}));
    const ApiResponse<int> answer =
        push(&SyncBusinessDataService::_syncSalesPayments, "xs_payment_activity");
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 1);
    // The unreadable row is not marked, so it stays visible as unsent.
    EXPECT_EQ(status("xs_payment_activity", "requestID", "P1"), Json(1));
    EXPECT_EQ(status("xs_payment_activity", "requestID", "P2"), Json(2));
    // The answer is a success, so the version row is where the skipped payment is named.
    EXPECT_TRUE(PosJson::toQString(versionRow("xs_payment_activity").at("reason")).contains("P1"));
}

TEST_F(DocumentPushesTest, ATransactionIsSentAndStoredWithBaseTipAndSurcharge)
{
    // The row is stored without a total; the handler has to work it out from the three parts.
    put<ChannelPaymentTransaction>(Json{{"requestID", "T1"},
                                        {"baseAmount", 20},
                                        {"tipAmount", 2},
                                        {"surcharge", 0.5},
                                        {"syncStatus", 1}});
    EXPECT_EQ(
        push(&SyncBusinessDataService::_syncChannelPayTransInfo, "eft_channel_payment_transaction")
            .data,
        1);
    const Json row =
        query(QStringLiteral(
                  "SELECT transactionAmount, syncStatus FROM eft_channel_payment_transaction"))
            .at(0);
    // 20 + 2 + 0.5 = 22.5. The sum is written back to the local row as well as sent, so both sides
    // hold the same total.
    EXPECT_EQ(row.at("transactionAmount"), Json(22.5));
    EXPECT_EQ(row.at("syncStatus"), Json(2));
    EXPECT_EQ(receipts("payment/add-transaction").at(0).at("document").at("transactionAmount"),
              Json(22.5));
}

TEST_F(DocumentPushesTest, TakingsSendTheirLinesAsItemsAndNoDetailText)
{
    // As the takings service stores them: the lines as text.
    for (const auto &[id, detail] :
         {std::pair{"TK1", R"([{"ssCode":"S01","countedAmount":10},{"ssCode":"S02"}])"},
          std::pair{"TK2", ""}})
        awaitTask(DbDataProvider::instance().executeSql(
            QStringLiteral("INSERT INTO ar_takingsbill (clientID, jsonDetail, syncStatus) "
                           "VALUES (?, ?, 1)"),
            {Json(id), Json(detail)}));
    EXPECT_EQ(push(&SyncBusinessDataService::_syncFinaliseTakingsToCloud, "ar_takingsbill").data,
              2);
    for (const Json &taken : receipts("artakings/finalise-takings")) {
        const Json sent = taken.at("document");
        // The cloud gets the lines as a real array, so the text copy is blanked in the upload.
        EXPECT_TRUE(sent.at("jsonDetail").is_null());
        // For TK1 the text becomes two items. For TK2 the field is left out altogether instead of
        // being sent as an empty array.
        if (taken.at("key") == Json("TK1"))
            EXPECT_EQ(sent.at("items").size(), 2u);
        else
            EXPECT_FALSE(sent.contains("items"));
    }
    EXPECT_EQ(status("ar_takingsbill", "clientID", "TK1"), Json(2));
}

TEST_F(DocumentPushesTest, ACustomerGoesUpWithItsDefaultsAndKeepsItsOwnValues)
{
    // The terminal is moved to D002, so the department in the upload can only come from the
    // current options.
    options().deptCode = QStringLiteral("D002");
    put<CustomerBrief>(Json{{"clientCusID", "C1"},
                            {"customerType", ""},
                            {"memberCode", "M1"},
                            {"cusName", "   "},
                            {"syncStatus", 1}});
    EXPECT_EQ(push(&SyncBusinessDataService::_syncCustomerToCloud, "gy_customer").data, 1);
    const Json sent = receipts("data/endpoint").at(0).at("document");
    // The defaults apply to the upload only: type "03" where the row has none, and the member code
    // M1 in place of a name made of blanks.
    EXPECT_EQ(sent.at("customerType"), Json("03"));
    EXPECT_EQ(sent.at("cusName"), Json("M1"));
    EXPECT_EQ(sent.at("deptCode"), Json("D002"));
    const Json row =
        query(QStringLiteral("SELECT customerType, cusName, cusCode, syncStatus FROM gy_customer"))
            .at(0);
    // The local row keeps its own type and name. Only the cloud's code and the new status are
    // written back, so the defaults do not overwrite what was entered.
    EXPECT_EQ(row.at("customerType"), Json(""));
    EXPECT_EQ(row.at("cusName"), Json("   "));
    EXPECT_EQ(row.at("cusCode"), sent.at("cusCode"));
    EXPECT_EQ(row.at("syncStatus"), Json(2));
}

TEST_F(DocumentPushesTest, AttendanceGoesUpWithTheCurrentDepartmentAndTakesTheCloudsPid)
{
    put<AttendanceBrief>(
        Json{{"clientAttID", "A1"}, {"deptCode", "D002"}, {"userCode", "u1"}, {"syncStatus", 1}});
    EXPECT_EQ(push(&SyncBusinessDataService::_syncAttendanceToCloud, "gy_attendance").data, 1);
    const Json sent = receipts("data/attendance").at(0).at("document");
    // The upload carries the terminal's current department instead of the D002 stored in the row.
    EXPECT_EQ(sent.at("deptCode"), Json("D001"));
    const Json row =
        query(QStringLiteral("SELECT deptCode, pid, syncStatus FROM gy_attendance")).at(0);
    // The replacement is made for the upload alone; the stored department must survive the
    // write-back of pid and status.
    EXPECT_EQ(row.at("deptCode"), Json("D002"));
    // The pid is compared with the one in the cloud's document, as the seeded row had none.
    EXPECT_EQ(row.at("pid"), sent.at("pid"));
    EXPECT_EQ(row.at("syncStatus"), Json(2));
}

TEST_F(DocumentPushesTest, AClosingDeclarationHeldBackStaysLocal)
{
    put<CashDeclarationReq>(Json{{"requestID", "CD1"}, {"syncStatus", 3}});
    // Status 3 is not picked up, so the handler succeeds with 0 and the row keeps its state.
    EXPECT_EQ(push(&SyncBusinessDataService::_syncCashDeclaration, "gy_cashdeclaration").data, 0);
    EXPECT_EQ(status("gy_cashdeclaration", "requestID", "CD1"), Json(3));
    EXPECT_TRUE(receipts("cashdeclaration").empty());
}

// The handler for printer devices answers success without uploading, and the waiting row is left
// at 1.
TEST_F(DocumentPushesTest, WaitingPrinterDevicesCauseNoRequest)
{
    put<PrinterDeviceBrief>(Json{{"deviceId", "PD1"}, {"name", "Kitchen"}, {"syncStatus", 1}});
    const ApiResponse<int> answer =
        push(&SyncBusinessDataService::_syncPrinterDeviceToCloud, "gy_printer_device");
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 0);
    EXPECT_EQ(status("gy_printer_device", "deviceId", "PD1"), Json(1));
    // Goes through the simulator's request log, since a stray call might use any resource and
    // looking at a single one would miss it.
    for (const Json &request : sim().admin("GET", QStringLiteral("requests")))
        EXPECT_FALSE(PosJson::toQString(request.at("path")).startsWith("/api/"))
            << request.at("path").dump();
}

TEST_F(DocumentPushesTest, ThePushListVisitsTheTablesInItsOrder)
{
    QStringList tables;
    for (const SyncDataDefine &define : m_push.listSyncDataDefines())
        tables.append(define.tableName);
    // The order is part of the contract: customers come before orders, because an order of a new
    // customer can go up only once the customer has its code. A table added to the list has to be
    // added here too.
    EXPECT_EQ(tables,
              (QStringList{"gy_billbumber", "gy_printlog", "gy_customer", "gy_loginlog", "xs_order",
                           "ar_needbill", "xs_payment_activity", "eft_channel_payment_activity",
                           "eft_channel_payment_transaction", "gy_cashfloat", "gy_cashdeclaration",
                           "gy_attendance", "gy_printer_device", "ar_takingsbill"}));
}

// Like the cases for single-row uploads, but with the value that replaces the stored document and
// makes it unreadable.
struct UnreadableCase {
    const char *name;
    QString table;
    Handler handler;
    QString keyColumn;
    std::function<void(DocumentPushesTest &, const QString &)> seed;
    Json broken;
};

TEST_F(DocumentPushesTest, AnUnreadableWaitingDocumentIsSkippedAndLoggedWhileTheOthersGoUp)
{
    // Three ways for a document to be unreadable: text that is not JSON, an array cut off in the
    // middle, and a null.
    const std::vector<UnreadableCase> cases{
        {"order", "xs_order", &SyncBusinessDataService::_syncSalesOrders, "clientOrderMainID",
         [](DocumentPushesTest &t, const QString &id) { t.putOrder(order(id, "D001"), 1); },
         Json("{not json")},
        {"bill", "ar_needbill", &SyncBusinessDataService::_syncInvoices, "clientNeedBillID",
         [](DocumentPushesTest &t, const QString &id) { t.putBill(id, 1); }, Json("[1,")},
        {"payment", "xs_payment_activity", &SyncBusinessDataService::_syncSalesPayments,
         "requestID", [](DocumentPushesTest &t, const QString &id) { t.putPayment(id, "D001", 1); },
         Json()},
    };
    for (const UnreadableCase &c : cases) {
        SCOPED_TRACE(c.name);
        // U1 is stored first and then spoiled, so U2 going up shows that the run continues past
        // it.
        c.seed(*this, QStringLiteral("U1"));
        c.seed(*this, QStringLiteral("U2"));
        // Written with plain SQL, because the typed helpers would only store a document that can
        // be read. The value is bound, so Json() becomes a database null.
        awaitTask(DbDataProvider::instance().executeSql(
            QStringLiteral("UPDATE %1 SET jsonContent = ? WHERE %2 = 'U1'")
                .arg(c.table, c.keyColumn),
            {c.broken}));
        // Starts after the seeding, so only messages of this round's push are searched, and ends
        // with the round.
        const LogCapture log;
        const ApiResponse<int> answer = push(c.handler, c.table);
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        // Only U2 counts. The spoiled row keeps status 1, is named in the error log and appears in
        // the reason.
        EXPECT_EQ(answer.data, 1);
        EXPECT_EQ(status(c.table, c.keyColumn, "U1"), Json(1));
        EXPECT_EQ(status(c.table, c.keyColumn, "U2"), Json(2));
        EXPECT_FALSE(log.texts(LogLevel::error).filter(QStringLiteral("U1")).isEmpty())
            << log.text();
        EXPECT_TRUE(PosJson::toQString(versionRow(c.table).at("reason")).contains("U1"));
    }
}

TEST_F(DocumentPushesTest, AFailedReadOfTheWaitingRowsAnswersAFailureInEveryHandler)
{
    // Goes through the push list itself, so the link from each entry to its handler is exercised
    // along with the handler.
    for (const SyncDataDefine &define : m_push.listSyncDataDefines()) {
        // The bill number entry is passed over; the rule below is checked for the other tables.
        if (define.tableName == QStringLiteral("gy_billbumber"))
            continue;
        SCOPED_TRACE(define.tableName.toStdString());
        // Dropping the table makes the read of its waiting rows fail. The version rows live in a
        // table of their own, so the reason can still be stored.
        awaitTask(DbDataProvider::instance().executeSql(
            QStringLiteral("DROP TABLE %1").arg(define.tableName)));
        const ApiResponse<int> answer = awaitTask(define.syncAction(version(define.tableName)));
        EXPECT_EQ(answer.code, "1001");
        // The caller must get a text as well as the code, and the same text has to be found in the
        // version row.
        EXPECT_FALSE(answer.message.isEmpty());
        EXPECT_TRUE(PosJson::toQString(versionRow(define.tableName).value("reason", Json("")))
                        .contains(answer.message));
    }
}

} // namespace
