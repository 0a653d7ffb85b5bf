/*
 * Runs two terminals of one department against one simulator and checks what a pull may and may
 * not overwrite. Terminal B is seeded in this process, then pushes everything from a separate
 * driver process; terminal A stays in this process and pulls afterwards. Some documents exist on
 * both sides under the same id with a different remark, so the remark tells whose version
 * survived. The provider, the service locator and the folder root are shared by the whole process,
 * which is why only one terminal can be open here at a time and B has to be seeded before A is
 * opened.
 */
#include "local_documents.h"

#include "common/id_generator.h"
#include "common/service_locator.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/pull_data_executor.h"
#include "data/basic/customer_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/business_table_defines.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/sales_order_local.h"
#include "dataservices/data_service_manager.h"
#include "provider/db_data_provider.h"
#include "startup/infrastructure_startup.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/fake_clock.h"
#include "support/sqlite_cli.h"
#include "utils/time/time_text.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Terminal A's clock; the simulator's stands still at the same moment, so
// every stored document carries it as its update time.
const QDateTime kTerminalsNow(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC);
// Before the 60 kept days (the cut-off is 22 October).
const char *const kOldBillDate = "2026-10-01T00:00:00.000";

// Terminal B pushes from its own process, database and folder; terminal A
// is this process with a database of its own. Both talk to one simulator
// and share the department D001.
class TwoTerminalsTest : public CloudSimFixture {
protected:
    // The simulator gets the department and the fixed clock first, then B is opened and seeded,
    // and A is opened last. The order of the two terminals is essential: the provider and m_sync
    // belong to whichever was opened last, and the test body expects that to be A.
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}}));
        sim().admin("POST", QStringLiteral("clock"),
                    Json{{"set", TimeText::utcText(kTerminalsNow)}});
        useDepartment(QStringLiteral("D001"));
        m_options->providerType = ProviderTypes::local;
        m_options->deviceSettings.machineSimpleFlag = QStringLiteral("M1");
        // Installed before any document is made. The generator is a member of the fixture, so
        // TearDown has to take the pointer back before the member is destroyed.
        IdGenerator::setInstance(&m_ids);

        openTerminal(path(QStringLiteral("b")));
        seedTerminalB();
        DbDataProvider::resetForTests();
        openTerminal(root());
    }

    void TearDown() override
    {
        // m_driver is null when the test ended before the push. A driver still running after a
        // failed assertion is killed and waited for, so that it no longer holds B's files when the
        // base fixture tears down.
        if (m_driver && m_driver->state() != QProcess::NotRunning) {
            m_driver->kill();
            m_driver->waitForFinished(-1);
        }
        m_sync.reset();
        DbDataProvider::resetForTests();
        IdGenerator::setInstance(nullptr);
        CloudSimFixture::TearDown();
    }

    // Sets up the database of the terminal whose folders live under `folder`.
    void openTerminal(const QString &folder)
    {
        // The previous terminal's database is dropped first, then the folder root and LOCALAPPDATA
        // are switched, and only then are the services registered anew and the database
        // initialised. Initialising before the switch would work on the other terminal's folder.
        DbDataProvider::resetForTests();
        AppFolders::setRootForTests(folder);
        // Changes the environment of this whole process, and child processes started later inherit
        // it.
        qputenv("LOCALAPPDATA", localAppDataOf(folder).toUtf8());
        ServiceLocator::put<DataServiceManager>(std::make_shared<DataServiceManager>());
        InfrastructureStartup::registerServices({});
        awaitTask(InfrastructureStartup::initDatabase(false, businessExtraTableDefines()));
        ASSERT_TRUE(DbDataProvider::instance().isOpen());
        // Replaces the service of the terminal opened before, so m_sync always belongs to the
        // current one.
        m_sync = ServiceLocator::get<DataBaseSyncXService>();
    }

    static QString localAppDataOf(const QString &folder)
    {
        return QDir(folder).filePath(QStringLiteral("localappdata"));
    }
    // Derives the path from the folder alone, so either database can be read through SQLite at any
    // time, whichever terminal is open.
    static QString dbFileOf(const QString &folder)
    {
        return AppFolders::join(localAppDataOf(folder),
                                QStringLiteral("tesvar/Database/tesvar.db"));
    }
    QString dbA() const { return dbFileOf(root()); }
    QString dbB() const { return dbFileOf(path(QStringLiteral("b"))); }

    // Builds the document without a sync status; the callers pass that separately to putOrder. The
    // default bill date is the day of the test clock and so lies within the kept days.
    static Json order(const QString &id, const QString &code, const QString &remark,
                      const char *billDate = "2026-12-21T00:00:00.000")
    {
        return Json{
            {"clientOrderMainID", id},
            {"orderCode", code},
            {"deptCode", "D001"},
            {"billDate", billDate},
            {"holdOrderFlag", 0},
            {"totalFAmount", 12.5},
            {"remark", remark},
            {"items", Json::array({Json{
                          {"materialCode", "P1"}, {"materialName", "Tea"}, {"quantity", 1}}})}};
    }

    // The counterpart of order() for bills, with the status again left to the caller. No payment
    // method is given, so one that shows up later came from the cloud.
    static Json bill(const QString &id, const QString &code, const QString &remark,
                     const char *billDate = "2026-12-21T00:00:00.000")
    {
        return Json{{"clientNeedBillID", id},
                    {"needBillCode", code},
                    {"deptCode", "D001"},
                    {"billDate", billDate},
                    {"localBillTime", "2026-12-20T15:00:00.000"},
                    {"needType", 1},
                    {"billAmount", 10},
                    {"remark", remark},
                    {"items", Json::array({Json{{"materialCode", "P1"}, {"quantity", 2}}})}};
    }

    // Everything B made waits for upload: a customer made on its till
    // without a code and an order of that customer, orders and bills of
    // which A holds copies it changed, and one of each billed before the
    // kept days.
    void seedTerminalB()
    {
        // Status 1 marks the row as waiting, and the customer has no cusCode, so the code seen
        // later on A must have come through the cloud.
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(
                      CustomerBrief::fromJson(Json{{"clientCusID", "b-cus"},
                                                   {"customerType", "01"},
                                                   {"cusName", "Walk-in B"},
                                                   {"syncStatus", 1}}))),
                  1);
        Json ofCustomer =
            order(QStringLiteral("b-o1"), QStringLiteral("SO-B1"), QStringLiteral("B"));
        // The order refers to the customer by the client id alone, since no code exists yet on B.
        ofCustomer["clientCusID"] = "b-cus";
        putOrder(ofCustomer, 1);
        putOrder(order(QStringLiteral("b-o2"), QStringLiteral("SO-B2"), QStringLiteral("B")), 1);
        putOrder(order(QStringLiteral("b-o3"), QStringLiteral("SO-B3"), QStringLiteral("B")), 1);
        // Billed on 1 October, three weeks before the cut-off. It waits like the others and is
        // pushed, but must not reach A.
        putOrder(order(QStringLiteral("b-old"), QStringLiteral("SO-BOLD"), QStringLiteral("B"),
                       kOldBillDate),
                 1);
        putBill(bill(QStringLiteral("b-b1"), QStringLiteral("AR-B1"), QStringLiteral("B")), 1);
        putBill(bill(QStringLiteral("b-b2"), QStringLiteral("AR-B2"), QStringLiteral("B")), 1);
        putBill(bill(QStringLiteral("b-b3"), QStringLiteral("AR-B3"), QStringLiteral("B")), 1);
        putBill(bill(QStringLiteral("b-old"), QStringLiteral("AR-BOLD"), QStringLiteral("B"),
                     kOldBillDate),
                1);
        // Tied to SO-B1 by order number, so that B1 has an order, a bill and a payment activity.
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(
                      ChannelPaymentActivity::fromJson(Json{{"buzTrxID", "b-ac1"},
                                                            {"deptCode", "D001"},
                                                            {"orderNo", "SO-B1"},
                                                            {"syncStatus", 1}}))),
                  1);
    }

    // A's own waiting documents, and its changed copies of B2 and B3.
    void seedTerminalA()
    {
        // The remark A marks this terminal's version. For each kind of document, copy B2 is in
        // status 1 and copy B3 in status 3, so both states are tested against an incoming change.
        // B1 and the old documents are left out on purpose: B1 has to arrive as new, and the old
        // ones have to stay away. Needs A to be the open terminal.
        putOrder(order(QStringLiteral("a-o1"), QStringLiteral("SO-A1"), QStringLiteral("A")), 1);
        putOrder(order(QStringLiteral("b-o2"), QStringLiteral("SO-B2"), QStringLiteral("A")), 1);
        putOrder(order(QStringLiteral("b-o3"), QStringLiteral("SO-B3"), QStringLiteral("A")), 3);
        putBill(bill(QStringLiteral("a-b1"), QStringLiteral("AR-A1"), QStringLiteral("A")), 3);
        putBill(bill(QStringLiteral("b-b2"), QStringLiteral("AR-B2"), QStringLiteral("A")), 1);
        putBill(bill(QStringLiteral("b-b3"), QStringLiteral("AR-B3"), QStringLiteral("A")), 3);
    }

    // Runs B until nothing waits on it.
    void pushFromB()
    {
        // Blocks until the driver exits. Its output is a small protocol: ready on the first line,
        // drained on the last, and exit code 0.
        m_driver = std::make_unique<QProcess>();
        m_driver->setProgram(QStringLiteral(POS_PUSH_DRIVER));
        // The database is passed as an argument because the inherited environment points at A's
        // folder by now. The machine flag M2 differs from A's M1.
        m_driver->setArguments({"--db", dbB(), "--cloud", sim().baseUrl(), "--merchant",
                                sim().merchant(), "--dept", "D001", "--machine", "M2"});
        // Errors go straight to the test's own error stream, so standard output holds nothing but
        // the driver's lines and can be compared at both ends.
        m_driver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_driver->start();
        // A timeout of -1 waits without limit, so a slow machine does not fail the test.
        ASSERT_TRUE(m_driver->waitForStarted(-1));
        ASSERT_TRUE(m_driver->waitForFinished(-1));
        const QString output = QString::fromUtf8(m_driver->readAllStandardOutput());
        // Checked before the exit code, which means nothing after a crash.
        ASSERT_EQ(m_driver->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(m_driver->exitCode(), 0) << output.toStdString();
        ASSERT_TRUE(output.startsWith(QStringLiteral("ready\n"))) << output.toStdString();
        ASSERT_TRUE(output.endsWith(QStringLiteral("drained\n"))) << output.toStdString();
    }

    // A's named pull of the three document tables through the coordinator's list.
    ApiResponse<int> pullOnA()
    {
        // A new executor for each call, so the second pull carries over nothing from the first but
        // what the database and m_sync hold.
        PullDataExecutor executor;
        return awaitTask(executor.pullData(
            m_sync->_listPullDataDefines({QStringLiteral("ar_needbill"), QStringLiteral("xs_order"),
                                          QStringLiteral("eft_channel_payment_activity")})));
    }

    Json ordersOnA() const
    {
        // Reads cusCode both from its column and from the stored JSON, because the two are kept
        // separately and could disagree. Sorting by id makes the result comparable as a whole.
        return sqliteCli(dbA(),
                         QStringLiteral("SELECT clientOrderMainID, orderCode, syncStatus, cusCode, "
                                        "json_extract(jsonContent, '$.remark') AS remark, "
                                        "json_extract(jsonContent, '$.cusCode') AS cusCodeInJson, "
                                        "json_extract(jsonContent, '$.cusName') AS cusName "
                                        "FROM xs_order ORDER BY clientOrderMainID"));
    }
    Json billsOnA() const
    {
        // paymentMethods is read from the column, while the remark comes from the stored JSON.
        return sqliteCli(dbA(),
                         QStringLiteral("SELECT clientNeedBillID, needBillCode, syncStatus, "
                                        "paymentMethods, json_extract(jsonContent, '$.remark') AS "
                                        "remark FROM ar_needbill ORDER BY clientNeedBillID"));
    }

    ScopedFakeClock m_clock{kTerminalsNow};
    // A fixed seed gives the same ids on each run.
    SeededIdGenerator m_ids{7};
    std::shared_ptr<DataBaseSyncXService> m_sync;
    std::unique_ptr<QProcess> m_driver;
};

TEST_F(TwoTerminalsTest, WhatBPushedArrivesOnAAndLeavesTheRowsWaitingOnAAlone)
{
    seedTerminalA();
    pushFromB();
    // The assertions in pushFromB end that helper alone, so a failed push has to be caught here
    // before its results are read.
    ASSERT_FALSE(HasFatalFailure());
    // All four of B's orders count, b-old included, so its absence from A later is due to the pull
    // and not to a failed upload.
    EXPECT_EQ(sqliteCli(dbB(), QStringLiteral("SELECT count(*) AS n FROM xs_order WHERE "
                                              "syncStatus = 2")),
              Json::parse(R"([{"n":4}])"));
    // The code the simulator gave B's customer.
    const Json customer = sim().admin("GET", QStringLiteral("rows/endpoint-customers"));
    // One customer only: the push must not create a second one for the order that refers to it.
    ASSERT_EQ(customer.size(), 1u);
    const Json cusCode = customer.at(0).at("cusCode");
    ASSERT_TRUE(cusCode.is_string());
    // The cloud records the payments taken against B1.
    sim().admin("PATCH", QStringLiteral("rows/ar-needs/b-b1"),
                Json{{"payActivities", Json::array({Json{{"ssCode", "S01"}, {"payAmount", 4}},
                                                    Json{{"ssCode", "S02"}, {"payAmount", 6}}})}});

    // At this point the cloud holds B's versions of B2 and B3 while A holds changed ones that
    // still wait.
    const ApiResponse<int> first = pullOnA();
    ASSERT_EQ(first.code, "1000") << first.message.toStdString();
    // B1's order, bill and activity.
    EXPECT_EQ(first.data, 3);

    // B1 arrives under B's ids with the customer's code; B2 and B3 wait on
    // A in 1 and 3 and stay A's; nothing billed before the kept days.
    EXPECT_EQ(ordersOnA(), Json::parse(QStringLiteral(R"([
        {"clientOrderMainID":"a-o1","orderCode":"SO-A1","syncStatus":1,"cusCode":null,
         "remark":"A","cusCodeInJson":null,"cusName":null},
        {"clientOrderMainID":"b-o1","orderCode":"SO-B1","syncStatus":2,"cusCode":%1,
         "remark":"B","cusCodeInJson":%1,"cusName":"Walk-in B"},
        {"clientOrderMainID":"b-o2","orderCode":"SO-B2","syncStatus":1,"cusCode":null,
         "remark":"A","cusCodeInJson":null,"cusName":null},
        {"clientOrderMainID":"b-o3","orderCode":"SO-B3","syncStatus":3,"cusCode":null,
         "remark":"A","cusCodeInJson":null,"cusName":null}])")
                                           .arg(QString::fromStdString(cusCode.dump()))
                                           .toStdString()));
    // The two recorded payments appear as S01;S02; with a semicolon after each code, the last one
    // too. A pulled bill has a null status, unlike a pulled order, which has 2.
    EXPECT_EQ(billsOnA(), Json::parse(R"([
        {"clientNeedBillID":"a-b1","needBillCode":"AR-A1","syncStatus":3,"paymentMethods":null,
         "remark":"A"},
        {"clientNeedBillID":"b-b1","needBillCode":"AR-B1","syncStatus":null,
         "paymentMethods":"S01;S02;","remark":"B"},
        {"clientNeedBillID":"b-b2","needBillCode":"AR-B2","syncStatus":1,"paymentMethods":null,
         "remark":"A"},
        {"clientNeedBillID":"b-b3","needBillCode":"AR-B3","syncStatus":3,"paymentMethods":null,
         "remark":"A"}])"));
    EXPECT_EQ(sqliteCli(dbA(), QStringLiteral("SELECT buzTrxID, orderNo FROM "
                                              "eft_channel_payment_activity")),
              Json::parse(R"([{"buzTrxID":"b-ac1","orderNo":"SO-B1"}])"));

    // Pulled again, every document comes back from the watermark on and
    // nothing is written: one row per document, the same rows.
    const Json orders = ordersOnA();
    const Json bills = billsOnA();
    // Whole rows are kept for comparison, so a rewrite that changes any column shows up, not just
    // one of the columns selected above.
    const Json allOrders = sqliteCli(dbA(), QStringLiteral("SELECT * FROM xs_order"));
    const Json allBills = sqliteCli(dbA(), QStringLiteral("SELECT * FROM ar_needbill"));
    // Moves A's clock to 09:00:30 while the simulator stays at 09:00:00, so that a new mark can be
    // told from the first one.
    m_clock.clock().advance(30 * 1000);
    const ApiResponse<int> second = pullOnA();
    ASSERT_EQ(second.code, "1000") << second.message.toStdString();
    // The count covers rows written, so documents that were received but left alone give 0.
    EXPECT_EQ(second.data, 0);
    // Received again: the watermarks moved to this run's mark.
    const Json mark(TimeText::utcText(kTerminalsNow.addSecs(30 - 60)));
    // Each table has its own version row, and all three must move even though nothing was written.
    for (const char *table : {"xs_order", "ar_needbill", "eft_channel_payment_activity"})
        EXPECT_EQ(sqliteCli(dbA(), QStringLiteral("SELECT lastEditAt FROM gy_dbversion WHERE id "
                                                  "= '%1'")
                                       .arg(QLatin1String(table))),
                  Json::array({Json{{"lastEditAt", mark}}}))
            << table;
    EXPECT_EQ(sqliteCli(dbA(), QStringLiteral("SELECT * FROM xs_order")), allOrders);
    EXPECT_EQ(sqliteCli(dbA(), QStringLiteral("SELECT * FROM ar_needbill")), allBills);
    // The activity has no changed copy on A, so a duplicate insert would show here as 2.
    EXPECT_EQ(sqliteCli(dbA(), QStringLiteral("SELECT count(*) AS n FROM "
                                              "eft_channel_payment_activity")),
              Json::parse(R"([{"n":1}])"));
}

} // namespace
