/*
 * Checks the explorer service's row counts and its list of pull and push marks, first on the local
 * database and then through a node on the loopback interface. SetUp gives each table a different
 * number of rows, so a count reported under the wrong name is noticed. `expectedCounts` rebuilds
 * those numbers from the service's own table list, which therefore has to keep the same order as
 * the definitions that SetUp fills.
 */
#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "dataservices/db_version_data_service.h"
#include "dataservices/explore_data_service.h"
#include "support/explorer_tables.h"
#include "support/loopback_node.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

// The counted tables of the records' own definitions in a real file, table
// number i holding i + 1 rows, and the version table's service registered as
// at start-up.
class ExploreDataServiceTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        moreTableDefines = ExplorerTables::tableDefines();
        DataServiceFixture::SetUp();
        InfrastructureStartup::registerServices({});
        int rows = 1;
        for (const TableDefine &define : ExplorerTables::tableDefines())
            fill(define, rows++);
    }

    static void fill(const TableDefine &define, int rows)
    {
        // Fills just the id column and, where the table has one, the parent column; the remaining
        // columns must accept being left out.
        QStringList keys{define.getColumnId()};
        if (const auto parent = define.getColumnParanetId())
            keys.append(*parent);
        QStringList marks;
        // fill with a size also resizes the list, giving one mark for each key: two keys make
        // VALUES (?,?).
        marks.fill(QStringLiteral("?"), keys.size());
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(define.tableName, keys.join(u','), marks.join(u','));
        for (int i = 0; i < rows; ++i) {
            SqlArgs values;
            for (qsizetype k = 0; k < keys.size(); ++k)
                values.append(Json(QStringLiteral("K%1").arg(i)));
            awaitTask(dbDataProvider().executeSql(sql, values));
        }
    }

    static Json counts(const ApiResponse<QList<DataExploreBrief>> &answer)
    {
        Json list = Json::array();
        // An answer without data turns into an empty array, so the comparison fails with a
        // readable difference instead of reading an empty optional.
        for (const DataExploreBrief &brief : answer.data.value_or(QList<DataExploreBrief>{}))
            list.push_back(brief.toJson());
        return list;
    }

    static Json expectedCounts(const QStringList &without = {})
    {
        Json list = Json::array();
        int rows = 1;
        for (const QString &table : ExploreDataService::countedTables()) {
            // The number is used up before the table is skipped, so the tables after a left out
            // one keep their counts: without the third, the fourth still has 4.
            const int count = rows++;
            if (!without.contains(table))
                list.push_back({{"tableName", table}, {"itemCnt", count}, {"pagerCnt", nullptr}});
        }
        return list;
    }

    // Pull and push marks of five tables; one never pulled nor pushed.
    static void addVersions()
    {
        // A null pointer leaves that mark unset, so the row is stored without it.
        const auto version = [](const char *id, const char *pulled, const char *pushed) {
            DbVersion row;
            row.id = QString::fromUtf8(id);
            row.version = 1.0;
            if (pulled)
                row.lastPullAt = QString::fromUtf8(pulled);
            if (pushed)
                row.lastPushAt = QString::fromUtf8(pushed);
            return row;
        };
        awaitTask(dbDataProvider().addList<DbVersion>({
            version("gy_customer", "2024-03-01T09:00:00.000Z", nullptr),
            version("gy_supplier", "2024-03-02T09:00:00.000Z", nullptr),
            version("xs_order", nullptr, "2024-03-05T09:00:00.000Z"),
            version("gy_warehouse", nullptr, nullptr),
            version("gy_materialinfo", "2024-03-02T09:00:00.000Z", "2024-03-04T09:00:00.000Z"),
        }));
    }

    static QStringList ids(const ApiResponse<QList<DbVersion>> &answer)
    {
        QStringList list;
        for (const DbVersion &row : answer.data.value_or(QList<DbVersion>{}))
            list.append(row.id.value_or(QString()));
        return list;
    }

    // gy_materialinfo and gy_supplier share the pull time of 2 March, and the one that also has a
    // push mark comes first. gy_customer follows with 1 March, then xs_order, which was only
    // pushed. gy_warehouse has neither mark and is left out.
    const QStringList m_versionOrder{"gy_materialinfo", "gy_supplier", "gy_customer", "xs_order"};
};

TEST_F(ExploreDataServiceTest, ListsTheCountsInOrderAndTheVersionRowsLatestPullFirst)
{
    ExploreDataService explorer;
    const auto listed = awaitTask(explorer.listTableInfo());
    ASSERT_EQ(listed.code, "1000");
    EXPECT_EQ(counts(listed), expectedCounts());

    addVersions();
    const auto versions = awaitTask(explorer.listVersionTableInfoAsync());
    ASSERT_EQ(versions.code, "1000");
    EXPECT_EQ(ids(versions), m_versionOrder);
}

TEST_F(ExploreDataServiceTest, ATableThatCannotBeCountedIsLeftOutAndNoMarksGiveAnEmptyList)
{
    // Counting this table now fails, yet the answer as a whole is still a success with the 12
    // other tables.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TABLE gy_supplier")));
    ExploreDataService explorer;
    const auto listed = awaitTask(explorer.listTableInfo());
    ASSERT_EQ(listed.code, "1000");
    EXPECT_EQ(counts(listed).size(), 12u);
    EXPECT_EQ(counts(listed), expectedCounts({QStringLiteral("gy_supplier")}));

    const auto versions = awaitTask(explorer.listVersionTableInfoAsync());
    EXPECT_EQ(versions.code, "1000");
    // No version rows were added here; the answer must hold an empty list, not lack its data.
    ASSERT_TRUE(versions.data.has_value());
    EXPECT_TRUE(versions.data->isEmpty());

    // The name goes into the statement, so only the counted tables are taken.
    const auto other = awaitTask(explorer._getOneTableInfoAsync(QStringLiteral("gy_deptuser")));
    EXPECT_EQ(other.code, "1001");
    EXPECT_THAT(other.message.toStdString(), HasSubstr("not a counted table"));
}

TEST_F(ExploreDataServiceTest, ANodeClientGetsTheNodesCountsThroughTheGuardedRoutes)
{
    options().merchantID = QStringLiteral("M1");
    options().deptCode = QStringLiteral("D1");
    // Written before the options point to the node, and read back through it below.
    addVersions();
    // The node runs inside this process over the same test data, so its answers must equal those
    // of the local test.
    LoopbackNode node;
    node.start({std::make_shared<DataServiceApiHandler>()});
    node.useAsRemote(options());

    ExploreDataService explorer;
    const auto listed = awaitTask(explorer.listTableInfo());
    ASSERT_EQ(listed.code, "1000");
    EXPECT_EQ(counts(listed), expectedCounts());
    const auto versions = awaitTask(explorer.listVersionTableInfoAsync());
    EXPECT_EQ(ids(versions), m_versionOrder);
}

TEST(DataExploreBriefTest, WritesEveryKeyAndReadsTextsAndIntegersOrNull)
{
    // Missing keys are read as null, and null values are still written with their keys.
    EXPECT_EQ(DataExploreBrief::fromJson(Json::object()).toJson(),
              Json::parse(R"({"tableName":null,"itemCnt":null,"pagerCnt":null})"));
    const Json full = Json::parse(R"({"tableName":"gy_customer","itemCnt":12,"pagerCnt":2})");
    EXPECT_EQ(DataExploreBrief::fromJson(full).toJson(), full);
    // Each text has one value of the wrong kind. The reader converts nothing: "12" is not taken as
    // 12, and 1.5 is not cut to 1.
    for (const char *wrong : {R"({"tableName":3})", R"({"itemCnt":"12"})", R"({"pagerCnt":1.5})"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(DataExploreBrief::fromJson(Json::parse(wrong)), PosError);
    }
}

} // namespace
