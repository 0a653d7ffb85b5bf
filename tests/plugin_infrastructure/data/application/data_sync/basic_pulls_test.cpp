/*
 * Runs the basic-data pulls of SyncBasicDataService against the cloud simulator and compares three
 * things: the answer, the rows in the SQLite file and the version row. Test data goes into the
 * simulator through its admin calls, a pull carries it into the database, and the checks read the
 * file by SQL instead of through the service. One fixture works on the simulator's demo data, the
 * derived one on an emptied simulator that each test fills itself. Both rely on a fake clock that
 * moves only when a test advances it, so the watermark a pull should write can be computed
 * beforehand with mark(). The customer pull starts further work beside itself, which a test has to
 * await before it counts that work's rows or ends.
 */
#include "common/id_generator.h"
#include "common/secret_store.h"
#include "data/application/data_sync/master_sync_events.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/basic/customer_brief.h"
#include "data/log/print_log_brief.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "utils/time/time_text.h"

#include <QCoreApplication>
#include <QThread>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Which of a collection's rows a department sees.
enum class Dept { all, exact, generalOrExact };

// The basic-data pulls against the cloud simulator, on a database made by
// the set-up, under a fake clock set a while after the simulator seeded its
// rows, so that the watermarks lie after every seeded change.
class BasicPullsTest : public DataServiceFixture {
protected:
    // The reset comes before useSimulator(), which reads the simulator's address, merchant and
    // clock and builds the service on them.
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        sim().resetDemo();
        useSimulator();
    }

    // Undoes useSimulator() in reverse: the service goes first, while the id generator and the
    // clock it was built under are still in place. The generator is a member of this fixture and
    // was registered by address, so it has to be withdrawn before the fixture object is destroyed.
    void TearDown() override
    {
        m_pulls.reset();
        IdGenerator::setInstance(nullptr);
        m_clock.reset();
        DataServiceFixture::TearDown();
    }

    // Points the terminal at the simulator and starts the fake clock ten
    // minutes after the simulator's now, whose clock then stands still.
    void useSimulator()
    {
        options().cloudServerAddress = sim().baseUrl();
        options().merchantID = sim().merchant();
        options().deptCode = QStringLiteral("D001");
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
        // The reply is read as UTC when it carries no zone. A local reading would shift the fake
        // clock against the simulator's row times by the machine's offset.
        const QDateTime simNow = TimeText::parse(PosJson::toQString(sim().admin("GET", "clock")),
                                                 TimeText::Zoneless::Utc);
        sim().admin("POST", QStringLiteral("clock"), Json{{"set", TimeText::utcText(simNow)}});
        m_clock.reset();
        // With the simulator at 12:00:00 the terminal stands at 12:10:00 and a pull started now is
        // marked 12:09:00. Rows the simulator stamps at 12:00:00 therefore lie before that
        // watermark. A test that wants a later change to be pulled has to move the simulator's
        // clock forward too.
        m_clock.emplace(simNow.addSecs(600));
        IdGenerator::setInstance(&m_ids);
        // Built last, when the options, the clock and the id generator are all set.
        m_pulls = std::make_unique<SyncBasicDataService>(DbDataProvider::instance());
    }

    static CloudSimProcess &sim() { return CloudSimProcess::instance(); }

    // The time mark of a pull started now.
    QString mark() { return TimeText::utcText(m_clock->clock().nowUtc().addSecs(-60)); }

    // Gives a pull the version it would start from: the stored row, or a new one with version 1.0
    // and no watermark when the table has no row yet.
    DbVersion storedVersion(const QString &table)
    {
        const auto row = awaitTask(DbDataProvider::instance().getById<DbVersion>(table));
        if (row)
            return *row;
        DbVersion fresh;
        fresh.id = table;
        fresh.version = 1.0;
        return fresh;
    }

    // Runs the pull the way the list offers it: finds the entry by table name and awaits its sync
    // action. Without an explicit version the stored one is used, so a second call continues from
    // the watermark the first one left.
    ApiResponse<int> pull(const QString &table, std::optional<DbVersion> version = std::nullopt)
    {
        for (const SyncDataDefine &define : m_pulls->listSyncDataDefines()) {
            // The task is awaited inside the loop, so the list entry and its action live until the
            // pull has ended.
            if (define.tableName == table)
                return awaitTask(define.syncAction(version ? *version : storedVersion(table)));
        }
        // ADD_FAILURE marks the test as failed but lets it run on. The fatal ASSERT macros cannot
        // be used in a function that returns a value, hence the failure answer after it.
        ADD_FAILURE() << "no pull entry for " << table.toStdString();
        return ApiResponse<int>::failure(QStringLiteral("no entry"));
    }

    Json versionRow(const QString &table) const { return sqliteVersionRow(dbFile(), table); }

    // Queries the database file itself, so the checks don't depend on how DbDataProvider maps or
    // caches a row.
    Json rows(const QString &sql) const { return sqliteCli(dbFile(), sql); }
    qint64 count(const QString &table) const { return sqliteCount(dbFile(), table); }

    // The simulator's rows of a collection that the terminal's department sees.
    qint64 simCount(const QString &collection, Dept rule) const
    {
        qint64 n = 0;
        for (const Json &row : sim().admin("GET", QStringLiteral("rows/") + collection)) {
            // A missing deptCode is read as null, so rows without the field and rows with an
            // explicit null are treated alike.
            const Json dept = row.value("deptCode", Json());
            const bool own = dept == Json("D001");
            const bool general = dept.is_null() || dept == Json("");
            // For three rows with deptCode D001, D002 and null, the rule all counts 3, exact
            // counts 1 and generalOrExact counts 2.
            if (rule == Dept::all || own || (rule == Dept::generalOrExact && general))
                ++n;
        }
        return n;
    }

    // The list queries the simulator received on a resource, in order.
    QList<Json> requestBodies(const QString &endpoint) const
    {
        QList<Json> bodies;
        const QString path = QStringLiteral("/api/") + endpoint + QStringLiteral("/query-list");
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests"))) {
            // The request log keeps each body as text inside its own JSON entry, so the body has
            // to be parsed a second time. The path must match in full, which leaves out other
            // requests on the same resource.
            if (PosJson::toQString(entry.at("path")) == path)
                bodies.append(PosJson::parse(PosJson::toQString(entry.at("body"))));
        }
        return bodies;
    }

    // Adds a fault rule to the simulator. The rule's path is written without the /api/ prefix that
    // the request log shows, and bodyField with bodyValue narrows it to the requests whose body
    // holds that value.
    void fault(Json rule) { sim().admin("POST", QStringLiteral("faults"), rule); }

    // Adds customers from the first to the last number, both included. The codes are padded to
    // five digits, K00001 to K02500, so their text order equals their number order and min and max
    // in SQL name the ends of a range.
    void putCustomers(int from, int to)
    {
        Json list = Json::array();
        for (int i = from; i <= to; ++i)
            list.push_back(Json{{"clientCusID", QStringLiteral("cid-%1").arg(i)},
                                {"cusCode", QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'))},
                                {"cusName", QStringLiteral("Customer %1").arg(i)}});
        sim().admin("POST", QStringLiteral("rows/endpoint-customers"), list);
    }

    // The fixed seed makes the generated ids repeatable from run to run. The service uses this
    // object through the registered pointer, so it must outlive m_pulls.
    SeededIdGenerator m_ids{7};
    // Optional, because the clock starts only when the simulator's time is known and has to end
    // before the base class tears down.
    std::optional<ScopedFakeClock> m_clock;
    std::unique_ptr<SyncBasicDataService> m_pulls;
};

// One expectation for the first-pull test: the local table, the simulator collection that feeds
// it, and which of that collection's rows should arrive.
struct BasicTable {
    const char *table;
    const char *collection;
    Dept rule;
};

// The basic tables, in list order, with the simulator's collection and the
// department rule of its resource.
const BasicTable s_basicTables[] = {
    {"gy_accinformation", "pos-acc-information", Dept::all},
    {"gy_department", "all-org-depts", Dept::all},
    {"gy_deptuser", "dept-users", Dept::exact},
    {"gy_warehouse", "dept-warehouses", Dept::exact},
    {"gy_settlement", "settlements", Dept::all},
    {"gy_paycon", "paycons", Dept::all},
    {"gy_encoding_relation", "relation-codes", Dept::all},
    {"gy_texttemplate", "text-templates", Dept::all},
    {"gy_supplier", "suppliers", Dept::all},
    {"gy_person", "person", Dept::exact},
    {"gy_printlog", "print-log", Dept::exact},
    {"gy_customer", "endpoint-customers", Dept::all},
    {"gy_custype", "cus-types", Dept::all},
    {"gy_return_reason", "return-reasons", Dept::all},
    {"gy_printer_location", "printer-location", Dept::generalOrExact},
    {"gy_printer_location_category", "printer-location-category", Dept::all},
    {"gy_printer_location_product", "printer-location-product", Dept::all},
};

// Pins the order of the pull list as well as its content: the list comparison fails on a moved,
// missing, added or repeated entry.
TEST_F(BasicPullsTest, TheBasicEntriesFollowTheBillNumbersInListOrder)
{
    QStringList tables;
    QStringList always;
    for (const SyncDataDefine &define : m_pulls->listSyncDataDefines()) {
        tables.append(define.tableName);
        // An unset isDefault counts as no, so only entries that set the flag to true are
        // collected.
        if (define.isDefault.value_or(false))
            always.append(define.tableName);
    }
    EXPECT_EQ(tables, (QStringList{"gy_bill",
                                   "gy_billbumber",
                                   "gy_attendance",
                                   "gy_accinformation",
                                   "gy_department",
                                   "gy_deptuser",
                                   "gy_warehouse",
                                   "gy_settlement",
                                   "gy_paycon",
                                   "gy_encoding_relation",
                                   "gy_materialsort",
                                   "gy_materialinfo",
                                   "gy_dept_product_channel",
                                   "gy_sellpricing_main",
                                   "gy_familypromotionmain",
                                   "gy_product_promotionmain",
                                   "gy_sellpromotion",
                                   "gy_texttemplate",
                                   "gy_supplier",
                                   "gy_person",
                                   "gy_printlog",
                                   "gy_customer",
                                   "gy_custype",
                                   "gy_return_reason",
                                   "gy_purchasepricesub",
                                   "gy_cashdeclaration",
                                   "gy_printer_location",
                                   "gy_printer_location_category",
                                   "gy_printer_location_product",
                                   "ar_needbill",
                                   "xs_order",
                                   "eft_channel_payment_activity"}));
    EXPECT_EQ(always, (QStringList{"gy_accinformation", "gy_department", "gy_deptuser",
                                   "gy_printer_location", "gy_printer_location_category",
                                   "gy_printer_location_product"}));
}

// Pulls each basic table twice. The first pull must store exactly the rows the department sees,
// and the second must find nothing new and leave the rows untouched.
TEST_F(BasicPullsTest, AFirstPullFillsEveryTableAndASecondOneWritesNothing)
{
    // Taken once before the loop: the fake clock stands still, so all the pulls in it must write
    // this same mark.
    const QString first = mark();
    for (const BasicTable &t : s_basicTables) {
        SCOPED_TRACE(t.table);
        const ApiResponse<int> answer = pull(QString::fromLatin1(t.table));
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        // The expected number comes from the simulator's own rows, so the test still holds when
        // the demo data changes.
        const qint64 expected = simCount(QString::fromLatin1(t.collection), t.rule);
        EXPECT_EQ(count(QString::fromLatin1(t.table)), expected);
        EXPECT_EQ(answer.data, expected);
        const Json version = versionRow(QString::fromLatin1(t.table));
        ASSERT_TRUE(version.is_object());
        EXPECT_EQ(version.at("lastEditAt"), Json(first));
        EXPECT_EQ(version.at("lastPullAt"), Json(first));
        // A reason is written for skipped records or a failed pull. Null here shows that each demo
        // record was accepted.
        EXPECT_TRUE(version.at("reason").is_null()) << version.dump();
    }
    // The staff relations of the customers are pulled beside the customer pull and may still be
    // under way when it answers. Counting them without this wait would depend on timing.
    awaitTask(m_pulls->waitForDetachedPulls());
    EXPECT_GT(count("gy_customer_person_relation"), 0);
    EXPECT_EQ(count("gy_customer_person_relation"),
              simCount(QStringLiteral("cus-person-relation"), Dept::exact));

    // A minute later: every table asks from its watermark and gets nothing.
    std::map<std::string, Json> before;
    // Keeps the full content of each table, sorted by its first column, so that the later
    // comparison finds changed values too and does not depend on the order of storage.
    for (const BasicTable &t : s_basicTables)
        before[t.table] = rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t.table));
    // The argument is in milliseconds, so the second mark lies exactly one minute after the first
    // and the two can be told apart below.
    m_clock->clock().advance(60000);
    const QString second = mark();
    for (const BasicTable &t : s_basicTables) {
        SCOPED_TRACE(t.table);
        const ApiResponse<int> answer = pull(QString::fromLatin1(t.table));
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        EXPECT_EQ(answer.data, 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t.table)),
                  before[t.table]);
        const Json version = versionRow(QString::fromLatin1(t.table));
        // An answer without rows leaves the watermark where it was and moves only the time of the
        // last pull.
        EXPECT_EQ(version.at("lastEditAt"), Json(first));
        EXPECT_EQ(version.at("lastPullAt"), Json(second));
    }
    const QStringList endpoints{"datasync/settlements", "datasync/relation-codes",
                                "datasync/endpoint-customers", "datasync/text-templates"};
    for (const QString &endpoint : endpoints) {
        SCOPED_TRACE(endpoint.toStdString());
        const QList<Json> bodies = requestBodies(endpoint);
        // Stops here on an empty list, because last() requires at least one element.
        ASSERT_FALSE(bodies.isEmpty());
        // The last request on the resource belongs to the second round and must carry the
        // watermark that the first round stored.
        EXPECT_EQ(bodies.last().at("fromUpdateAt"), Json(first));
    }
}

// A table that was not pulled before must ask with an explicit null, which requests all rows, and
// not with the empty text its version row may hold.
TEST_F(BasicPullsTest, AFirstPullSendsNoWatermark)
{
    ASSERT_EQ(pull("gy_settlement").code, "1000");
    const QList<Json> bodies = requestBodies(QStringLiteral("datasync/settlements"));
    ASSERT_EQ(bodies.size(), 1);
    // The whole body is compared, so an additional or missing field fails as well. This entry is
    // not paged, which is why the page fields are null.
    EXPECT_EQ(bodies[0], Json::parse(R"({"fromUpdateAt":null,"pageIndex":null,"pageSize":null,
                                         "application":null})"));
}

// ---- paged customers ----

class PagedCustomersTest : public BasicPullsTest {
protected:
    // Calls the set-up of DataServiceFixture directly and passes over that of BasicPullsTest,
    // which would load the demo. The departments are added before useSimulator() builds the
    // service.
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        sim().resetEmpty();
        // The pre-log-in headers need a known branch.
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}, Json{{"deptCode", "D002"}}}));
        useSimulator();
    }

    // Takes the stored version and sets the number of pages the pull should expect. The customer
    // pull asks for that many pages at once and looks for further ones only when the last of them
    // is full.
    DbVersion expecting(int pages)
    {
        DbVersion version = storedVersion(QStringLiteral("gy_customer"));
        version.pageCount = pages;
        return version;
    }

    // The page numbers asked so far, in the order in which the simulator logged them. Each request
    // is also checked for the page size of 1000, on which the page arithmetic of these tests
    // rests.
    QList<qint64> pagesAsked() const
    {
        QList<qint64> pages;
        for (const Json &body : requestBodies(QStringLiteral("datasync/endpoint-customers"))) {
            EXPECT_EQ(body.at("pageSize"), Json(1000));
            pages.append(body.at("pageIndex").get<qint64>());
        }
        return pages;
    }

    // Runs the event loop until the simulator holds a request, within a bound.
    static bool heldRequestArrives()
    {
        // Each turn handles events for up to 10 ms and sleeps 1 ms, so the bound is roughly 22
        // seconds plus the time of the admin calls. A pull that asks nothing gives false instead
        // of hanging the test.
        for (int i = 0; i < 2000; ++i) {
            if (!sim().admin("GET", QStringLiteral("held")).empty())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return false;
    }
};

// Shows that the expected pages are requested side by side but stored in page order: 2500
// customers make two full pages of 1000 and a last one of 500.
TEST_F(PagedCustomersTest, ThreeExpectedPagesAreAskedTogether)
{
    putCustomers(1, 2500);
    // Page 0 is held: pages 1 and 2 are asked while it waits.
    fault(Json{{"method", "POST"},
               {"path", "datasync/endpoint-customers/query-list"},
               {"bodyField", "pageIndex"},
               {"bodyValue", 0},
               {"effect", "hold"}});
    // The task is only started here. Awaiting it now would not return, since page 0 stays
    // unanswered until the release below.
    auto task = m_pulls->syncCustomerData(expecting(3));
    ASSERT_TRUE(heldRequestArrives());
    QList<qint64> asked;
    // Polls until both other pages are logged. The held request itself does not appear in the log
    // before it is released, so two entries are the goal here and three at the end.
    for (int i = 0; i < 2000 && asked.size() < 2; ++i) {
        asked = pagesAsked();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(asked, (QList<qint64>{1, 2}));
    // While page 0 is missing nothing may be stored, even if pages 1 and 2 have been answered.
    EXPECT_EQ(count("gy_customer"), 0);
    const Json held = sim().admin("GET", QStringLiteral("held"));
    sim().admin("POST", QStringLiteral("held/release"), Json{{"id", held.at(0).at("id")}});
    const ApiResponse<int> answer = awaitTask(std::move(task));
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    EXPECT_EQ(answer.data, 2500);
    EXPECT_EQ(count("gy_customer"), 2500);
    // Page 2 brings only 500 rows and is therefore the last one: no fourth request follows.
    EXPECT_EQ(pagesAsked().size(), 3);
    EXPECT_EQ(versionRow("gy_customer").at("lastEditAt"), Json(mark()));
    awaitTask(m_pulls->waitForDetachedPulls());
}

// A page of exactly 1000 rows may have a successor, so page 1 is asked although only one page was
// expected. It comes back empty, which ends the pull as a success.
TEST_F(PagedCustomersTest, AFullSinglePageAsksForTheNext)
{
    putCustomers(1, 1000);
    const ApiResponse<int> answer = awaitTask(m_pulls->syncCustomerData(expecting(1)));
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    EXPECT_EQ(answer.data, 1000);
    EXPECT_EQ(pagesAsked(), (QList<qint64>{0, 1}));
    EXPECT_EQ(versionRow("gy_customer").at("lastEditAt"), Json(mark()));
    EXPECT_EQ(versionRow("gy_customer").at("lastPullAt"), Json(mark()));
    awaitTask(m_pulls->waitForDetachedPulls());
}

// When nothing was received there is no change to remember, so the pull succeeds with 0 and the
// next one starts from the beginning again.
TEST_F(PagedCustomersTest, AnEmptyFirstPullMovesOnlyTheLastPullTime)
{
    const ApiResponse<int> answer = awaitTask(m_pulls->syncCustomerData(expecting(1)));
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 0);
    // The set-up's empty watermark stays as it was.
    EXPECT_EQ(versionRow("gy_customer").at("lastEditAt"), Json(""));
    EXPECT_EQ(versionRow("gy_customer").at("lastPullAt"), Json(mark()));
}

// Page 1 fails while page 0 is good. Page 0 stays stored and page 2 is left out. Since the
// watermark does not move, the next pull asks for everything again and closes the gap.
TEST_F(PagedCustomersTest, AFailingMiddlePageKeepsTheEarlierPagesAndTheVersionRow)
{
    putCustomers(1, 2500);
    // Taken before the pull, so that the final comparison covers every column of the version row,
    // the reason and the pull time included.
    const Json before = versionRow("gy_customer");
    fault(Json{{"method", "POST"},
               {"path", "datasync/endpoint-customers/query-list"},
               {"bodyField", "pageIndex"},
               {"bodyValue", 1},
               {"effect", "status"},
               {"status", 500},
               {"message", "page one failed"}});
    const ApiResponse<int> answer = awaitTask(m_pulls->syncCustomerData(expecting(3)));
    EXPECT_EQ(answer.code, "1001");
    EXPECT_THAT(answer.message.toStdString(), HasSubstr("page one failed"));
    EXPECT_EQ(count("gy_customer"), 1000);
    // Together with the count of 1000 these two ends show that the stored rows are those of page 0
    // and that none came from page 2.
    EXPECT_EQ(rows("SELECT min(cusCode) AS lo, max(cusCode) AS hi FROM gy_customer"),
              Json::parse(R"([{"lo":"K00001","hi":"K01000"}])"));
    EXPECT_EQ(versionRow("gy_customer"), before);
    awaitTask(m_pulls->waitForDetachedPulls());
}

// Five records are offered: one lacks its cusCode and one is damaged on the way, which leaves
// three to store. A bad record must neither fail the page nor hold back the watermark.
TEST_F(PagedCustomersTest, PoisonRecordsAreSkippedAndNamedInTheReason)
{
    putCustomers(1, 4);
    sim().admin("POST", QStringLiteral("rows/endpoint-customers"),
                Json{{"clientCusID", "cid-nocode"}, {"cusName", "No code"}});
    // The third row's cusName arrives as a number.
    fault(Json{{"method", "POST"},
               {"path", "datasync/endpoint-customers/query-list"},
               {"effect", "wrongKind"},
               {"row", 2},
               {"field", "cusName"}});
    const ApiResponse<int> answer = awaitTask(m_pulls->syncCustomerData(expecting(1)));
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    // Skipped records are not counted as received, unlike rows that are kept because of a pending
    // upload.
    EXPECT_EQ(answer.data, 3);
    EXPECT_EQ(count("gy_customer"), 3);
    const Json version = versionRow("gy_customer");
    EXPECT_EQ(version.at("lastEditAt"), Json(mark()));
    const QString reason = PosJson::toQString(version.at("reason"));
    // The reason starts with the mark of the pull, then a comma, then the number of skipped
    // records and their description.
    EXPECT_TRUE(reason.startsWith(mark() + QStringLiteral(",skipped 2 records: ")))
        << reason.toStdString();
    // The description grows with the skipped records, so the text has to be held to 255
    // characters.
    EXPECT_LE(reason.size(), 255);
    awaitTask(m_pulls->waitForDetachedPulls());
}

// A customer that the cloud sends without a client id is matched by cusCode. The id generated at
// the first pull must survive the update, while a new cusCode gets an id of its own.
TEST_F(PagedCustomersTest, ACustomerWithoutClientIdKeepsTheLocalRowsId)
{
    sim().admin("POST", QStringLiteral("rows/endpoint-customers"),
                Json{{"clientCusID", nullptr}, {"cusCode", "K9"}, {"cusName", "First"}});
    ASSERT_EQ(awaitTask(m_pulls->syncCustomerData(expecting(1))).code, "1000");
    const Json firstRows = rows("SELECT clientCusID, cusName FROM gy_customer");
    ASSERT_EQ(firstRows.size(), 1u);
    const Json id = firstRows.at(0).at("clientCusID");
    // The terminal filled in the missing id itself, in the 36-character text form of a UUID.
    EXPECT_EQ(id.get<std::string>().size(), 36u);

    m_clock->clock().advance(60000);
    // Moves the simulator 20 minutes on, so the next row is stamped after the watermark of the
    // first pull, which lies 9 minutes after the simulator's starting time. Without this step the
    // changed customer would not be sent.
    sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", 1200000}});
    sim().admin("POST", QStringLiteral("rows/endpoint-customers"),
                Json{{"clientCusID", nullptr}, {"cusCode", "K9"}, {"cusName", "Second"}});
    // Starts from the stored version, so this is an incremental pull that asks from the watermark.
    ASSERT_EQ(awaitTask(m_pulls->syncCustomerData(storedVersion("gy_customer"))).code, "1000");
    // The simulator keys its customers by clientCusID: the next one without
    // an id takes that row's place there.
    m_clock->clock().advance(60000);
    sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", 1200000}});
    sim().admin("POST", QStringLiteral("rows/endpoint-customers"),
                Json{{"clientCusID", ""}, {"cusCode", "K10"}, {"cusName", "New"}});
    ASSERT_EQ(awaitTask(m_pulls->syncCustomerData(storedVersion("gy_customer"))).code, "1000");
    const Json after =
        rows("SELECT clientCusID, cusCode, cusName FROM gy_customer ORDER BY cusCode");
    ASSERT_EQ(after.size(), 2u);
    // The rows are sorted as text, where K10 comes before K9. The older customer is therefore the
    // second row.
    EXPECT_EQ(after.at(1).at("cusCode"), "K9");
    EXPECT_EQ(after.at(1).at("clientCusID"), id);
    EXPECT_EQ(after.at(1).at("cusName"), "Second");
    EXPECT_NE(after.at(0).at("clientCusID"), id);
    awaitTask(m_pulls->waitForDetachedPulls());
}

// A local row whose change is still to be uploaded must win over the cloud's version, otherwise
// the change would be lost. The syncStatus of the local row decides this.
TEST_F(PagedCustomersTest, RowsWaitingForUploadAreNotReplaced)
{
    // One local row: its syncStatus and the name that should be stored after the pull. Statuses 1
    // and 3 keep the local name, 2 and 0 take the cloud's.
    struct Case {
        const char *name;
        qint64 status;
        const char *stored;
    };
    const Case cases[] = {
        {"written locally", 1, "Local"},
        {"held back", 3, "Local"},
        {"uploaded", 2, "Cloud"},
        {"clean", 0, "Cloud"},
    };
    Json cloud = Json::array();
    for (const Case &c : cases) {
        CustomerBrief local;
        local.clientCusID = QStringLiteral("cid-") + c.name;
        local.cusCode = QStringLiteral("K-") + c.name;
        local.cusName = QStringLiteral("Local");
        local.syncStatus = c.status;
        // Each case gets its own id and code, so the four rows don't influence one another, and
        // the local and cloud versions differ only in cusName.
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(local)), 1);
        cloud.push_back(Json{{"clientCusID", QStringLiteral("cid-") + c.name},
                             {"cusCode", QStringLiteral("K-") + c.name},
                             {"cusName", "Cloud"}});
    }
    sim().admin("POST", QStringLiteral("rows/endpoint-customers"), cloud);
    const ApiResponse<int> answer = awaitTask(m_pulls->syncCustomerData(expecting(1)));
    EXPECT_EQ(answer.code, "1000");
    // Kept rows still count as received.
    EXPECT_EQ(answer.data, 4);
    // The watermark moves although two rows were kept, so the cloud's version of those rows is not
    // sent again unless it changes.
    EXPECT_EQ(versionRow("gy_customer").at("lastEditAt"), Json(mark()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Json row = rows(QStringLiteral("SELECT cusName FROM gy_customer WHERE clientCusID = "
                                             "'cid-%1'")
                                  .arg(c.name));
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row.at(0).at("cusName"), c.stored);
    }
    awaitTask(m_pulls->waitForDetachedPulls());
}

// Two customers arrive, but only the one with the walk-in identity code raises the event. Its code
// is sent with blanks around it and must be announced trimmed.
TEST_F(PagedCustomersTest, TheWalkInCustomerIsAnnounced)
{
    sim().admin(
        "POST", QStringLiteral("rows/endpoint-customers"),
        Json::array(
            {Json{{"clientCusID", "c1"}, {"cusCode", "C0"}, {"identityCode", " POS-DEFAULT-USER "}},
             Json{{"clientCusID", "c2"}, {"cusCode", "C1"}, {"identityCode", "C1"}}}));
    QStringList announced;
    // The handler writes to the list by reference. The list is declared before the subscription
    // and is therefore destroyed after it.
    auto subscription =
        EventBusUtil::listen<DefaultCustomerSyncEvent>([&](const DefaultCustomerSyncEvent &event) {
            announced.append(event.code + QLatin1Char('/') +
                             event.customer.cusCode.value_or(QString()));
        });
    ASSERT_EQ(awaitTask(m_pulls->syncCustomerData(expecting(1))).code, "1000");
    // Events may still be queued when the pull has answered, so they are delivered before the list
    // is checked.
    FakeClock::drainEvents();
    EXPECT_EQ(announced, QStringList{"POS-DEFAULT-USER/C0"});
    awaitTask(m_pulls->waitForDetachedPulls());
}

// ---- single-request entries ----

TEST_F(PagedCustomersTest, PrintLogsWaitingForUploadAreNotReplaced)
{
    // The local row has the same key as the cloud's p1 but a count of 5 instead of 1, so the
    // stored number tells which of the two won.
    PrintLogBrief local;
    local.clientAttID = QStringLiteral("p1");
    local.deptCode = QStringLiteral("D001");
    local.printTimes = 5;
    local.syncStatus = 1;
    ASSERT_EQ(awaitTask(DbDataProvider::instance().add(local)), 1);
    sim().admin(
        "POST", QStringLiteral("rows/print-log"),
        Json::array({Json{{"clientAttID", "p1"}, {"deptCode", "D001"}, {"printTimes", 1}},
                     Json{{"clientAttID", "p2"}, {"deptCode", "D001"}, {"printTimes", 2}}}));
    const ApiResponse<int> answer = pull("gy_printlog");
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    // The kept row counts as received here too: p1 stays local, p2 is new, and the answer is 2.
    EXPECT_EQ(answer.data, 2);
    EXPECT_EQ(rows("SELECT clientAttID, printTimes FROM gy_printlog ORDER BY clientAttID"),
              Json::parse(R"([{"clientAttID":"p1","printTimes":5},
                              {"clientAttID":"p2","printTimes":2}])"));
}

// Departments arrive with a token that belongs in the secret store and not in the table. Of the
// two stored departments, only the terminal's own, D001, is announced.
TEST_F(PagedCustomersTest, TheBranchTokenGoesToTheSecretStoreAndTheDepartmentIsAnnounced)
{
    // The codes are those the set-up has already posted. The table ends with two rows, so these
    // records take the place of the earlier ones.
    sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                Json::array({Json{{"deptCode", "D001"},
                                  {"deptName", "City"},
                                  {"qivBranchToken", "branch-token-city"}},
                             Json{{"deptCode", "D002"},
                                  {"deptName", "Harbour"},
                                  {"qivBranchToken", "branch-token-harbour"}}}));
    QStringList announced;
    auto subscription =
        EventBusUtil::listen<CurrentDeptSyncEvent>([&](const CurrentDeptSyncEvent &event) {
            announced.append(event.dept.deptCode.value_or(QString()));
        });
    const ApiResponse<int> answer = pull("gy_department");
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    FakeClock::drainEvents();
    EXPECT_EQ(announced, QStringList{"D001"});
    const Json stored =
        rows("SELECT deptCode, deptName, jsonContent FROM gy_department ORDER BY deptCode");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.at(0).at("deptName"), "City");
    // The jsonContent column holds the record as JSON too, so it is a second place from which the
    // token has to be removed.
    EXPECT_THAT(stored.at(0).at("jsonContent").get<std::string>(), HasSubstr("\"City\""));
    // Dumps all columns of both rows, so neither the token's value nor its field name may remain
    // in any of them.
    EXPECT_THAT(rows("SELECT * FROM gy_department").dump(), Not(HasSubstr("branch-token")));
    EXPECT_THAT(rows("SELECT * FROM gy_department").dump(), Not(HasSubstr("qivBranchToken")));
    // Tokens are filed under the department code, so the two departments don't overwrite each
    // other.
    EXPECT_EQ(SecretStore::instance().read(QStringLiteral("department/D001/branchToken")),
              QStringLiteral("branch-token-city"));
    EXPECT_EQ(SecretStore::instance().read(QStringLiteral("department/D002/branchToken")),
              QStringLiteral("branch-token-harbour"));
}

// The PIN arrives as plain text and must not reach any column. What is stored carries the prefix
// of a PBKDF2 hash instead.
TEST_F(PagedCustomersTest, PersonsAreStoredWithProtectedSecretsOnly)
{
    sim().admin("POST", QStringLiteral("rows/person"),
                Json{{"personCode", "P1"}, {"deptCode", "D001"}, {"pinPassWord", "4711"}});
    ASSERT_EQ(pull("gy_person").code, "1000");
    const Json stored = rows("SELECT * FROM gy_person");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_THAT(stored.dump(), Not(HasSubstr("4711")));
    EXPECT_THAT(stored.dump(), HasSubstr("pbkdf2-sha256$"));
}

// The identityCode decides which template is replaced, not the templateCode: T2 takes the place of
// T1 because both are RECEIPT. T3 has no identity and is skipped, so the answer counts 1.
TEST_F(PagedCustomersTest, ATemplateReplacesTheLocalOneOfItsIdentity)
{
    sim().admin("POST", QStringLiteral("rows/text-templates"),
                Json{{"templateCode", "T1"}, {"identityCode", "RECEIPT"}, {"templateName", "old"}});
    ASSERT_EQ(pull("gy_texttemplate").code, "1000");
    m_clock->clock().advance(60000);
    // Without this step the new templates would be stamped before the watermark of the first pull
    // and would not be sent.
    sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", 1200000}});
    sim().admin("POST", QStringLiteral("rows/text-templates"),
                Json::array({Json{{"templateCode", "T2"}, {"identityCode", "RECEIPT"}},
                             Json{{"templateCode", "T3"}}}));
    const ApiResponse<int> answer = pull("gy_texttemplate");
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, 1);
    EXPECT_EQ(rows("SELECT templateCode, identityCode FROM gy_texttemplate"),
              Json::parse(R"([{"templateCode":"T2","identityCode":"RECEIPT"}])"));
    const QString reason = PosJson::toQString(versionRow("gy_texttemplate").at("reason"));
    EXPECT_TRUE(reason.startsWith(mark() + ",skipped 1 records: a record without identityCode"))
        << reason.toStdString();
}

// When a record carries both codes, the itemCode is stored in the column of the product or
// category code, so OLD must not appear in either table.
TEST_F(PagedCustomersTest, APrinterAssignmentTakesItsCodeFromTheItemCode)
{
    sim().admin("POST", QStringLiteral("rows/printer-location-product"),
                Json{{"pid", 1}, {"productCode", "OLD"}, {"itemCode", "M0001"}});
    sim().admin("POST", QStringLiteral("rows/printer-location-category"),
                Json{{"pid", 2}, {"categoryCode", "OLD"}, {"itemCode", "S01"}});
    ASSERT_EQ(pull("gy_printer_location_product").code, "1000");
    ASSERT_EQ(pull("gy_printer_location_category").code, "1000");
    EXPECT_EQ(rows("SELECT productCode FROM gy_printer_location_product"),
              Json::parse(R"([{"productCode":"M0001"}])"));
    EXPECT_EQ(rows("SELECT categoryCode FROM gy_printer_location_category"),
              Json::parse(R"([{"categoryCode":"S01"}])"));
}

// The event follows an answered pull even when this test has put no settings into the simulator,
// but not a failed one: the count stays at 1 after the reply with status 500.
TEST_F(PagedCustomersTest, AccountSettingsAnnounceEveryAnsweredPull)
{
    int announced = 0;
    auto subscription = EventBusUtil::listen<AccInformationSyncEvent>(
        [&](const AccInformationSyncEvent &) { ++announced; });
    ASSERT_EQ(pull("gy_accinformation").code, "1000");
    FakeClock::drainEvents();
    EXPECT_EQ(announced, 1);
    fault(Json{{"method", "POST"},
               {"path", "datasync/pos-acc-information/query-list"},
               {"effect", "status"},
               {"status", 500}});
    EXPECT_NE(pull("gy_accinformation").code, "1000");
    FakeClock::drainEvents();
    EXPECT_EQ(announced, 1);
}

// For a single-request pull a broken reply is recorded in the reason, while the watermark, the
// pull time and the stored rows stay as the last good pull left them.
TEST_F(PagedCustomersTest, ReplyFaultsKeepTheWatermarkAndWriteTheReason)
{
    sim().admin("POST", QStringLiteral("rows/suppliers"), Json{{"supplierCode", "S1"}});
    // A good pull first, so that there is a real watermark and a stored row which the faults could
    // damage.
    ASSERT_EQ(pull("gy_supplier").code, "1000");
    const Json before = versionRow("gy_supplier");
    struct Case {
        const char *effect;
        const char *message;
    };
    const Case cases[] = {{"notJson", ""}, {"cutShort", ""}, {"status", ""}, {"refusal", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        // Each case runs a minute after the one before. The reason must begin with the new mark,
        // so a text left by the earlier case cannot pass.
        m_clock->clock().advance(60000);
        // Removes the rule of the previous case, so that only one effect applies at a time.
        sim().admin("DELETE", QStringLiteral("faults"));
        fault(Json{{"method", "POST"},
                   {"path", "datasync/suppliers/query-list"},
                   {"effect", c.effect},
                   {"status", 500},
                   {"message", std::string(300, 'x')}});
        const ApiResponse<int> answer = pull("gy_supplier");
        EXPECT_NE(answer.code.trimmed(), "1000");
        const Json version = versionRow("gy_supplier");
        EXPECT_EQ(version.at("lastEditAt"), before.at("lastEditAt"));
        EXPECT_EQ(version.at("lastPullAt"), before.at("lastPullAt"));
        const QString reason = PosJson::toQString(version.at("reason"));
        EXPECT_TRUE(reason.startsWith(mark() + QLatin1Char(','))) << reason.toStdString();
        // The fault's message has 300 characters, more than the reason may hold, so a message
        // taken over from the reply has to be cut.
        EXPECT_LE(reason.size(), 255);
        EXPECT_EQ(count("gy_supplier"), 1);
    }
}

// The answer still counts the received record and the watermark advances, so the same prices are
// not asked for again at each pull.
TEST_F(PagedCustomersTest, PurchasePricesAreNotStoredButTheirWatermarkMoves)
{
    sim().admin("POST", QStringLiteral("rows/item-purchase-pricings"),
                Json{{"pid", 1}, {"materialCode", "M1"}});
    const ApiResponse<int> answer = pull("gy_purchasepricesub");
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    EXPECT_EQ(answer.data, 1);
    EXPECT_EQ(versionRow("gy_purchasepricesub").at("lastEditAt"), Json(mark()));
}

// The pid is the key of a barcode relation. Of the three records one has no pid, so two are stored
// and the third is named in the reason without failing the pull.
TEST_F(PagedCustomersTest, BarcodeRelationsAreReplacedByPid)
{
    sim().admin("POST", QStringLiteral("rows/relation-codes"),
                Json::array({Json{{"pid", 1}, {"materialCode", "M1"}, {"relationCode", "111"}},
                             Json{{"pid", 2}, {"materialCode", "M2"}, {"relationCode", "222"}},
                             Json{{"materialCode", "M3"}, {"relationCode", "333"}}}));
    const ApiResponse<int> answer = pull("gy_encoding_relation");
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    EXPECT_EQ(answer.data, 2);
    EXPECT_EQ(count("gy_encoding_relation"), 2);
    EXPECT_THAT(PosJson::toQString(versionRow("gy_encoding_relation").at("reason")).toStdString(),
                HasSubstr("skipped 1 records: a record without pid"));
}

} // namespace
