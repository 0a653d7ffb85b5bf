/*
 * Drives the sync service against a simulated cloud, a SQLite file and a fake clock, all supplied
 * by the shared fixture. The tests set which table definitions the application adds and which
 * names run by default, then await a pull or push and check its answer, the requests the simulator
 * saw and the version rows. Faults added to the simulator make a path fail or hang, and moving the
 * clock by hand triggers retries and separates time stamps. The last test needs no cloud: it
 * checks how row counts turn into page counts.
 */
#include "sync_engine_fixture.h"

#include "data/application/data_sync/pull_data_executor.h"
#include "data/application/data_sync/push_data_executor.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "support/event_loop_wait.h"
#include "support/log_capture.h"
#include "utils/time/time_text.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The clock stands at kNowText when a test begins. A pull stamps its version rows one minute
// behind the clock, whereas a push stamps the clock's own time, so the two constants are not
// interchangeable.
const QString kSyncMark = QStringLiteral("2026-12-21T08:59:00.250Z");
const QString kNowText = QStringLiteral("2026-12-21T09:00:00.250Z");

class DataBaseSyncXServiceTest : public SyncEngineFixture {
protected:
    // Four master tables, the settlements third.
    QList<SyncDataDefine> fourTables()
    {
        // The order is part of the expectations: two of these tables succeed before the
        // settlements fail, and one is left that must not be requested.
        return {
            m_tables.pull<PayConBrief>(QStringLiteral("gy_paycon"),
                                       QStringLiteral("datasync/paycons")),
            m_tables.pull<ReturnReasonBrief>(QStringLiteral("gy_return_reason"),
                                             QStringLiteral("datasync/return-reasons")),
            m_tables.pull<SettlementBrief>(QStringLiteral("gy_settlement"),
                                           QStringLiteral("datasync/settlements")),
            m_tables.pull<SupplierBrief>(QStringLiteral("gy_supplier"),
                                         QStringLiteral("datasync/suppliers")),
        };
    }

    void useFourTables()
    {
        // Both calls are needed: the first supplies the definitions, the second names those that a
        // default run includes beside the always-synced ones.
        m_sync->setExtendPullDefines(fourTables());
        m_sync->setDefaultAutoSyncTableData(
            {"gy_paycon", "gy_return_reason", "gy_settlement", "gy_supplier"}, {});
    }
};

TEST_F(DataBaseSyncXServiceTest, BeforeTheListsAreSetOnlyTheAlwaysSyncedDefinitionsRun)
{
    // An unset isDefault counts as false here, so a definition that merely lacks the flag fails
    // the check too.
    for (const SyncDataDefine &define : m_sync->_listDefaultPullDataDefines())
        EXPECT_TRUE(define.isDefault.value_or(false)) << define.tableName.toStdString();
    EXPECT_EQ(tableNames(m_sync->_listDefaultPushDataDefines()), QStringList{"gy_billbumber"});
}

TEST_F(DataBaseSyncXServiceTest, SelectionsKeepTheListOrderAndCompareTrimmedNames)
{
    // gy_attendance and gy_printer_device are defined but missing from the default names below, so
    // a default push leaves them out. A push by name can still reach them.
    m_sync->setExtendPushDefines({m_tables.upload(QStringLiteral("gy_customer")),
                                  m_tables.upload(QStringLiteral("gy_attendance")),
                                  m_tables.upload(QStringLiteral("gy_printer_device")),
                                  m_tables.upload(QStringLiteral("ar_takingsbill"))});
    // gy_custommenugroup is named but selects nothing, so the thirteen names give twelve
    // definitions.
    m_sync->setDefaultAutoSyncTableData(
        {},
        {"gy_billbumber", "gy_printlog", "gy_customer", "gy_loginlog", "xs_order", "ar_needbill",
         "xs_payment_activity", "eft_channel_payment_activity", "eft_channel_payment_transaction",
         "gy_cashfloat", "gy_cashdeclaration", "ar_takingsbill", "gy_custommenugroup"});
    // The built-in uploads in their order, the application's own customer
    // upload in place of the built-in one.
    EXPECT_EQ(tableNames(m_sync->_listDefaultPushDataDefines()),
              (QStringList{"gy_billbumber", "gy_printlog", "gy_loginlog", "xs_order", "ar_needbill",
                           "xs_payment_activity", "eft_channel_payment_activity",
                           "eft_channel_payment_transaction", "gy_cashfloat", "gy_cashdeclaration",
                           "gy_customer", "ar_takingsbill"}));
    // The caller's order does not matter: gy_attendance comes first because it was defined before
    // ar_takingsbill. An unknown name is dropped without an error.
    EXPECT_EQ(tableNames(m_sync->_listPushDataDefines(
                  {" ar_takingsbill ", "gy_attendance", "no_such_table"})),
              (QStringList{"gy_attendance", "ar_takingsbill"}));
    EXPECT_TRUE(m_sync->_listPullDataDefines({"ar_takingsbill"}).isEmpty());
    // When no definition matches, the push still answers the success code with zero rows, so the
    // code alone does not tell a caller about a misspelt table name.
    const auto nothing = awaitTask(m_sync->pushCustomData({"no_such_table"}));
    EXPECT_EQ(nothing.code, "1000");
    EXPECT_EQ(nothing.data, 0);
}

TEST_F(DataBaseSyncXServiceTest, AFailingThirdTableEndsTheRunWithTheRowsSoFar)
{
    useFourTables();
    addFault(Json{{"path", "datasync/settlements*"}, {"effect", "status"}, {"status", 500}});
    Progress progress;
    const auto result = awaitTask(
        m_sync->pullDefaultBasicData({.force = true, .updateProcess = progress.callback()}));

    EXPECT_NE(result.code, "1000");
    // The always-synced tables run first, then the four in their order: the
    // rows so far are all the rows the tables before the settlements wrote.
    const QStringList run = tableNames(m_sync->_listDefaultPullDataDefines());
    // The index of the failing table is also the number of tables finished before it. The progress
    // check relies on this: one callback for each finished table, none for the failed one.
    const qsizetype failedAt = run.indexOf(QStringLiteral("gy_settlement"));
    ASSERT_EQ(run.mid(failedAt - 2),
              (QStringList{"gy_paycon", "gy_return_reason", "gy_settlement", "gy_supplier"}));
    qint64 received = 0;
    for (const QString &table : run.first(failedAt))
        received += sqliteCount(dbFile(), table);
    ASSERT_GE(received, simCount("paycons") + simCount("return-reasons"));
    EXPECT_EQ(result.data, received);
    EXPECT_EQ(progress.calls.size(), failedAt);
    for (const auto &call : progress.calls)
        EXPECT_FALSE(call.second);
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_paycon")), simCount("paycons"));
    for (const char *table : {"gy_paycon", "gy_return_reason"}) {
        EXPECT_EQ(versionRow(table).at("lastEditAt"), Json(kSyncMark)) << table;
        EXPECT_EQ(versionRow(table).at("lastPullAt"), Json(kSyncMark)) << table;
    }
    // The rows as the database set-up made them, with an empty watermark.
    const Json failed = versionRow(QStringLiteral("gy_settlement"));
    EXPECT_EQ(failed.at("lastEditAt"), Json(""));
    EXPECT_EQ(failed.at("lastPullAt"), Json());
    // The reason is stored as stamp, comma, message, with the stamp one minute behind the clock
    // like the other pull marks. The watermark stays empty, and the repeated run below then brings
    // all the settlements.
    EXPECT_THAT(PosJson::toQString(failed.at("reason")).toStdString(),
                StartsWith((kSyncMark + ",").toStdString()));
    const Json later = versionRow(QStringLiteral("gy_supplier"));
    EXPECT_EQ(later.at("lastEditAt"), Json(""));
    EXPECT_EQ(later.at("lastPullAt"), Json());
    EXPECT_EQ(later.at("reason"), Json());
    EXPECT_TRUE(requestsTo(QStringLiteral("datasync/suppliers")).empty());
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_settlement")), 0);

    clearFaults();
    // The clock now reads 09:01:00.250Z, so the pull stamp becomes 09:00:00.250Z, as the last
    // check expects. Success must also turn the settlements' reason back to null.
    m_clock->advance(60'000);
    const auto again = awaitTask(m_sync->pullDefaultBasicData({.force = true}));
    EXPECT_EQ(again.code, "1000") << again.message.toStdString();
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_settlement")), simCount("settlements"));
    EXPECT_EQ(versionRow(QStringLiteral("gy_settlement")).at("reason"), Json());
    EXPECT_EQ(versionRow(QStringLiteral("gy_supplier")).at("lastPullAt"),
              Json(QStringLiteral("2026-12-21T09:00:00.250Z")));
}

TEST_F(DataBaseSyncXServiceTest, AnInitialPullSkipsPulledTablesAndEndsWithComplete)
{
    useFourTables();
    ASSERT_EQ(awaitTask(m_sync->pullDefaultBasicData({.force = true})).code, "1000");
    // Baseline after a complete pull: the initial pull that follows may add exactly one request to
    // it.
    const qint64 before = requestsTo(QStringLiteral("datasync/")).size();
    Progress progress;
    const auto result = awaitTask(m_sync->pullDefaultBasicData(
        {.forInitialUISync = true, .updateProcess = progress.callback()}));
    EXPECT_EQ(result.code, "1000");
    EXPECT_EQ(result.data, 0);
    const qsizetype tables = m_sync->_listDefaultPullDataDefines().size();
    // One call for each table, skipped ones included, plus a closing call whose flag is true. The
    // first call reports a single table's share: with 8 tables it would be 0.125.
    ASSERT_EQ(progress.calls.size(), tables + 1);
    EXPECT_TRUE(progress.calls.last().second);
    EXPECT_DOUBLE_EQ(progress.calls.first().first, 1.0 / double(tables));
    // Only the counts were asked for.
    const Json after = requestsTo(QStringLiteral("datasync/"));
    ASSERT_EQ(qint64(after.size()), before + 1);
    EXPECT_THAT(PosJson::toQString(after.back().at("path")).toStdString(),
                HasSubstr("datasync/data-explore"));
}

TEST_F(DataBaseSyncXServiceTest, ARunTheMonitorRefusesAnswersSkipped)
{
    useFourTables();
    // A paused monitor refuses unforced runs. The answer still carries the success code, so a
    // caller that must know whether anything ran has to look at the message.
    m_monitor->pause();
    const auto pull = awaitTask(m_sync->pullDefaultBasicData());
    const auto push = awaitTask(m_sync->pushDefaultBusinessData());
    for (const auto &result : {pull, push}) {
        EXPECT_EQ(result.code, "1000");
        EXPECT_EQ(result.message, "skipped");
        EXPECT_EQ(result.data, 0);
    }
    EXPECT_TRUE(requestsTo(QStringLiteral("datasync/")).empty());
}

TEST_F(DataBaseSyncXServiceTest, APushRecordsItsTimeOrItsFailureInTheVersionRows)
{
    m_sync->setExtendPushDefines({m_tables.upload(QStringLiteral("gy_cashfloat"))});
    m_sync->setDefaultAutoSyncTableData({}, {"gy_billbumber", "gy_cashfloat"});
    // The run uploads one row, not seven. Completion has to replace this count with a recount of
    // the file; subtracting would leave 7 - 1 = 6.
    m_monitor->increaseToPushDataRows(7);
    const auto pushed = awaitTask(m_sync->pushDefaultBusinessData(true));
    ASSERT_EQ(pushed.code, "1000") << pushed.message.toStdString();
    EXPECT_EQ(pushed.data, 1);
    for (const char *table : {"gy_billbumber", "gy_cashfloat"}) {
        EXPECT_EQ(versionRow(table).at("lastPushAt"), Json(kNowText)) << table;
        EXPECT_EQ(versionRow(table).at("reason"), Json("")) << table;
    }
    // The recount: nothing waits in the file.
    EXPECT_EQ(m_monitor->toPushDataRows(), 0);
    EXPECT_EQ(m_monitor->pushProcess(), 100);

    const QString message(300, QLatin1Char('m'));
    addFault(
        Json{{"path", "cashfloat"}, {"effect", "status"}, {"status", 500}, {"message", message}});
    // One second separates the failure's stamp from the earlier success, so the unchanged
    // lastPushAt below shows that a failed push leaves that field alone.
    m_clock->advance(1000);
    const auto failed = awaitTask(m_sync->pushCustomData({"gy_cashfloat"}));
    EXPECT_NE(failed.code, "1000");
    EXPECT_EQ(failed.data, 0);
    const Json row = versionRow(QStringLiteral("gy_cashfloat"));
    EXPECT_EQ(row.at("lastPushAt"), Json(kNowText));
    const QString reason = PosJson::toQString(row.at("reason"));
    // The stored reason is cut to 255 characters. The stamp and its comma take 25, which leaves
    // 230 of the 300 message characters. Unlike a failed pull, a failed push stamps the clock's
    // own time.
    EXPECT_EQ(reason.size(), 255);
    EXPECT_TRUE(reason.startsWith(QStringLiteral("2026-12-21T09:00:01.250Z,")))
        << reason.toStdString();
}

TEST_F(DataBaseSyncXServiceTest, AForcedPushWaitsForTheTableAnotherRunPushes)
{
    m_sync->setExtendPushDefines({m_tables.upload(QStringLiteral("gy_cashfloat"))});
    m_sync->setDefaultAutoSyncTableData({}, {"gy_cashfloat"});
    addFault(Json{{"path", "cashfloat"}, {"effect", "hold"}, {"commit", true}});
    auto scheduled = m_sync->pushCustomData({"gy_cashfloat"});
    // Wait until the simulator really holds the first upload; starting the forced run sooner would
    // leave open which of the two got the table first.
    ASSERT_TRUE(spinUntil([&] { return !sim().admin("GET", QStringLiteral("held")).empty(); }));
    auto forced = m_sync->pushDefaultBusinessData(true);
    // Lets the forced run get as far as it can before the checks. The held upload is not in the
    // request log until its release, hence zero requests while the upload counter already stands
    // at 1.
    FakeClock::drainEvents();
    // The forced run waits for the table: its upload has not started.
    EXPECT_EQ(requestsTo(QStringLiteral("cashfloat")).size(), 0u);
    EXPECT_EQ(m_tables.uploads, 1);
    sim().admin("POST", QStringLiteral("held/release"), Json::object());
    ASSERT_TRUE(spinUntil([&] { return scheduled.isReady() && forced.isReady(); }));
    // Waiting does not merge the two runs: the forced one uploads the table again once the first
    // has finished.
    EXPECT_EQ(m_tables.uploads, 2);
    EXPECT_EQ(requestsTo(QStringLiteral("cashfloat")).size(), 2u);
}

TEST_F(DataBaseSyncXServiceTest, TheRetriedPullLogsOncePerMinuteAndStopsAtTheFirstSuccess)
{
    LogCapture logs;
    addFault(Json{
        {"path", "datasync/bill-numbers*"}, {"effect", "status"}, {"status", 500}, {"count", 0}});
    // The task completes before any request is sent: the call only schedules the first attempt,
    // which starts when the clock has advanced by s_retryMs.
    awaitTask(m_sync->pullDataUntilSuccessfulAsync({"gy_billbumber"}, false));
    EXPECT_TRUE(requestsTo(QStringLiteral("datasync/bill-numbers")).empty());
    EXPECT_EQ(m_sync->pendingRetries(), 1);

    const auto failureLines = [&] {
        qint64 lines = 0;
        for (const QString &text : logs.texts(LogLevel::error))
            if (text.contains(QStringLiteral("gy_billbumber")))
                ++lines;
        return lines;
    };
    // Each attempt must finish before the clock moves again; otherwise the attempt counter and the
    // number of elapsed intervals would drift apart.
    for (int attempt = 1; attempt <= 25; ++attempt) {
        m_clock->advance(DataBaseSyncXService::s_retryMs);
        ASSERT_TRUE(spinUntil([&] { return m_sync->finishedRetryAttempts() == attempt; }))
            << attempt;
    }
    // Two minutes of failing: the first line and at most one a minute.
    EXPECT_GE(failureLines(), 1);
    // Lines may fall at the start, after one minute and after two, hence three. Logging each
    // attempt would give 25.
    EXPECT_LE(failureLines(), 3);

    clearFaults();
    m_clock->advance(DataBaseSyncXService::s_retryMs);
    ASSERT_TRUE(spinUntil([&] { return m_sync->pendingRetries() == 0; }));
    const size_t asked = requestsTo(QStringLiteral("datasync/bill-numbers")).size();
    // The 25 failed attempts and the one that succeeded. Six further intervals must add none,
    // which shows that success ended the retry.
    EXPECT_EQ(asked, 26u);
    EXPECT_EQ(m_sync->finishedRetryAttempts(), 26);
    m_clock->advance(6 * DataBaseSyncXService::s_retryMs);
    FakeClock::drainEvents();
    EXPECT_EQ(requestsTo(QStringLiteral("datasync/bill-numbers")).size(), asked);
    EXPECT_THAT(logs.joined().toStdString(), HasSubstr("succeeded"));
}

// An empty optional stands for a table that was never pulled; `asked` tells whether the initial
// pull must request the cloud's counts.
struct CountCase {
    const char *name;
    // lastEditAt of the three large tables; the clock stands at 09:00:00.250Z.
    std::optional<QString> materials, codes, customers;
    bool asked;
};

// Adding WithParamInterface to the existing fixture lets TEST_P reuse its cloud, clock and table
// helpers.
class CloudCountTest : public DataBaseSyncXServiceTest,
                       public ::testing::WithParamInterface<CountCase> {};

TEST_P(CloudCountTest, TheCountsAreAskedOnlyWhenALargeTableIsOlderThanTwoHours)
{
    const CountCase &c = GetParam();
    const std::pair<const char *, std::optional<QString>> rows[] = {
        {"gy_materialinfo", c.materials},
        {"gy_encoding_relation", c.codes},
        {"gy_customer", c.customers}};
    // The version rows are written directly and before the pull, so that the run finds the marks
    // of the case when it decides whether to ask.
    for (const auto &[table, mark] : rows) {
        DbVersion version;
        version.id = QString::fromLatin1(table);
        version.version = 1.0;
        version.lastEditAt = mark;
        awaitTask(DbDataProvider::instance().add(version));
    }
    useFourTables();
    ASSERT_EQ(awaitTask(m_sync->pullDefaultBasicData({.forInitialUISync = true})).code, "1000");
    // One request covers all three tables, and a single old or missing mark is enough to cause it.
    EXPECT_EQ(requestsTo(QStringLiteral("datasync/data-explore")).size(), c.asked ? 1u : 0u);
}

// 06:59:00.000Z is just over two hours and one minute before the clock, while the marks from
// 08:00Z on are about an hour old or less. The case names become part of the test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudCountTest,
    ::testing::Values(CountCase{"AllRecent", "2026-12-21T08:00:00.000Z", "2026-12-21T08:30:00Z",
                                "2026-12-21T08:10:00.000Z", false},
                      // 08:30 at +02:00 is 06:30Z: as text it sorts after the threshold.
                      CountCase{"AnOffsetMarkComparesAsItsInstant", "2026-12-21T08:00:00.000Z",
                                "2026-12-21T08:30:00+02:00", "2026-12-21T08:10:00.000Z", true},
                      CountCase{"OneOlderThanTwoHours", "2026-12-21T06:59:00.000Z",
                                "2026-12-21T08:30:00Z", "2026-12-21T08:10:00.000Z", true},
                      CountCase{"OneNeverPulled", "2026-12-21T08:00:00.000Z", std::nullopt,
                                "2026-12-21T08:10:00.000Z", true}),
    [](const auto &info) { return std::string(info.param.name); });

struct PageCase {
    const char *table;
    qint64 items;
    int pages;
};

TEST(PullPageCountTest, TheCloudCountsSizeThePagesOfTheCountedTables)
{
    // The customer rows follow the whole quotient by 1000 plus one: 2500 gives 2 + 1, 1000 gives 1
    // + 1, and 999 and 0 give 0 + 1. An exact multiple thus gets an additional page, and an empty
    // table still gets one. gy_paycon stays at one page even with 5000 rows.
    const PageCase cases[] = {{"gy_customer", 2500, 3},
                              {"gy_customer", 1000, 2},
                              {"gy_customer", 0, 1},
                              {"gy_materialinfo", 999, 1},
                              {"gy_encoding_relation", 4000, 3},
                              {"xs_order", 301, 2},
                              {"gy_dept_product_channel", 1500, 2},
                              {"gy_paycon", 5000, 1}};
    SyncBasicDataService pulls(DbDataProvider::instance());
    // Which tables are paged is derived from the built-in definitions, so a change there can alter
    // the page numbers expected above.
    const QList<PullDataExecutor::PagedTable> paged =
        PullDataExecutor::pagedTables(pulls.listSyncDataDefines());
    for (const PageCase &c : cases) {
        QList<DbVersion> versions(1);
        versions[0].id = QString::fromLatin1(c.table);
        DataExploreBrief count;
        count.tableName = QString::fromLatin1(c.table);
        count.itemCnt = c.items;
        // The count is matched to the version row by table name and id, and the page count is
        // written into that row in place.
        PullDataExecutor::applyCounts(versions, {count}, paged);
        EXPECT_EQ(versions[0].pageCount, c.pages) << c.table << " " << c.items;
    }
}

} // namespace
