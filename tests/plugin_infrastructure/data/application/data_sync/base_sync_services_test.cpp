/*
 * Checks what happens after a pull or push has its reply: rows are stored, and the table's row in
 * gy_dbversion records the time marks or the reason for a failure. Each run works from a copy of
 * that version row, which may be out of date, so the tests compare the row read directly from the
 * SQLite file with what the run was allowed to change. Pulls own lastEditAt and lastPullAt, pushes
 * own lastPushAt, and neither may alter the layout version. The last test covers the list reader
 * that sets unreadable records aside.
 */
#include "data/application/service/base_pull_service.h"
#include "data/application/service/base_push_service.h"
#include "data/application/service/lenient_list_reader.h"
#include "data/products/material_info_brief.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"

#include <gtest/gtest.h>

namespace {

// The fixed present. kMark is the same instant one minute earlier, the mark a pull records, and
// kOldMark is what the version row holds before a run. The odd 123 milliseconds show that they are
// not dropped.
const QDateTime kNow(QDate(2026, 12, 20), QTime(9, 0, 0, 123), Qt::UTC);
const QString kMark = QStringLiteral("2026-12-20T08:59:00.123Z");
const QString kOldMark = QStringLiteral("2026-12-01T00:00:00.000Z");

class BaseSyncServicesTest : public DataServiceFixture {
protected:
    // Gives a null Json when the row does not exist, and reading a field of that throws, so a
    // missing row fails the test.
    Json versionRow() const
    {
        const Json rows = sqliteCli(
            dbFile(), QStringLiteral("SELECT * FROM gy_dbversion WHERE id = 'test_sync_row'"));
        return rows.empty() ? Json() : rows.at(0);
    }

    // The table's version row as stored, and the copy a run takes of it.
    static DbVersion version(std::optional<QString> lastEditAt)
    {
        DbVersion v;
        v.id = s_syncTestTable;
        v.version = 1.0;
        v.lastEditAt = std::move(lastEditAt);
        v.lastPullAt = kOldMark;
        v.lastPushAt = kOldMark;
        // The old reason is there so that a successful run can be seen to clear it.
        v.reason = QStringLiteral("an earlier failure");
        awaitTask(DbDataProvider::instance().add(v));
        return v;
    }

    ScopedFakeClock m_clock{kNow};
    BasePullService m_pull{DbDataProvider::instance()};
    BasePushService m_push{DbDataProvider::instance()};
};

TEST_F(BaseSyncServicesTest, TheTimeMarkIsAMinuteAgoInUtcWithMilliseconds)
{
    EXPECT_EQ(BasePullService::getSyncStartupTime(), kMark);
}

// One reply to a pull and the version row expected afterwards. An empty Json() in an expected
// field stands for a NULL column.
struct PullCase {
    const char *name;
    bool success;
    // Rows in the reply (none: a reply without data).
    std::optional<int> rows;
    // No value means the table was never pulled, which decides whether an empty reply sets the
    // watermark.
    std::optional<QString> lastEditAt;
    // Set when a handler has already stored the rows itself: the marks still move, but the service
    // must not store anything.
    bool ignoreDataProcess;
    Json expectedLastEditAt;
    Json expectedLastPullAt;
    Json expectedReason;
    qint64 storedRows;
};

class DealPullResponseTest : public BaseSyncServicesTest,
                             public ::testing::WithParamInterface<PullCase> {};

TEST_P(DealPullResponseTest, RecordsThePullInTheVersionRow)
{
    const PullCase &c = GetParam();
    ApiResponse<QList<SyncTestRow>> reply =
        c.success ? ApiResponse<QList<SyncTestRow>>::success()
                  : ApiResponse<QList<SyncTestRow>>::failure(QStringLiteral("cloud away"));
    // A reply without data and a reply with an empty list are separate cases, and both count as
    // nothing new.
    if (c.rows) {
        reply.data = QList<SyncTestRow>{};
        for (int i = 0; i < *c.rows; ++i)
            reply.data->append(SyncTestRow::make(QStringLiteral("r%1").arg(i), "p", 2));
    }
    // The call to version() also writes the starting row to the database, so the run meets a
    // stored row equal to its copy.
    awaitTask(m_pull.dealSyncResponse<SyncTestRow>(reply, version(c.lastEditAt), kMark,
                                                   {.ignoreDataProcess = c.ignoreDataProcess}));
    const Json row = versionRow();
    EXPECT_EQ(row.at("version"), 1.0);
    EXPECT_EQ(row.at("lastEditAt"), c.expectedLastEditAt);
    EXPECT_EQ(row.at("lastPullAt"), c.expectedLastPullAt);
    EXPECT_EQ(row.at("reason"), c.expectedReason);
    // A pull must leave the push mark alone, whether it succeeds or fails.
    EXPECT_EQ(row.at("lastPushAt"), Json(kOldMark));
    EXPECT_EQ(sqliteCount(dbFile(), s_syncTestTable), c.storedRows);
}

// lastEditAt moves when rows arrive, or when an empty reply comes to a table that was never
// pulled. An empty reply to a table pulled before moves only lastPullAt, and a failure moves
// neither mark and writes the reason as time, comma, message.
INSTANTIATE_TEST_SUITE_P(
    Cases, DealPullResponseTest,
    ::testing::Values(PullCase{"FailureKeepsTheMarks", false, std::nullopt, kOldMark, false,
                               Json(kOldMark), Json(kOldMark), Json(kMark + ",cloud away"), 0},
                      PullCase{"NothingNewNeverPulledSetsTheWatermark", true, 0, std::nullopt,
                               false, Json(kMark), Json(kMark), Json(), 0},
                      PullCase{"NothingNewPulledBeforeMovesOnlyThePullMark", true, std::nullopt,
                               kOldMark, false, Json(kOldMark), Json(kMark), Json(), 0},
                      PullCase{"RowsAreStored", true, 3, kOldMark, false, Json(kMark), Json(kMark),
                               Json(), 3},
                      PullCase{"RowsStoredByTheHandlerAreLeftAlone", true, 3, std::nullopt, true,
                               Json(kMark), Json(kMark), Json(), 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BaseSyncServicesTest, ConvertedRowsAreStoredAndAReasonCanBeKept)
{
    ApiResponse<QList<Json>> reply =
        ApiResponse<QList<Json>>::success(QList<Json>{Json{{"id", "a"}}, Json{{"id", "b"}}});
    // The first type is what the reply carries, the second what is stored; entityConvert bridges
    // the two for the whole list at once.
    PullDealOptions<Json, SyncTestRow> options;
    options.entityConvert = [](const QList<Json> &rows) {
        QList<SyncTestRow> converted;
        for (const Json &row : rows)
            converted.append(SyncTestRow::make(row.at("id").get<QString>(), "p", 2));
        return converted;
    };
    // A successful pull normally clears the reason. One given in the options is stored instead,
    // without a time in front, so skipped records stay visible.
    options.reason = QStringLiteral("1 record(s) skipped");
    awaitTask(m_pull.dealSyncResponse<Json, SyncTestRow>(reply, version(kOldMark), kMark,
                                                         std::move(options)));
    EXPECT_EQ(sqliteCount(dbFile(), s_syncTestTable), 2);
    EXPECT_EQ(versionRow().at("reason"), "1 record(s) skipped");
}

TEST_F(BaseSyncServicesTest, AReasonIsCutToExactly255Characters)
{
    // The mark has 24 characters, so with the comma and 400 more the text would be 425 long and
    // has to be cut.
    const QString message(400, QLatin1Char('x'));
    const QString reason = VersionReason::of(kMark, message);
    EXPECT_EQ(reason.size(), 255);
    EXPECT_TRUE(reason.startsWith(kMark + ",xxx"));
    EXPECT_EQ(VersionReason::of(kMark, "short"), kMark + ",short");
    // A character outside the basic plane is kept whole or not at all.
    const QString wide = QString(255 - kMark.size() - 2, QLatin1Char('y')) + QStringLiteral("😀z");
    // The mark, the comma and 229 letters make 254. The emoji takes two UTF-16 units, so a cut at
    // 255 would split it; it is left out whole and the result is one shorter than the limit.
    EXPECT_EQ(VersionReason::of(kMark, wide).size(), 254);

    awaitTask(m_pull.dealSyncResponse<SyncTestRow>(
        ApiResponse<QList<SyncTestRow>>::failure(message), version(kOldMark), kMark));
    EXPECT_EQ(versionRow().at("reason").get<QString>().size(), 255);
    // The push writes its reason by its own path, so the limit is checked there as well.
    awaitTask(m_push.dealSyncResponse(ApiResponse<int>::failure(message), version(kOldMark)));
    EXPECT_EQ(versionRow().at("reason").get<QString>().size(), 255);
}

TEST_F(BaseSyncServicesTest, APushRecordsItsTimeOrItsFailure)
{
    const std::optional<ApiResponse<int>> success =
        awaitTask(m_push.dealSyncResponse(ApiResponse<int>::success(0), version(kOldMark)));
    // No value back means the push went through and the caller may continue. A failure is handed
    // back, so the caller can pass it on.
    EXPECT_FALSE(success);
    Json row = versionRow();
    // A push records the present time itself, not the mark of a minute ago that a pull uses.
    EXPECT_EQ(row.at("lastPushAt"), "2026-12-20T09:00:00.123Z");
    EXPECT_EQ(row.at("reason"), "");
    EXPECT_EQ(row.at("lastEditAt"), Json(kOldMark));

    const std::optional<ApiResponse<int>> failure = awaitTask(m_push.dealSyncResponse(
        ApiResponse<int>::failure(QStringLiteral("refused")), version(kOldMark)));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "refused");
    row = versionRow();
    // The call to version() above put the old mark back into the stored row, so this shows only
    // that the failure did not move it. The next part tests a mark set by a real push.
    EXPECT_EQ(row.at("lastPushAt"), Json(kOldMark));
    EXPECT_EQ(row.at("reason"), "2026-12-20T09:00:00.123Z,refused");

    // A failure keeps the mark of the last push that went through.
    awaitTask(m_push.dealSyncResponse(ApiResponse<int>::success(0), version(kOldMark)));
    // This copy has no marks at all. If the failure wrote the copy back whole, it would blank out
    // the marks stored by the push before it.
    DbVersion copy;
    copy.id = s_syncTestTable;
    awaitTask(m_push.dealSyncResponse(ApiResponse<int>::failure(QStringLiteral("refused")), copy));
    row = versionRow();
    EXPECT_EQ(row.at("lastPushAt"), "2026-12-20T09:00:00.123Z");
    EXPECT_EQ(row.at("lastEditAt"), Json(kOldMark));
    EXPECT_EQ(row.at("reason"), "2026-12-20T09:00:00.123Z,refused");
}

// The version row holds both the table's layout version, which the set-up
// compares at every start, and the sync marks. A pull or push writes only
// its own marks: a copy that said 1.0 (a row read before it existed) used to
// be written back whole, and the next start rebuilt the table empty.
class SyncVersionLayoutTest : public BaseSyncServicesTest {
protected:
    void SetUp() override
    {
        // The extra table has to be named before the base set-up, which creates the tables.
        moreTableDefines = {MaterialInfoBrief::tableDefine()};
        BaseSyncServicesTest::SetUp();
        const QList<MaterialInfoBrief> products{
            MaterialInfoBrief::fromJson(Json{{"materialCode", "P1"}, {"materialName", "Milk"}})};
        ASSERT_EQ(awaitTask(DbDataProvider::instance().addList(products)), 1);
    }
    Json productVersion() const
    {
        const Json rows = sqliteCli(
            dbFile(), QStringLiteral("SELECT * FROM gy_dbversion WHERE id = 'gy_materialinfo'"));
        return rows.empty() ? Json() : rows.at(0);
    }
    void restart()
    {
        // Opens the database again with the same table definitions, so set-up compares the stored
        // layout version with the defined one, as at a real start.
        DbDataProvider::resetForTests();
        std::vector<TableDefine> defines{SyncTestRow::tableDefine(), MaterialInfoBrief::tableDefine()};
        awaitTask(InfrastructureStartup::initDatabase(false, std::move(defines)));
    }
};

// The four cases cross pull and push with a version row that exists and one that has been deleted.
struct LayoutCase {
    const char *name;
    // The stored row is gone before the run.
    bool rowMissing;
    bool push;
};

class SyncVersionLayoutCases : public SyncVersionLayoutTest,
                               public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SyncVersionLayoutCases, ARunKeepsTheLayoutVersionAndTheNextStartKeepsTheRows)
{
    const LayoutCase &c = GetParam();
    const double layout = MaterialInfoBrief::tableDefine().version;
    // The stale copy below says 1.0. If the real layout were 1.0 too, writing the copy back would
    // go unnoticed.
    ASSERT_GT(layout, 1.0);
    if (c.rowMissing)
        sqliteCli(dbFile(), QStringLiteral("DELETE FROM gy_dbversion WHERE id = 'gy_materialinfo'"));
    DbVersion copy;
    copy.id = QStringLiteral("gy_materialinfo");
    copy.version = 1.0;
    if (c.push)
        awaitTask(m_push.dealSyncResponse(ApiResponse<int>::success(0), copy));
    else
        awaitTask(m_pull.dealSyncResponse<SyncTestRow>(
            ApiResponse<QList<SyncTestRow>>::success(QList<SyncTestRow>{}), copy, kMark));
    const Json row = productVersion();
    ASSERT_FALSE(row.is_null());
    // The layout must be right even when the row was deleted, so it cannot have come from the
    // copy, which says 1.0.
    EXPECT_DOUBLE_EQ(row.at("version").get<double>(), layout);
    EXPECT_EQ(row.at(c.push ? "lastPushAt" : "lastPullAt").is_null(), false);

    restart();
    // A wrong layout version would make the start rebuild the table, so the one product still
    // being there is the outcome that matters.
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_materialinfo")), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncVersionLayoutCases,
                         ::testing::Values(LayoutCase{"PullOverAStoredRow", false, false},
                                           LayoutCase{"PullWithoutARow", true, false},
                                           LayoutCase{"PushOverAStoredRow", false, true},
                                           LayoutCase{"PushWithoutARow", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SyncVersionLayoutTest, APushWithALateCopyKeepsThePullsWatermark)
{
    DbVersion copy;
    copy.id = QStringLiteral("gy_materialinfo");
    copy.version = MaterialInfoBrief::tableDefine().version;
    // The old watermark in the copy is the trap: if the push wrote it back, the next pull would
    // start from a point already passed.
    copy.lastEditAt = kOldMark;
    // The pull moves the watermark while the push still holds its older copy.
    awaitTask(m_pull.dealSyncResponse<SyncTestRow>(
        ApiResponse<QList<SyncTestRow>>::success(
            QList<SyncTestRow>{SyncTestRow::make(QStringLiteral("r1"), "p", 2)}),
        copy, kMark));
    // The same copy is used again without reading the row anew. The pull has stored kMark by now,
    // while the copy still holds kOldMark.
    awaitTask(m_push.dealSyncResponse(ApiResponse<int>::success(0), copy));
    const Json row = productVersion();
    EXPECT_EQ(row.at("lastEditAt"), Json(kMark));
    EXPECT_EQ(row.at("lastPullAt"), Json(kMark));
    EXPECT_EQ(row.at("lastPushAt"), "2026-12-20T09:00:00.123Z");
}

TEST(LenientListReaderTest, SetsBadElementsAsideAndKeepsTheRest)
{
    const auto reader = [](const Json &json) { return SyncTestRow::fromJson(json); };
    // Five elements, three of them bad in different ways: an id that is a number, a bare string
    // instead of an object, and a syncStatus that is text. Only a and c remain, in their original
    // order.
    const LenientListReader::Result<SyncTestRow> result = LenientListReader::read<SyncTestRow>(
        Json::parse(R"([{"id":"a"},{"id":7},"text",{"id":"b","syncStatus":"x"},{"id":"c"}])"),
        reader, "test");
    ASSERT_EQ(result.items.size(), 2);
    EXPECT_EQ(result.items[0].id, "a");
    EXPECT_EQ(result.items[1].id, "c");
    EXPECT_EQ(result.failed, 3);
    // The summary begins with the count and also names a field at fault, so the stored reason
    // helps to find the bad record.
    EXPECT_TRUE(result.failureSummary().startsWith("3 record(s) skipped: "));
    EXPECT_TRUE(result.failureSummary().contains("id")) << result.failureSummary().toStdString();

    // A null Json counts as an empty list with no failures, so its summary is empty as well.
    EXPECT_TRUE(LenientListReader::read<SyncTestRow>(Json(), reader, "test").items.isEmpty());
    EXPECT_TRUE(
        LenientListReader::read<SyncTestRow>(Json(), reader, "test").failureSummary().isEmpty());
    // Leniency covers the elements, not the container: an object where a list belongs is an error
    // for the whole reply.
    EXPECT_THROW(LenientListReader::read<SyncTestRow>(Json{{"id", "a"}}, reader, "test"), PosError);
}

} // namespace
