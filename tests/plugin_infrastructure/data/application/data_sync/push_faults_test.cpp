/*
 * Runs push_driver as a separate process against the cloud simulator and checks that every seeded
 * document ends up stored once under its key, although the driver is killed, stopped and given
 * failing replies on the way. The test process seeds the database file, which the driver then
 * opens itself. Each step waits for a held request, acts on the driver or the order, sets the next
 * hold and only then releases the current one. Expected receipt counts are kept alongside and
 * compared at the end with the simulator's receipts, its stored rows and the local rows.
 */
#include "common/clock.h"
#include "common/service_locator.h"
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
#include "dataservices/data_service_manager.h"
#include "provider/db_data_provider.h"
#include "startup/infrastructure_startup.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/sqlite_cli.h"
#include "utils/time/time_text.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The driver's request time-out; the simulator's delays are well beyond it.
constexpr qint64 s_timeoutMs = 2000;
// With 6000 ms against a time-out of 2000 ms, the client has given up before the delayed reply,
// although the rule's commit has the document stored.
constexpr qint64 s_delayMs = 3 * s_timeoutMs;
// The held-back payment is due an hour from now; the last run's clock is two ahead.
constexpr qint64 s_heldBackMs = 3600'000;
// The due time is fixed when the row is seeded, so a run started later with this offset is at
// least an hour past it. The runs before it must together take less than an hour, or the payment
// would come due in them.
constexpr qint64 s_dueOffsetMs = 2 * s_heldBackMs;

// Three kinds upload to this one resource; their receipts are told apart by the prefix of the key.
const QString s_localDatas = QStringLiteral("datasync/local-datas");

// One pushed kind: its table, key column, upload resource, the receipt key's
// prefix and collection at the simulator, the fields whose stored value must
// be the local one, and its seeding.
struct Kind {
    QString table;
    QString keyColumn;
    QString upload;
    QString receiptPrefix;
    QString collection;
    QStringList fields;
    // Left empty in the table of kinds and filled by seed() once the rows are in.
    QStringList keys;
};

// The first three end the driver: a kill gives it no chance to react, while terminate and the quit
// line must lead to a normal exit with code 0. The last one leaves the driver running and edits
// the held order instead.
enum class Act { kill, terminate, quitLine, changeOrder };

// A request held at the simulator, and what the test does meanwhile. A key
// picks the upload by its body; otherwise `skip` passes over that many
// requests to the resource from the moment the rule is set.
struct KillPoint {
    QString upload;
    QString key;
    qint64 skip;
    // Becomes the rule's commit flag. For the acts that end the driver it also decides whether the
    // held request is dropped on release and whether one more receipt is expected.
    bool afterStoring;
    Act act;
};

// One-off faults that the driver meets on its way, each on its own document.
struct OneFault {
    QString upload;
    QString key;
    // Holds the effect alone; the path and the body match are added just before the rule is sent.
    Json rule;
    // The upload reached the store before the client saw the failure.
    bool stored;
};

// Owns the driver process and the helpers that seed rows, set faults and read results. At most one
// driver runs at a time, and the database file carries the progress from one run to the next.
class PushFaultsTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        // The provider is one shared instance, so it is reset before this test's database is
        // opened and again in TearDown().
        DbDataProvider::resetForTests();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}}));
        useDepartment(QStringLiteral("D001"));
        m_options->providerType = ProviderTypes::local;
        ServiceLocator::put<DataServiceManager>(std::make_shared<DataServiceManager>());
        InfrastructureStartup::registerServices({});
        // The driver pushes only from a database file that already exists, so the set-up has to
        // happen here before the first run.
        awaitTask(InfrastructureStartup::initDatabase(false, businessExtraTableDefines()));
    }

    void TearDown() override
    {
        // A failed assertion can leave the driver running, perhaps with a request still held. It
        // is killed and waited for, without a time limit, before the provider is reset and the
        // simulator's fixture is torn down.
        if (m_driver && m_driver->state() != QProcess::NotRunning) {
            m_driver->kill();
            m_driver->waitForFinished(-1);
        }
        DbDataProvider::resetForTests();
        CloudSimFixture::TearDown();
    }

    QString dbFile() const
    {
        // The driver checks for this layout, with the folder and the file sharing one name, and
        // ends with code 2 when the path differs.
        return AppFolders::join(localAppData(), QStringLiteral("tesvar/Database/tesvar.db"));
    }

    template<typename T> void put(const Json &row)
    {
        // A fatal assertion returns from this helper only, so after a failed insert the test
        // itself carries on.
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(T::fromJson(row))), 1);
    }

    // The order code is derived from the id, so calling this again with the same id and another
    // amount gives a new version of the same document. The change made during an upload relies on
    // that.
    static Json order(const QString &id, double amount)
    {
        return Json{
            {"clientOrderMainID", id},
            {"orderCode", "SO-" + id.toStdString()},
            {"deptCode", "D001"},
            {"billDate", "2026-12-21T00:00:00.000"},
            {"holdOrderFlag", 0},
            {"totalFAmount", amount},
            {"items", Json::array({Json{
                          {"materialCode", "P1"}, {"materialName", "Tea"}, {"quantity", 1}}})}};
    }

    void putOrder(const Json &json)
    {
        SalesOrderLocal row = SalesOrderLocal::fromDTO(SalesOrderMainDTO::fromJson(json));
        // A row with status 1 waits for its upload and is expected to hold 2 once pushed. Setting
        // 1 again on an edited order is what makes its new version go up.
        row.syncStatus = 1;
        // The edited order is saved through here under an id the table already has, and must again
        // count as one row.
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(row)), 1);
    }

    void putBill(const QString &id)
    {
        const Json bill{{"clientNeedBillID", id},
                        {"needBillCode", "AR-" + id.toStdString()},
                        {"deptCode", "D001"},
                        {"needType", 1},
                        {"items", Json::array({Json{{"materialCode", "P1"}, {"quantity", 2}}})}};
        ArNeedBillLocal row = ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(bill));
        row.syncStatus = 1;
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(row)), 1);
    }

    // Status and time are left to the caller so that one payment can be seeded as held back, with
    // status 3 and a due time. The others use status 1 and no time.
    void putPayment(const QString &id, const QString &orderId, qint64 status,
                    std::optional<QString> pendingSyncTime = std::nullopt)
    {
        const Json request{
            {"clientOrderMainID", orderId},
            {"paymentReq",
             {{"requestID", id}, {"deptCode", "D001"}, {"paymentItems", Json::array()}}}};
        SalesPaymentLocal row = SalesPaymentLocal::fromRequest(
            QStringLiteral("D001"), orderId, status, SalesPaymentBillReq::fromJson(request));
        row.pendingSyncTime = pendingSyncTime;
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(row)), 1);
    }

    // Four documents of every kind; two orders belong to C1, a customer
    // made on the till that has no code yet.
    std::vector<Kind> seed()
    {
        // Positions matter in this list: the key prefixes below run parallel to it, and the orders
        // and payments are later taken by index, 3 and 5. A kind inserted in the middle moves
        // both.
        std::vector<Kind> kinds{
            {"gy_printlog",
             "clientAttID",
             "data/print-log",
             "",
             "print-log",
             {"referMainCode", "printTimes"},
             {}},
            {"gy_customer",
             "clientCusID",
             "data/endpoint",
             "",
             "endpoint-customers",
             {"cusName", "memberCode"},
             {}},
            {"gy_loginlog",
             "clientCusID",
             "data/login-log",
             "",
             "login-log",
             {"userCode", "loginState"},
             {}},
            {"xs_order",
             "clientOrderMainID",
             s_localDatas,
             "1|",
             "sales-orders",
             {"orderCode", "totalFAmount"},
             {}},
            {"ar_needbill",
             "clientNeedBillID",
             s_localDatas,
             "4|",
             "ar-needs",
             {"needBillCode"},
             {}},
            {"xs_payment_activity",
             "requestID",
             s_localDatas,
             "5|",
             "local-payments",
             {"clientOrderMainID"},
             {}},
            {"eft_channel_payment_activity",
             "buzTrxID",
             "payment/add-activity",
             "",
             "eft-activities",
             {"orderNo"},
             {}},
            {"eft_channel_payment_transaction",
             "requestID",
             "payment/add-transaction",
             "",
             "eft-transactions",
             {"baseAmount", "tipAmount", "transactionAmount"},
             {}},
            {"gy_cashfloat", "requestID", "cashfloat", "", "cash-floats", {"cashIn"}, {}},
            {"gy_cashdeclaration",
             "requestID",
             "cashdeclaration",
             "",
             "cash-declaration",
             {"totalAmount"},
             {}},
            {"gy_attendance", "clientAttID", "data/attendance", "", "attendance", {"userCode"}, {}},
            {"ar_takingsbill",
             "clientID",
             "artakings/finalise-takings",
             "",
             "finalise-takings",
             {"machineID"},
             {}},
        };
        for (int n = 1; n <= 4; ++n) {
            // Codes and amounts that carry the number, such as 13.0 for order O3, make a document
            // stored under another one's key fail the field comparison at the end.
            const std::string s = std::to_string(n);
            put<PrintLogBrief>(Json{{"clientAttID", "PL" + s},
                                    {"deptCode", "D001"},
                                    {"referMainCode", "SO-" + s},
                                    {"printTimes", n},
                                    {"syncStatus", 1}});
            put<CustomerBrief>(Json{{"clientCusID", "C" + s},
                                    {"customerType", "01"},
                                    {"cusName", "Customer " + s},
                                    {"memberCode", "M" + s},
                                    {"syncStatus", 1}});
            put<LoginLogBrief>(Json{{"clientCusID", "LL" + s},
                                    {"userCode", "cashier" + s},
                                    {"loginState", 2},
                                    {"syncStatus", 1}});
            Json sale = order(QStringLiteral("O%1").arg(n), 10.0 + n);
            // O1 and O2 are saved while C1 has no code. The end of the test expects the code given
            // to C1 in both of them.
            if (n <= 2)
                sale["clientCusID"] = "C1";
            putOrder(sale);
            putBill(QStringLiteral("B%1").arg(n));
            putPayment(QStringLiteral("P%1").arg(n), QStringLiteral("O%1").arg(n), 1);
            put<ChannelPaymentActivity>(Json{{"buzTrxID", "AC" + s},
                                             {"deptCode", "D001"},
                                             {"orderNo", "SO-" + s},
                                             {"syncStatus", 1}});
            put<ChannelPaymentTransaction>(Json{{"requestID", "TR" + s},
                                                {"baseAmount", 20 + n},
                                                {"tipAmount", 2},
                                                {"surcharge", 0.5},
                                                {"syncStatus", 1}});
            put<CashFloatReq>(Json{{"requestID", "CF" + s},
                                   {"deptCode", "D001"},
                                   {"cashIn", 50 + n},
                                   {"syncStatus", 1}});
            put<CashDeclarationReq>(Json{{"requestID", "CD" + s},
                                         {"deptCode", "D001"},
                                         {"totalAmount", 80 + n},
                                         {"syncStatus", 1}});
            put<AttendanceBrief>(Json{{"clientAttID", "AT" + s},
                                      {"deptCode", "D001"},
                                      {"userCode", "user" + s},
                                      {"syncStatus", 1}});
            // Written as plain SQL with the key and the detail bound as values. The machine flag
            // M1 is the one the driver uses when none is passed.
            awaitTask(DbDataProvider::instance().executeSql(
                QStringLiteral("INSERT INTO ar_takingsbill (clientID, machineID, jsonDetail, "
                               "syncStatus) VALUES (?, 'M1', ?, 1)"),
                {Json("TK" + s), Json(R"([{"ssCode":"S01","countedAmount":10}])")}));
        }
        // One prefix for each kind, in the same order as the kinds; the second one, for example,
        // gives the customers the keys C1 to C4. They must match the ids used in the loop above.
        const QStringList prefixes{"PL", "C",  "LL", "O",  "B",  "P",
                                   "AC", "TR", "CF", "CD", "AT", "TK"};
        for (size_t i = 0; i < kinds.size(); ++i)
            for (int n = 1; n <= 4; ++n)
                kinds[i].keys.append(prefixes[qsizetype(i)] + QString::number(n));
        // Held back until an hour from now: it goes up with the last run only.
        putPayment(QStringLiteral("P9"), QStringLiteral("O4"), 3,
                   TimeText::utcText(Clock::instance().nowUtc().addMSecs(s_heldBackMs)));
        // Payments thus have five keys where the other kinds have four, and the final counts
        // follow from the length of this list.
        kinds[5].keys.append(QStringLiteral("P9"));
        return kinds;
    }

    void startDriver(qint64 clockOffsetMs = 0)
    {
        // Assigning a new process destroys the previous object, so this is called only once the
        // earlier run has ended.
        m_driver = std::make_unique<QProcess>();
        m_driver->setProgram(QStringLiteral(POS_PUSH_DRIVER));
        // No tables are named, so the driver takes them all from the business push list.
        m_driver->setArguments({"--db", dbFile(), "--cloud", sim().baseUrl(), "--merchant",
                                sim().merchant(), "--dept", "D001", "--timeout-ms",
                                QString::number(s_timeoutMs), "--clock-offset-ms",
                                QString::number(clockOffsetMs)});
        // The driver's log goes to the test's own error output, which leaves its standard output
        // free for the lines the test reads.
        m_driver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_driver->start();
        ASSERT_TRUE(m_driver->waitForStarted(-1));
    }

    bool driverRunning() const { return m_driver && m_driver->state() != QProcess::NotRunning; }

    QString driverOutput()
    {
        // Reading takes the text out of the process's buffer, so it is gathered here and later
        // calls still see the earlier lines.
        m_output += QString::fromUtf8(m_driver->readAllStandardOutput());
        return m_output;
    }

    // The requests the simulator holds and that were not released yet, once
    // the driver reached one.
    Json waitHeld()
    {
        while (true) {
            // Each admin call runs the loop, so the driver's end is noticed too.
            Json held = Json::array();
            // The simulator may still list a request after its release, so ids already dealt with
            // are passed over.
            for (const Json &request : sim().admin("GET", QStringLiteral("held")))
                if (!m_released.count(request.at("id").get<qint64>()))
                    held.push_back(request);
            if (!held.empty())
                return held;
            // Without a running driver no request can arrive and the loop would not end. The empty
            // array then fails the caller's check for exactly one held request.
            if (!driverRunning()) {
                ADD_FAILURE() << "the driver ended before the hold: "
                              << driverOutput().toStdString();
                return Json::array();
            }
        }
    }

    void addFault(const Json &rule) { sim().admin("POST", QStringLiteral("faults"), rule); }

    void endDriver(Act act)
    {
        // A killed process has no normal exit to check, so only its end is awaited.
        if (act == Act::kill) {
            m_driver->kill();
            ASSERT_TRUE(m_driver->waitForFinished(-1));
            return;
        }
        if (act == Act::terminate)
            m_driver->terminate();
        else
            m_driver->write("quit\n");
        // The request is still held at this point, so this also checks that the driver can end
        // while it awaits a reply.
        ASSERT_TRUE(m_driver->waitForFinished(-1));
        EXPECT_EQ(m_driver->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_driver->exitCode(), 0) << driverOutput().toStdString();
    }

    void waitDrained()
    {
        // Nothing asks the driver to end here: it stops by itself once a counted round leaves no
        // row waiting. The wait has no limit, so a row that keeps counting as waiting keeps the
        // test here.
        ASSERT_TRUE(m_driver->waitForFinished(-1));
        EXPECT_EQ(m_driver->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_driver->exitCode(), 0);
        EXPECT_TRUE(driverOutput().contains(QStringLiteral("drained"))) << m_output.toStdString();
    }

    Json localRow(const Kind &kind, const QString &key) const
    {
        // Reads the file through sqliteCli() and not through the provider. The key is placed into
        // the SQL text as it is, so it must not contain a quote; the seeded ids are plain letters
        // and digits.
        const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT * FROM %1 WHERE %2 = '%3'")
                                                  .arg(kind.table, kind.keyColumn, key));
        // A null value stands for a missing row; the final loop tests for it with is_object().
        return rows.empty() ? Json() : rows.at(0);
    }

    std::unique_ptr<QProcess> m_driver;
    // Ids of the holds already released, kept across driver restarts.
    std::set<qint64> m_released;
    QString m_output;
};

// The body field that names the document of an upload.
QString bodyKeyOf(const std::vector<Kind> &kinds, const QString &upload)
{
    // On the shared resource the body names its document by this field, whatever the table's key
    // column is. Each other resource belongs to a single kind, so the first match below is enough
    // there.
    if (upload == s_localDatas)
        return QStringLiteral("requestID");
    for (const Kind &kind : kinds)
        if (kind.upload == upload)
            return kind.keyColumn;
    return QString();
}

TEST_F(PushFaultsTest, EveryDocumentReachesTheCloudExactlyOnceThroughKillsAndFaults)
{
    const std::vector<Kind> kinds = seed();

    // The kill points in the push list's order, both sides of storing on every
    // table: before storing the held request is then lost, after storing it
    // was kept while its client went away.
    const std::vector<KillPoint> killPoints{
        {"data/print-log", "PL1", 0, false, Act::kill},
        {"data/print-log", "", 1, true, Act::terminate},
        {"data/endpoint", "C1", 0, true, Act::kill},
        {"data/endpoint", "", 1, false, Act::quitLine},
        {"data/login-log", "", 0, false, Act::terminate},
        {"data/login-log", "LL2", 0, true, Act::kill},
        {s_localDatas, "O3", 0, false, Act::changeOrder},
        {s_localDatas, "O4", 0, false, Act::kill},
        {s_localDatas, "O4", 0, true, Act::quitLine},
        {s_localDatas, "B1", 0, true, Act::kill},
        {s_localDatas, "B2", 0, false, Act::terminate},
        {s_localDatas, "P1", 0, false, Act::kill},
        {s_localDatas, "P2", 0, true, Act::kill},
        {"payment/add-activity", "AC1", 0, true, Act::terminate},
        {"payment/add-activity", "", 1, false, Act::kill},
        {"payment/add-transaction", "", 0, false, Act::kill},
        {"payment/add-transaction", "", 1, true, Act::quitLine},
        {"cashfloat", "CF1", 0, false, Act::kill},
        {"cashfloat", "CF2", 0, true, Act::kill},
        {"cashdeclaration", "", 0, true, Act::kill},
        {"cashdeclaration", "CD2", 0, false, Act::terminate},
        {"data/attendance", "AT1", 0, false, Act::kill},
        {"data/attendance", "AT2", 0, true, Act::kill},
        {"artakings/finalise-takings", "TK1", 0, true, Act::kill},
        {"artakings/finalise-takings", "", 1, false, Act::kill},
    };
    // Struck whenever their document first goes up, away from the kill points'.
    const std::vector<OneFault> faults{
        {"cashfloat", "CF3", Json{{"effect", "status"}, {"status", 500}}, false},
        {s_localDatas, "O1", Json{{"effect", "status"}, {"status", 500}}, false},
        {s_localDatas, "B3", Json{{"effect", "status"}, {"status", 500}, {"commit", true}}, true},
        {"data/login-log", "LL3", Json{{"effect", "status"}, {"status", 500}, {"commit", true}},
         true},
        {"data/endpoint", "C3", Json{{"effect", "refusal"}, {"message", "not now"}}, false},
        {s_localDatas, "P3", Json{{"effect", "refusal"}, {"message", "not now"}}, false},
        {"data/print-log", "PL4", Json{{"effect", "refusal"}, {"message", "not now"}}, false},
        {"payment/add-activity", "AC3", Json{{"effect", "notJson"}}, true},
        {"artakings/finalise-takings", "TK3", Json{{"effect", "notJson"}}, true},
        {"cashdeclaration", "CD3", Json{{"effect", "notJson"}}, true},
        {"payment/add-transaction", "TR3",
         Json{{"effect", "delay"}, {"delayMs", s_delayMs}, {"commit", true}}, true},
        {"data/attendance", "AT3",
         Json{{"effect", "delay"}, {"delayMs", s_delayMs}, {"commit", true}}, true},
    };

    // What each key's receipts must come to: one, and one more for every
    // upload that was stored while its client saw no success. A document that
    // failed once is retried by the other run while the first waits at a
    // later hold, so a kill may catch it after storing: one more at most.
    std::map<QString, qint64> expectedReceipts;
    std::set<QString> retried;
    for (const Kind &kind : kinds)
        for (const QString &key : kind.keys)
            expectedReceipts[kind.receiptPrefix + key] = 1;
    // Takes a bare key and relies on no key belonging to two kinds: O4 gives "1|" and AC1 gives an
    // empty prefix. An unknown key gives an empty prefix too, and for a held document the check
    // against the expected receipts then stops the test.
    const auto prefixOf = [&kinds](const QString &key) {
        for (const Kind &kind : kinds)
            if (kind.keys.contains(key))
                return kind.receiptPrefix;
        return QString();
    };
    // All these rules are set before the first driver starts, so none of the documents can go up
    // ahead of its fault.
    for (const OneFault &fault : faults) {
        Json rule = fault.rule;
        rule["path"] = fault.upload;
        rule["bodyField"] = bodyKeyOf(kinds, fault.upload);
        rule["bodyValue"] = fault.key;
        addFault(rule);
        // B3 is stored although its client sees a 500, so it goes up again and its count rises
        // from 1 to 2. CF3 gets the same status without being stored and stays at 1.
        if (fault.stored)
            ++expectedReceipts[prefixOf(fault.key) + fault.key];
        retried.insert(prefixOf(fault.key) + fault.key);
    }

    Json changedOrder;
    const auto ruleFor = [&kinds](const KillPoint &point) {
        Json rule{{"path", point.upload},
                  {"effect", "hold"},
                  {"commit", point.afterStoring},
                  {"skip", point.skip}};
        // Without a key the rule goes by position alone: a skip of 1 lets one request to the
        // resource pass and holds the next.
        if (!point.key.isEmpty()) {
            rule["bodyField"] = bodyKeyOf(kinds, point.upload);
            rule["bodyValue"] = point.key;
        }
        return rule;
    };
    // The hold must be in place before the driver starts, or the document could pass before it.
    addFault(ruleFor(killPoints.front()));
    startDriver();
    for (size_t i = 0; i < killPoints.size(); ++i) {
        const KillPoint &point = killPoints[i];
        SCOPED_TRACE(QStringLiteral("kill point %1: %2 %3")
                         .arg(i)
                         .arg(point.upload, point.key)
                         .toStdString());
        const Json held = waitHeld();
        // Only one hold rule is open at a time, so a second held request would mean that a rule
        // struck twice.
        ASSERT_EQ(held.size(), 1u);
        ASSERT_EQ(PosJson::toQString(held[0].at("path")), "/api/" + point.upload);
        // The document held, by its key in the body.
        const Json body = PosJson::parse(PosJson::toQString(held[0].at("body")).toUtf8());
        // Read from the body because a point without a key does not say in advance which document
        // it will catch.
        const QString heldKey =
            PosJson::toQString(body.at(bodyKeyOf(kinds, point.upload).toStdString()));
        if (!point.key.isEmpty()) {
            EXPECT_EQ(heldKey, point.key);
        }
        const QString receiptKey = prefixOf(heldKey) + heldKey;
        ASSERT_TRUE(expectedReceipts.count(receiptKey)) << receiptKey.toStdString();

        if (point.act == Act::changeOrder) {
            // Edited on the till while its upload is on the way: the stale
            // upload is kept by the cloud, then the new version goes up.
            changedOrder = order(heldKey, 99.5);
            changedOrder["remark"] = "changed while uploading";
            putOrder(changedOrder);
            // The stale upload and the new version each leave a receipt, so O3 rises from 1 to 2.
            // Being counted as retried as well, it may reach 3.
            ++expectedReceipts[receiptKey];
            retried.insert(receiptKey);
        } else {
            endDriver(point.act);
            // A stored document whose client has gone still waits in the local table, so the next
            // run sends it again. O4 shows both cases: its first hold is dropped and adds nothing,
            // its second was stored and raises the count from 1 to 2.
            if (point.afterStoring)
                ++expectedReceipts[receiptKey];
        }
        // Set while the current request is still held and before any restart, so the next document
        // cannot slip through between two holds.
        if (i + 1 < killPoints.size())
            addFault(ruleFor(killPoints[i + 1]));
        // A request held before storing is lost once its client has gone.
        const bool drop = !point.afterStoring && point.act != Act::changeOrder;
        // The changed order is released without a drop, since its driver is still there and the
        // stale version has to be stored.
        sim().admin("POST", QStringLiteral("held/release"),
                    Json{{"id", held[0].at("id")}, {"drop", drop}});
        m_released.insert(held[0].at("id").get<qint64>());
        // After a change to the order the driver simply goes on. In the other cases a new process
        // takes over from the rows in the database, also after the last point, so there is a run
        // left to drain.
        if (!driverRunning())
            startDriver();
    }
    waitDrained();

    // Until it is due the held-back payment stays local.
    const Kind &payments = kinds[5];
    EXPECT_EQ(localRow(payments, "P9").at("syncStatus"), Json(3));
    // This listing mixes three kinds, so the key is compared together with its prefix.
    for (const Json &taken : sim().admin("GET", "receipts/" + s_localDatas))
        EXPECT_NE(taken.at("key"), Json("5|P9"));
    // The last run's clock is past its time.
    startDriver(s_dueOffsetMs);
    waitDrained();

    std::map<QString, QString> customerCodes;
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.table.toStdString());
        // Every seeded document once by its key, and no other key.
        std::map<QString, Json> stored;
        for (const Json &taken : sim().admin("GET", "receipts/" + kind.upload)) {
            const QString key = PosJson::toQString(taken.at("key"));
            // Passes over the other kinds on the shared resource. With an empty prefix the test is
            // true for any key, so every receipt of that resource is counted.
            if (!key.startsWith(kind.receiptPrefix))
                continue;
            // emplace() reports false for a key it already has. Repeated uploads must therefore
            // appear as a higher count in one entry, not as a second entry.
            EXPECT_TRUE(stored.emplace(key.mid(kind.receiptPrefix.size()), taken).second);
            const auto expected = expectedReceipts.find(key);
            ASSERT_NE(expected, expectedReceipts.end()) << "extra key " << key.toStdString();
            const qint64 receipts = taken.at("receipts").get<qint64>();
            // TK1 was stored and then lost its client, so it needs exactly 2 receipts. CF3 failed
            // once without being stored, so 1 is expected and 2 is still accepted.
            EXPECT_GE(receipts, expected->second) << key.toStdString();
            EXPECT_LE(receipts, expected->second + (retried.count(key) ? 1 : 0))
                << key.toStdString();
        }
        EXPECT_EQ(stored.size(), size_t(kind.keys.size()));
        // Receipts may exceed the number of documents, but the collection must hold one row for
        // each key: five payments, and four of every other kind.
        EXPECT_EQ(sim().admin("GET", "rows/" + kind.collection).size(), size_t(kind.keys.size()));

        for (const QString &key : kind.keys) {
            SCOPED_TRACE(key.toStdString());
            const Json local = localRow(kind, key);
            ASSERT_TRUE(local.is_object());
            // This includes P9, which stood at 3 until the last run.
            EXPECT_EQ(local.at("syncStatus"), Json(2));
            const auto found = stored.find(key);
            ASSERT_NE(found, stored.end());
            // Kinds with a receipt prefix are compared with the document kept as text in
            // jsonContent, when the row has that column. The others are compared with the row's
            // own columns.
            const Json document = found->second.at("document");
            // The stored content is the last local version.
            const Json content =
                kind.receiptPrefix.isEmpty() || !local.contains("jsonContent")
                    ? local
                    : PosJson::parse(PosJson::toQString(local.at("jsonContent")).toUtf8());
            // A field missing on one side reads as null, so it differs from a value on the other
            // side.
            for (const QString &field : kind.fields)
                EXPECT_EQ(document.value(field.toStdString(), Json()),
                          content.value(field.toStdString(), Json()))
                    << field.toStdString();
            if (kind.table == QStringLiteral("gy_customer")) {
                // The customers were seeded without a code, so a filled one shows that the code
                // was written back to the local row after the upload.
                const QString code = PosJson::toQString(local.at("cusCode"));
                EXPECT_FALSE(code.isEmpty());
                EXPECT_EQ(document.at("cusCode"), local.at("cusCode"));
                customerCodes[key] = code;
            }
            if (kind.table == QStringLiteral("xs_order")) {
                // Orders are compared as a whole, not just by the listed fields: the local row is
                // converted again as for an upload and set against what the cloud kept.
                const RecordResult<SalesOrderMainDTO> dto =
                    SalesOrderLocal::fromJson(local).toDTO();
                ASSERT_TRUE(dto.isSuccess());
                Json expected = SalesOrderToSalesOrderReqConverter().convert(dto.value()).toJson();
                // Both stamped when the order is converted for its upload.
                expected.erase("updateTimestamp");
                expected.erase("operateAt");
                // Reading the stored document into the request type and writing it out again gives
                // both sides the same form, so their dumps can be compared as text.
                Json sent = SalesOrderReq::fromJson(document).toJson();
                sent.erase("updateTimestamp");
                sent.erase("operateAt");
                EXPECT_EQ(sent.dump(), expected.dump());
            }
        }
    }
    // The codes the cloud gave, one per customer, and on the new customer's orders.
    std::set<QString> distinct;
    for (const auto &[key, code] : customerCodes)
        distinct.insert(code);
    // A set drops repeats, so two customers sharing a code would leave fewer than four.
    EXPECT_EQ(distinct.size(), 4u);
    const Kind &orders = kinds[3];
    // Guards the checks below: had no order been changed during the run, there would be no id to
    // look up.
    ASSERT_FALSE(changedOrder.is_null());
    for (const QString &key : {QStringLiteral("O1"), QStringLiteral("O2")}) {
        SCOPED_TRACE(key.toStdString());
        const Json local = localRow(orders, key);
        // An order carries the customer code twice, in its own column and inside jsonContent. Both
        // must have been filled in after the order was saved.
        EXPECT_EQ(PosJson::toQString(local.at("cusCode")), customerCodes["C1"]);
        const Json content = PosJson::parse(PosJson::toQString(local.at("jsonContent")).toUtf8());
        EXPECT_EQ(PosJson::toQString(content.at("cusCode")), customerCodes["C1"]);
    }
    const Json changed = localRow(orders, PosJson::toQString(changedOrder.at("clientOrderMainID")));
    const Json changedContent =
        PosJson::parse(PosJson::toQString(changed.at("jsonContent")).toUtf8());
    // The order was seeded with 13.0, so finding 99.5 shows that finishing the stale upload did
    // not put the old content back.
    EXPECT_EQ(changedContent.at("totalFAmount"), Json(99.5));
}

} // namespace
