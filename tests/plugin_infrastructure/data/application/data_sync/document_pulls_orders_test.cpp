/*
 * Checks how SyncBasicDataService brings sales orders and receivable bills from the cloud
 * simulator into the local tables xs_order and ar_needbill. A test seeds cloud documents through
 * the simulator's admin calls, often puts local copies beside them, runs a pull to its end, and
 * then looks at the returned code and count, the rows in the database file and the version row
 * that holds the watermark. Two separate clocks matter: the terminal's fake clock sets the
 * watermark, the simulator's clock stamps the documents. Where both sides hold the same document,
 * its remark, "local" or "cloud", tells which copy survived.
 */
#include "local_documents.h"

#include "common/id_generator.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_order_req.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/log_capture.h"
#include "utils/time/time_text.h"

#include <QCoreApplication>
#include <QThread>

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using ::testing::HasSubstr;

// The terminal's time at the start of a test. The expected dates, watermarks and bill ages below
// are worked out from it, so moving it also means changing literals such as the billDate in
// order() and the fromBillDate of 22 October.
const QDateTime kOrdersNow(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC);
// The simulator's clock stands still here, so every seeded document carries
// this updateTimestamp.
const QDateTime kSimNow = kOrdersNow.addSecs(-600);

// The pulls of sales orders and receivable bills against the cloud
// simulator, on a database made by the set-up, under a fake clock.
class DocumentPullsTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the pulls work on its database. The simulator is one
        // shared instance, so it is emptied before it gets the departments and the clock this
        // fixture relies on.
        DataServiceFixture::SetUp();
        sim().resetEmpty();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}, Json{{"deptCode", "D002"}}}));
        // The simulator stands at 08:50 while the terminal is at 09:00. A first pull therefore
        // leaves a watermark of 08:59, later than the stamp of what it received, and a second pull
        // finds a document only if it was stamped again after that.
        sim().admin("POST", QStringLiteral("clock"), Json{{"set", TimeText::utcText(kSimNow)}});
        options().cloudServerAddress = sim().baseUrl();
        options().merchantID = sim().merchant();
        options().deptCode = QStringLiteral("D001");
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
        // The generator is installed process-wide but lives in this fixture, so TearDown has to
        // take it out again before the fixture object is destroyed.
        IdGenerator::setInstance(&m_ids);
        m_pulls = std::make_unique<SyncBasicDataService>(DbDataProvider::instance());
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the service goes while the database under it is still there,
        // then the pointer to m_ids, and the base fixture comes last.
        m_pulls.reset();
        IdGenerator::setInstance(nullptr);
        DataServiceFixture::TearDown();
    }

    static CloudSimProcess &sim() { return CloudSimProcess::instance(); }
    // Adds one fault rule to the simulator. Rules add up, so a test can post several before a
    // pull, and a rule applies to requests that match its method, path and, where given, a field
    // of the body.
    static void fault(Json rule) { sim().admin("POST", QStringLiteral("faults"), rule); }

    // The time mark of a pull started now.
    QString mark() { return TimeText::utcText(m_clock.clock().nowUtc().addSecs(-60)); }

    // Gives the pull the version row as the database holds it now, so a second pull in the same
    // test starts from the watermark the first one left. Without a stored row it falls back to
    // version 1.0 under the table's name.
    DbVersion storedVersion(const QString &table, int pages = 1)
    {
        const auto row = awaitTask(DbDataProvider::instance().getById<DbVersion>(table));
        DbVersion version;
        if (row) {
            version = *row;
        } else {
            version.id = table;
            version.version = 1.0;
        }
        // The number of pages the pull should expect, which decides how many it asks for at once.
        // It is set here in memory only, whatever the stored row says.
        version.pageCount = pages;
        return version;
    }

    // Runs one whole pull of orders, from reading the stored version to the final answer. Code
    // "1000" stands for success and "1001" for failure in the tests below, and data counts the
    // orders written, not those received.
    ApiResponse<int> pullOrders(int pages = 1)
    {
        return awaitTask(
            m_pulls->_syncSalesOrder(storedVersion(QStringLiteral("xs_order"), pages)));
    }
    ApiResponse<int> pullBills()
    {
        return awaitTask(
            m_pulls->_syncArNeedListData(storedVersion(QStringLiteral("ar_needbill"))));
    }

    // Reads the database file directly instead of going through DbDataProvider, so the tests
    // compare what was really stored.
    Json rows(const QString &sql) const { return sqliteCli(dbFile(), sql); }
    Json versionRow(const QString &table) const { return sqliteVersionRow(dbFile(), table); }

    static QList<Json> requestBodies(const QString &endpoint)
    {
        return CloudSimProcess::instance().listQueryBodies(endpoint);
    }

    // The pageIndex of each recorded order query, in the simulator's order. A request that is
    // being held is not in the list yet; the batch test depends on this when it expects pages 1 to
    // 4 while page 0 is held.
    static QList<qint64> orderPagesAsked()
    {
        QList<qint64> pages;
        for (const Json &body : requestBodies(QStringLiteral("datasync/sales-orders")))
            pages.append(body.at("pageIndex").get<qint64>());
        return pages;
    }

    // An order of the terminal's department billed today, with one line.
    static Json order(const QString &id, const QString &code, double amount,
                      const QString &remark = QStringLiteral("cloud"))
    {
        return Json{{"clientOrderMainID", id},
                    {"orderCode", code},
                    {"deptCode", "D001"},
                    {"billDate", "2026-12-21T00:00:00.000"},
                    {"holdOrderFlag", 0},
                    {"totalFAmount", amount},
                    {"remark", remark},
                    {"items", Json::array({Json{{"materialCode", "P1"}, {"quantity", 1}}})}};
    }

    // The counterpart of order() for bills. It sets no localBillTime and no updateTimestamp; the
    // test of recent bills adds both itself because the outcome there depends on them.
    static Json bill(const QString &id, const QString &code, double amount,
                     const QString &remark = QStringLiteral("cloud"))
    {
        return Json{{"clientNeedBillID", id},
                    {"needBillCode", code},
                    {"deptCode", "D001"},
                    {"billDate", "2026-12-21T00:00:00.000"},
                    {"needType", 1},
                    {"billAmount", amount},
                    {"remark", remark},
                    {"items", Json::array({Json{{"materialCode", "P1"}, {"quantity", 2}}})}};
    }

    // Posts the documents as rows of one simulator collection. They are stamped with the
    // simulator's clock at this moment, so a test that wants a later stamp must advance that clock
    // before seeding.
    static void seed(const char *collection, const Json &documents)
    {
        sim().admin("POST", QStringLiteral("rows/") + collection, documents);
    }

    // The simulator keys its receivable bills by clientArNeedMainID.
    static Json simBill(Json document, const QString &simKey)
    {
        document["clientArNeedMainID"] = simKey;
        return document;
    }

    // {"remark", "syncStatus", ...} of a local document, or null.
    Json localDoc(const QString &table, const QString &keyColumn, const QString &id) const
    {
        const Json found =
            rows(QStringLiteral("SELECT *, json_extract(jsonContent, '$.remark') AS remark "
                                "FROM %1 WHERE %2 = '%3'")
                     .arg(table, keyColumn, id));
        // Null stands for no such row, so callers assert on it before they read fields. The lookup
        // is by a key column, and the first match is returned.
        return found.empty() ? Json() : found.at(0);
    }

    // Runs the event loop until the simulator holds a request after the
    // one of `afterId`, within a bound.
    static Json heldRequest(qint64 afterId = 0)
    {
        for (int i = 0; i < 2000; ++i) {
            const Json held = sim().admin("GET", QStringLiteral("held"));
            if (!held.empty() && held.at(0).at("id").get<qint64>() > afterId)
                return held;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return Json::array();
    }

    // Runs the event loop until `count` pages have been answered.
    static QList<qint64> pagesAnsweredReach(qsizetype count)
    {
        QList<qint64> pages;
        for (int i = 0; i < 2000 && pages.size() < count; ++i) {
            pages = orderPagesAsked();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Pages of one batch are in flight together and may be answered in any order; sorting
        // makes the list comparable with range().
        std::sort(pages.begin(), pages.end());
        return pages;
    }

    // Members exist before SetUp runs, so the base set-up already sees the fake time.
    ScopedFakeClock m_clock{kOrdersNow};
    SeededIdGenerator m_ids{11};
    // Created in SetUp and released in TearDown by hand, since it must not outlive the database
    // that the base fixture sets up and takes down.
    std::unique_ptr<SyncBasicDataService> m_pulls;
};

// Both ends are included: range(1, 4) gives 1, 2, 3, 4. A `from` above `to` gives an empty list.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> list;
    for (qint64 i = from; i <= to; ++i)
        list.append(i);
    return list;
}

// Seeds orders o-1 to o-count with the codes SO-1 to SO-count, all in one request. Each is billed
// on the fake clock's day in the terminal's department, so none is filtered out and the count
// pulled equals the count seeded.
void seedOrders(int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        Json document{{"clientOrderMainID", "o-" + n},
                      {"orderCode", "SO-" + n},
                      {"deptCode", "D001"},
                      {"billDate", "2026-12-21T00:00:00.000"},
                      {"totalFAmount", 1}};
        list.push_back(std::move(document));
    }
    CloudSimProcess::instance().admin("POST", QStringLiteral("rows/sales-orders"), list);
}

// ---- pages and batches ----

TEST_F(DocumentPullsTest, AFullPageOf300LeadsToAnotherAnd299EndsThePull)
{
    struct Case {
        int orders;
        QList<qint64> pages;
    };
    // A page holds 300 orders. With exactly 300 the first page is full, so the pull cannot know it
    // was the last and asks for page 1, which is empty; with 299 the short page 0 ends it.
    for (const Case &c : {Case{300, {0, 1}}, Case{299, {0}}}) {
        SCOPED_TRACE(c.orders);
        // Both cases share one test body, so SetUp's work on the simulator is repeated here. The
        // reset must also drop the recorded queries, or the second case would still see the pages
        // 0 and 1 of the first.
        sim().resetEmpty();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}}));
        sim().admin("POST", QStringLiteral("clock"), Json{{"set", TimeText::utcText(kSimNow)}});
        awaitTask(DbDataProvider::instance().clear(QStringLiteral("xs_order")));
        seedOrders(c.orders);
        // A version without a watermark is built by hand instead of calling storedVersion(). The
        // first case leaves a mark of 08:59 in the stored row, and the orders stamped 08:50 would
        // then be left out of the second pull.
        const ApiResponse<int> answer = awaitTask(m_pulls->_syncSalesOrder([] {
            DbVersion fresh;
            fresh.id = QStringLiteral("xs_order");
            fresh.version = 1.0;
            return fresh;
        }()));
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        EXPECT_EQ(answer.data, c.orders);
        EXPECT_EQ(orderPagesAsked(), c.pages);
        EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("xs_order")), c.orders);
        EXPECT_EQ(rows("SELECT DISTINCT syncStatus FROM xs_order"),
                  Json::parse(R"([{"syncStatus":2}])"));
    }
}

TEST_F(DocumentPullsTest, TheSearchCarriesTheWatermarkThePageAndTheKeptDays)
{
    // One order is enough, but there has to be one: a pull that receives nothing leaves lastEditAt
    // alone, and the second search would then have no watermark to carry.
    seedOrders(1);
    ASSERT_EQ(pullOrders().code, "1000");
    // Saved before the clock moves on, because mark() follows the clock. The second pull runs at
    // 10:00 and must still send 08:59, the mark of the first.
    const QString firstMark = mark();
    m_clock.clock().advance(3600 * 1000);
    ASSERT_EQ(pullOrders().code, "1000");
    const QList<Json> bodies = requestBodies(QStringLiteral("datasync/sales-orders"));
    ASSERT_EQ(bodies.size(), 2);
    // 60 days before 2026-12-21 09:00 UTC is 22 October.
    for (const Json &body : bodies) {
        EXPECT_EQ(body.at("fromBillDate"), Json("2026-10-22T00:00:00.000"));
        EXPECT_EQ(body.at("pageIndex"), Json(0));
        EXPECT_EQ(body.at("pageSize"), Json(300));
        EXPECT_FALSE(body.contains("application"));
    }
    // The first search has no earlier pull to build on, so it sends a null watermark and is
    // limited by the bill date alone.
    EXPECT_TRUE(bodies[0].at("fromUpdateAt").is_null());
    EXPECT_EQ(bodies[1].at("fromUpdateAt"), Json(firstMark));
}

TEST_F(DocumentPullsTest, TwelveExpectedPagesComeInBatchesOfFiveFiveThenOne)
{
    // Eleven full pages and a short twelfth.
    seedOrders(11 * 300 + 10);
    // Holds the first page of each step: 0 and 5 open the two batches of five, and 10 is the first
    // page that goes alone. While one is held, the test can see which other pages were sent and
    // what has been written so far.
    for (const int page : {0, 5, 10})
        fault(Json{{"method", "POST"},
                   {"path", "datasync/sales-orders/query-list"},
                   {"bodyField", "pageIndex"},
                   {"bodyValue", page},
                   {"effect", "hold"}});
    // Started but not awaited: the pull advances only while the helpers below pump the event loop,
    // and awaitTask at the end collects its answer.
    auto task = m_pulls->_syncSalesOrder(storedVersion(QStringLiteral("xs_order"), 12));

    const auto release = [](const Json &held) {
        sim().admin("POST", QStringLiteral("held/release"), Json{{"id", held.at(0).at("id")}});
    };
    // Page 0 held: the rest of its batch is answered, nothing beyond it asked.
    Json held = heldRequest();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(pagesAnsweredReach(4), range(1, 4));
    // Four of the five pages have been answered, yet nothing is in the table: a batch is written
    // only once all its pages are there.
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("xs_order")), 0);
    release(held);

    // The id of the request just released is passed on so that the wait ends at page 5 and not at
    // page 0 once more.
    held = heldRequest(held.at(0).at("id").get<qint64>());
    ASSERT_EQ(held.size(), 1u);
    // Page 5 is the held one and so missing from the list; pages 10 and 11 must not have been
    // asked yet.
    QList<qint64> second = range(0, 4) + range(6, 9);
    EXPECT_EQ(pagesAnsweredReach(9), second);
    // The first batch of 5 * 300 = 1500 orders is stored before the second is complete, so at this
    // point exactly that many rows are expected.
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("xs_order")), 5 * 300);
    release(held);

    // With two pages left they go one at a time.
    held = heldRequest(held.at(0).at("id").get<qint64>());
    ASSERT_EQ(held.size(), 1u);
    // Page 10 is held and page 11 does not appear, which shows that the last two are not sent
    // together as a batch.
    EXPECT_EQ(pagesAnsweredReach(10), range(0, 9));
    release(held);

    const ApiResponse<int> answer = awaitTask(std::move(task));
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    // Eleven full pages and the ten orders of page 11 make 3310. The short page also ends the
    // pull, so no thirteenth page is asked.
    EXPECT_EQ(answer.data, 11 * 300 + 10);
    EXPECT_EQ(orderPagesAsked().size(), 12);
    EXPECT_EQ(pagesAnsweredReach(12), range(0, 11));
    EXPECT_EQ(versionRow(QStringLiteral("xs_order")).at("lastEditAt"), Json(mark()));
}

// ---- orders against their local copies ----

TEST_F(DocumentPullsTest, AnOrderReplacesItsLocalCopyOnlyWhenNothingWaitsForUpload)
{
    struct Case {
        const char *name;
        // The local row: its orderCode, amount and status.
        QString localCode;
        double localAmount;
        // Going by the case names, 1 is waiting for upload, 2 is pushed and 3 is held back; no
        // value is a row stored without a status.
        std::optional<qint64> status;
        bool replaced;
    };
    // Every cloud order has the amount 12.5 and the code SO-n, so a local amount of 5 or another
    // code makes the fingerprints differ. Status 1 or 3 protects the local row in either case;
    // with 2 or no status the cloud order wins. Three of the nine are replaced: the second, the
    // third and the seventh.
    const std::vector<Case> cases{
        {"same fingerprint", "SO-1", 12.5, 2, false},
        {"another fingerprint, pushed", "SO-2", 5, 2, true},
        {"another fingerprint, clean", "SO-3", 5, std::nullopt, true},
        {"another fingerprint, waiting", "SO-4", 5, 1, false},
        {"another fingerprint, held back", "SO-5", 5, 3, false},
        {"same fingerprint, waiting", "SO-6", 12.5, 1, false},
        {"same id under another code, pushed", "SO-OTHER-7", 12.5, 2, true},
        {"same id under another code, waiting", "SO-OTHER-8", 12.5, 1, false},
        {"same id under another code, held back", "SO-OTHER-9", 12.5, 3, false},
    };
    Json cloud = Json::array();
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString id = QStringLiteral("o-%1").arg(i + 1);
        cloud.push_back(order(id, QStringLiteral("SO-%1").arg(i + 1), 12.5));
        putOrder(order(id, cases[i].localCode, cases[i].localAmount, QStringLiteral("local")),
                 cases[i].status);
    }
    seed("sales-orders", cloud);
    // Must be in place before the pull, since the test reads the lines the pull logs about ids
    // that a local row holds.
    LogCapture logs;

    const ApiResponse<int> answer = pullOrders();

    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    int replaced = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Json row = localDoc(QStringLiteral("xs_order"), QStringLiteral("clientOrderMainID"),
                                  QStringLiteral("o-%1").arg(i + 1));
        ASSERT_FALSE(row.is_null());
        if (cases[i].replaced) {
            ++replaced;
            EXPECT_EQ(row.at("remark"), Json("cloud"));
            EXPECT_EQ(row.at("orderCode"), Json(QStringLiteral("SO-%1").arg(i + 1)));
            // A replaced order ends with status 2 even if its local row had none, as in the third
            // case.
            EXPECT_EQ(row.at("syncStatus"), Json(2));
        } else {
            EXPECT_EQ(row.at("remark"), Json("local"));
            EXPECT_EQ(row.at("orderCode"), Json(cases[i].localCode));
            EXPECT_EQ(row.at("syncStatus"), cases[i].status ? Json(*cases[i].status) : Json());
        }
    }
    EXPECT_EQ(answer.data, replaced);
    // Still nine rows: in the seventh case the cloud order took the place of SO-OTHER-7 instead of
    // being stored next to it.
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("xs_order")), qint64(cases.size()));
    // Passed-over orders still count as received.
    EXPECT_EQ(versionRow(QStringLiteral("xs_order")).at("lastEditAt"), Json(mark()));
    // Here the received code matches no local row, but its id belongs to one that may not be
    // overwritten. The order is passed over, and the log names the id.
    EXPECT_THAT(logs.joined().toStdString(), HasSubstr("its id o-8 is held by the local"));
    EXPECT_THAT(logs.joined().toStdString(), HasSubstr("its id o-9 is held by the local"));
}

TEST_F(DocumentPullsTest, AnOrderWithTheLocalFingerprintMovesOnlyTheWatermark)
{
    // Both copies have the code SO-1 and the amount 12.5 and differ only in the remark. The local
    // remark must survive and the count stay 0, while both time marks move on.
    putOrder(order(QStringLiteral("o-1"), QStringLiteral("SO-1"), 12.5, QStringLiteral("local")),
             2);
    seed("sales-orders", Json::array({order(QStringLiteral("o-1"), QStringLiteral("SO-1"), 12.5)}));
    const ApiResponse<int> answer = pullOrders();
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 0);
    EXPECT_EQ(localDoc(QStringLiteral("xs_order"), QStringLiteral("clientOrderMainID"),
                       QStringLiteral("o-1"))
                  .at("remark"),
              Json("local"));
    const Json version = versionRow(QStringLiteral("xs_order"));
    EXPECT_EQ(version.at("lastEditAt"), Json(mark()));
    EXPECT_EQ(version.at("lastPullAt"), Json(mark()));
}

TEST_F(DocumentPullsTest, AnOrderWithoutClientIdKeepsTheIdOfItsLocalRow)
{
    // Pulled twice: one row under one new id.
    Json first = order(QString(), QStringLiteral("SO-N"), 12.5);
    first["clientOrderMainID"] = nullptr;
    seed("sales-orders", Json::array({first}));
    ASSERT_EQ(pullOrders().code, "1000");
    const Json created = rows("SELECT clientOrderMainID, syncStatus FROM xs_order");
    ASSERT_EQ(created.size(), 1u);
    // The id made by the first pull is kept for the later comparison: the second pull has to find
    // the row by its orderCode and keep this id instead of making another.
    const Json id = created.at(0).at("clientOrderMainID");
    EXPECT_EQ(id.get<std::string>().size(), 36u);
    EXPECT_EQ(created.at(0).at("syncStatus"), Json(2));

    // The terminal moves to 09:10 and the simulator by 20 minutes from 08:50, also to 09:10. What
    // is seeded next is thus stamped after the stored watermark of 08:59 and is received.
    m_clock.clock().advance(600 * 1000);
    sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", 1200 * 1000}});
    // The simulator keys its orders by client id: this one replaces the first.
    first["totalFAmount"] = 20;
    seed("sales-orders", Json::array({first}));
    const ApiResponse<int> again = pullOrders();
    ASSERT_EQ(again.code, "1000") << again.message.toStdString();
    EXPECT_EQ(again.data, 1);
    EXPECT_EQ(rows("SELECT clientOrderMainID, totalFAmount FROM xs_order"),
              Json::array({Json{{"clientOrderMainID", id}, {"totalFAmount", 20}}}));

    // An order the terminal holds under its own id, received without one.
    putOrder(order(QStringLiteral("mine"), QStringLiteral("SO-M"), 5, QStringLiteral("local")), 2);
    m_clock.clock().advance(600 * 1000);
    sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", 1200 * 1000}});
    // Still without a client id, but now with the code of the local row "mine". The amounts 20 and
    // 5 differ and the status is 2, so the row is overwritten under its own id; with the SO-N row
    // that makes two.
    first["orderCode"] = "SO-M";
    seed("sales-orders", Json::array({first}));
    ASSERT_EQ(pullOrders().code, "1000");
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("xs_order")), 2);
    const Json mine = localDoc(QStringLiteral("xs_order"), QStringLiteral("clientOrderMainID"),
                               QStringLiteral("mine"));
    EXPECT_EQ(mine.at("remark"), Json("cloud"));
    EXPECT_EQ(mine.at("syncStatus"), Json(2));
}

TEST_F(DocumentPullsTest, AnOrderWithoutClientIdNeverReplacesAWaitingLocalOrder)
{
    // The amounts 5 and 12.5 give different fingerprints, so only the waiting status keeps this
    // row. The order has to be matched by its code, or it would be added as a second row for SO-W.
    putOrder(order(QStringLiteral("mine"), QStringLiteral("SO-W"), 5, QStringLiteral("local")), 1);
    Json received = order(QString(), QStringLiteral("SO-W"), 12.5);
    received["clientOrderMainID"] = "";
    seed("sales-orders", Json::array({received}));
    const ApiResponse<int> answer = pullOrders();
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 0);
    EXPECT_EQ(rows("SELECT clientOrderMainID, syncStatus, "
                   "json_extract(jsonContent, '$.remark') AS remark FROM xs_order"),
              Json::parse(R"([{"clientOrderMainID":"mine","syncStatus":1,"remark":"local"}])"));
}

// ---- bad input and failures ----

TEST_F(DocumentPullsTest, AnUnreadableOrderIsSkippedAndNamedWhileTheRestIsWritten)
{
    seedOrders(3);
    // Rows count from zero, so row 1 is the second order, o-2; o-1 and o-3 are the two that are
    // written.
    fault(Json{{"method", "POST"},
               {"path", "datasync/sales-orders/query-list"},
               {"effect", "wrongKind"},
               {"row", 1},
               {"field", "orderCode"}});
    const ApiResponse<int> answer = pullOrders();
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    EXPECT_EQ(answer.data, 2);
    EXPECT_EQ(rows("SELECT clientOrderMainID FROM xs_order ORDER BY clientOrderMainID"),
              Json::parse(R"([{"clientOrderMainID":"o-1"},{"clientOrderMainID":"o-3"}])"));
    const Json version = versionRow(QStringLiteral("xs_order"));
    // A skipped order does not hold the watermark back: it moves as after a complete pull, and the
    // version row's reason records the skip, starting with the time mark and the number of skipped
    // records.
    EXPECT_EQ(version.at("lastEditAt"), Json(mark()));
    const QString reason = PosJson::toQString(version.at("reason"));
    EXPECT_TRUE(reason.startsWith(mark() + QStringLiteral(",skipped 1 records: ")))
        << reason.toStdString();
}

TEST_F(DocumentPullsTest, AFailedPageOrAnEmptyPullKeepsTheWatermark)
{
    // The row is read from a database no pull has touched yet, so the set-up already provides a
    // version row for bills.
    const Json before = versionRow(QStringLiteral("ar_needbill"));
    fault(Json{{"method", "POST"},
               {"path", "datasync/ar-needs/query-list"},
               {"effect", "status"},
               {"status", 500},
               {"message", "bills are down"}});
    const ApiResponse<int> failed = pullBills();
    EXPECT_EQ(failed.code, "1001");
    EXPECT_THAT(failed.message.toStdString(), HasSubstr("bills are down"));
    // The whole row is compared, so a failed pull may change neither lastEditAt nor lastPullAt.
    EXPECT_EQ(versionRow(QStringLiteral("ar_needbill")), before);

    // The fault was used up by the first request, so this pull reaches the simulator, where no
    // bill is seeded. It succeeds and records that it ran in lastPullAt, but keeps lastEditAt
    // since nothing was received.
    const ApiResponse<int> empty = pullBills();
    EXPECT_EQ(empty.code, "1000");
    EXPECT_EQ(empty.data, 0);
    const Json version = versionRow(QStringLiteral("ar_needbill"));
    EXPECT_EQ(version.at("lastEditAt"), before.at("lastEditAt"));
    EXPECT_EQ(version.at("lastPullAt"), Json(mark()));
}

TEST_F(DocumentPullsTest, APageWhoseLocalCopiesCannotBeReadIsNotWritten)
{
    seedOrders(2);
    // Without the local copies nothing is known to be safe to replace.
    awaitTask(DbDataProvider::instance().executeSql(QStringLiteral("DROP TABLE xs_order")));
    const Json before = versionRow(QStringLiteral("xs_order"));
    const ApiResponse<int> answer = pullOrders();
    EXPECT_EQ(answer.code, "1001");
    EXPECT_THAT(answer.message.toStdString(), HasSubstr("xs_order"));
    // The version row is unchanged, so the next pull starts from the same watermark and asks for
    // these orders again.
    EXPECT_EQ(versionRow(QStringLiteral("xs_order")), before);
}

// ---- receivable bills ----

TEST_F(DocumentPullsTest, ABillIsPassedOverWhenItsCopyIsRecentOrTheTerminalBilledItJustNow)
{
    const QString oldBillTime = TimeText::localText(kOrdersNow.addDays(-1));
    // Bill times are measured from the terminal's clock and written as local time, unlike the
    // update times below, which are UTC text measured from the simulator's stamp.
    const auto localSince = [](qint64 seconds) {
        return TimeText::localText(kOrdersNow.addSecs(-seconds));
    };
    struct Case {
        const char *name;
        // The local copy: absent, or its amount, update time and status.
        bool hasCopy;
        double localAmount;
        std::optional<QString> localUpdate;
        std::optional<qint64> status;
        // The received bill's localBillTime.
        QString billTime;
        bool written;
    };
    const QString simStamp = TimeText::utcText(kSimNow);
    // Each received bill is stamped 08:50:00, so 359 seconds before it is 08:44:01 and 360 seconds
    // is 08:44:00, the two sides of the six-minute limit.
    const auto updatedBefore = [](qint64 seconds) {
        return TimeText::utcText(kSimNow.addSecs(-seconds));
    };
    // With a local copy present, three rules keep it: an equal fingerprint with update times less
    // than six minutes apart in either direction, a received bill time less than four minutes old,
    // or status 1 or 3. Both limits are exclusive, so exactly 360 or 240 seconds lets the bill
    // through. A time that is missing or unreadable does not trigger its rule. Eight of the
    // fifteen bills are written.
    const std::vector<Case> cases{
        {"same fingerprint, 5 min 59 s apart", true, 10, updatedBefore(359), 2, oldBillTime, false},
        {"same fingerprint, 5 min 59 s later", true, 10, TimeText::utcText(kSimNow.addSecs(359)), 2,
         oldBillTime, false},
        {"same fingerprint, 6 min apart", true, 10, updatedBefore(360), 2, oldBillTime, true},
        {"6 min apart, billed 2 min ago", true, 10, updatedBefore(360), 2, localSince(120), false},
        {"6 min apart, billed 3 min 59 s ago", true, 10, updatedBefore(360), 2, localSince(239),
         false},
        {"6 min apart, billed 4 min ago", true, 10, updatedBefore(360), 2, localSince(240), true},
        {"6 min apart, unreadable bill time", true, 10, updatedBefore(360), 2, "yesterday", true},
        {"same fingerprint, unreadable update time", true, 10, QStringLiteral("soon"), 2,
         oldBillTime, true},
        {"same fingerprint, no update time", true, 10, std::nullopt, 2, oldBillTime, true},
        {"another fingerprint, billed 1 min ago", true, 4, simStamp, 2, localSince(60), false},
        {"no local copy, billed 1 min ago", false, 0, std::nullopt, std::nullopt, localSince(60),
         true},
        {"another fingerprint, pushed", true, 4, simStamp, 2, oldBillTime, true},
        {"another fingerprint, clean", true, 4, simStamp, std::nullopt, oldBillTime, true},
        {"another fingerprint, waiting", true, 4, simStamp, 1, oldBillTime, false},
        {"another fingerprint, held back", true, 4, simStamp, 3, oldBillTime, false},
    };
    Json cloud = Json::array();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        const QString id = QStringLiteral("b-%1").arg(i + 1);
        const QString code = QStringLiteral("AR-%1").arg(i + 1);
        Json received = bill(id, code, 10);
        received["localBillTime"] = c.billTime;
        cloud.push_back(simBill(received, id));
        // Without a copy there is nothing to protect, so that bill is written although it was
        // billed a minute ago.
        if (c.hasCopy) {
            Json local = bill(id, code, c.localAmount, QStringLiteral("local"));
            // A missing update time becomes an explicit null in the stored document.
            local["updateTimestamp"] = c.localUpdate ? Json(*c.localUpdate) : Json();
            putBill(local, c.status);
        }
    }
    seed("ar-needs", cloud);

    const ApiResponse<int> answer = pullBills();

    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    int written = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Json row = localDoc(QStringLiteral("ar_needbill"), QStringLiteral("clientNeedBillID"),
                                  QStringLiteral("b-%1").arg(i + 1));
        ASSERT_FALSE(row.is_null());
        if (cases[i].written) {
            ++written;
            EXPECT_EQ(row.at("remark"), Json("cloud"));
            // A pulled bill has no status of its own; one uploaded from here
            // stays uploaded.
            EXPECT_EQ(row.at("syncStatus"), cases[i].status == 2 ? Json(2) : Json());
        } else {
            EXPECT_EQ(row.at("remark"), Json("local"));
            EXPECT_EQ(row.at("syncStatus"), cases[i].status ? Json(*cases[i].status) : Json());
        }
    }
    EXPECT_EQ(answer.data, written);
    EXPECT_EQ(versionRow(QStringLiteral("ar_needbill")).at("lastEditAt"), Json(mark()));
}

TEST_F(DocumentPullsTest, ABillGetsItsPaymentMethodsFromItsActivities)
{
    // Builds a payActivities list; a null pointer in the codes gives an activity that has an
    // amount but no ssCode.
    const auto activities = [](std::initializer_list<const char *> codes) {
        Json list = Json::array();
        for (const char *code : codes)
            list.push_back(code ? Json{{"ssCode", code}, {"payAmount", 1}}
                                : Json{{"payAmount", 1}});
        return list;
    };
    struct Case {
        const char *name;
        Json paymentMethods;
        Json payActivities;
        const char *expected;
    };
    // Methods sent with the bill win over its activities. Otherwise the activities' codes are
    // joined in order with a semicolon after each, so S01 and S02 give "S01;S02;", and an activity
    // without a code adds nothing.
    const std::vector<Case> cases{
        {"given", "S01;", activities({"S09"}), "S01;"},
        {"absent, two activities", Json(), activities({"S01", "S02"}), "S01;S02;"},
        {"empty, one activity without a code", "", activities({"S01", nullptr}), "S01;"},
        {"absent, no activities", Json(), Json(), ""},
        {"absent, an empty list", Json(), Json::array(), ""},
    };
    Json cloud = Json::array();
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString id = QStringLiteral("b-%1").arg(i + 1);
        Json received = bill(id, QStringLiteral("AR-%1").arg(i + 1), 10);
        // A null in the table means the field is left out of the document altogether, not sent as
        // null.
        if (!cases[i].paymentMethods.is_null())
            received["paymentMethods"] = cases[i].paymentMethods;
        if (!cases[i].payActivities.is_null())
            received["payActivities"] = cases[i].payActivities;
        cloud.push_back(simBill(received, id));
    }
    seed("ar-needs", cloud);
    ASSERT_EQ(pullBills().code, "1000");
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The value is kept twice, in a column and inside jsonContent, and both must agree, so the
        // derived text has to be set before the document is stored.
        const Json found = rows(QStringLiteral("SELECT paymentMethods, json_extract(jsonContent, "
                                               "'$.paymentMethods') AS inJson FROM ar_needbill "
                                               "WHERE clientNeedBillID = 'b-%1'")
                                    .arg(i + 1));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.at(0).at("paymentMethods"), Json(cases[i].expected));
        EXPECT_EQ(found.at(0).at("inJson"), Json(cases[i].expected));
    }
}

TEST_F(DocumentPullsTest, ABillWithoutClientIdKeepsTheIdOfItsLocalRow)
{
    // Same code as the first received bill but another amount, 4 against 10, and already pushed:
    // the row is overwritten, and the point is that its id stays "mine".
    putBill(bill(QStringLiteral("mine"), QStringLiteral("AR-M"), 4, QStringLiteral("local")), 2);
    Json known = bill(QString(), QStringLiteral("AR-M"), 10);
    // The two bills lack their id in different ways: here the field is absent, in the next one it
    // is null.
    known.erase("clientNeedBillID");
    Json fresh = bill(QString(), QStringLiteral("AR-N"), 10);
    fresh["clientNeedBillID"] = nullptr;
    seed("ar-needs", Json::array({simBill(known, "k-m"), simBill(fresh, "k-n")}));
    ASSERT_EQ(pullBills().code, "1000");
    const Json first =
        rows("SELECT clientNeedBillID, needBillCode FROM ar_needbill ORDER BY needBillCode");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.at(0), Json::parse(R"({"clientNeedBillID":"mine","needBillCode":"AR-M"})"));
    const Json newId = first.at(1).at("clientNeedBillID");
    EXPECT_EQ(newId.get<std::string>().size(), 36u);

    // Changed in the cloud and pulled again: the same two rows.
    m_clock.clock().advance(600 * 1000);
    sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", 1200 * 1000}});
    // Only this bill is changed after the simulator's clock has moved to 09:10, so it alone is
    // newer than the watermark of 08:59 and the second pull writes one bill.
    sim().admin("PATCH", QStringLiteral("rows/ar-needs/k-n"), Json{{"billAmount", 30}});
    const ApiResponse<int> again = pullBills();
    ASSERT_EQ(again.code, "1000") << again.message.toStdString();
    EXPECT_EQ(again.data, 1);
    // AR-N is found again by its code and keeps the id made in the first pull; the row of AR-M is
    // not touched.
    EXPECT_EQ(
        rows("SELECT clientNeedBillID, needBillCode FROM ar_needbill ORDER BY needBillCode"),
        Json::array({first.at(0), Json{{"clientNeedBillID", newId}, {"needBillCode", "AR-N"}}}));
}

// ---- what another terminal of the department pushed ----

TEST_F(DocumentPullsTest, DocumentsAnotherTerminalPushedArePulledOfTheDepartmentAndTheKeptDays)
{
    // Stored as the other terminal's uploads leave them: the upload requests.
    SalesOrderMainDTO pushed = SalesOrderMainDTO::fromJson(
        order(QStringLiteral("b-order"), QStringLiteral("SO-B1"), 12.5, QStringLiteral("B")));
    // The request built by the upload converter is seeded instead of the local document, so the
    // pull has to cope with exactly the fields an upload sends.
    const Json orderReq = SalesOrderToSalesOrderReqConverter().convert(pushed).toJson();
    Json otherDept = orderReq;
    otherDept["clientOrderMainID"] = "b-order-2";
    otherDept["deptCode"] = "D002";
    // Billed before the kept days.
    Json old = orderReq;
    old["clientOrderMainID"] = "b-order-old";
    // One day before the earliest kept bill date of 22 October, so the order falls just outside
    // the search.
    old["billDate"] = "2026-10-21T00:00:00.000";
    seed("sales-orders", Json::array({orderReq, otherDept, old}));
    ArNeedBillDTO pushedBill = ArNeedBillDTO::fromJson(
        bill(QStringLiteral("b-bill"), QStringLiteral("AR-B1"), 10, QStringLiteral("B")));
    seed("ar-needs", Json::array({simBill(pushedBill.generateArNeedReq().toJson(), "b-bill")}));
    // A's own order waiting for upload is left alone.
    putOrder(order(QStringLiteral("a-order"), QStringLiteral("SO-A1"), 3, QStringLiteral("A")), 1);

    const ApiResponse<int> orders = pullOrders();
    const ApiResponse<int> bills = pullBills();

    ASSERT_EQ(orders.code, "1000") << orders.message.toStdString();
    ASSERT_EQ(bills.code, "1000") << bills.message.toStdString();
    // Of the three seeded orders only b-order is both of department D001 and within the kept days.
    EXPECT_EQ(orders.data, 1);
    EXPECT_EQ(bills.data, 1);
    EXPECT_EQ(rows("SELECT clientOrderMainID, orderCode, deptCode, syncStatus, "
                   "json_extract(jsonContent, '$.remark') AS remark FROM xs_order "
                   "ORDER BY clientOrderMainID"),
              Json::parse(R"([
                {"clientOrderMainID":"a-order","orderCode":"SO-A1","deptCode":"D001",
                 "syncStatus":1,"remark":"A"},
                {"clientOrderMainID":"b-order","orderCode":"SO-B1","deptCode":"D001",
                 "syncStatus":2,"remark":"B"}])"));
    const Json billRows = rows("SELECT clientNeedBillID, needBillCode, syncStatus, paymentMethods, "
                               "json_extract(jsonContent, '$.remark') AS remark FROM ar_needbill");
    ASSERT_EQ(billRows.size(), 1u);
    EXPECT_EQ(billRows.at(0).at("needBillCode"), Json("AR-B1"));
    // The bill was built with the id "b-bill", yet the pulled row has a new one of 36 characters:
    // the id does not come back with the uploaded request, so this terminal makes its own.
    EXPECT_EQ(billRows.at(0).at("clientNeedBillID").get<std::string>().size(), 36u);
    // Unlike a pulled order, which is stored with status 2, a bill that had no local copy gets no
    // status.
    EXPECT_TRUE(billRows.at(0).at("syncStatus").is_null());
    EXPECT_EQ(billRows.at(0).at("paymentMethods"), Json(""));
    EXPECT_EQ(billRows.at(0).at("remark"), Json("B"));
}

} // namespace
