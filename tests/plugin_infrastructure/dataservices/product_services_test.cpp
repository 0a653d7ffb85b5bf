/*
 * Runs the product, variant, category and unit price services against a seeded SQLite database and
 * checks both their answers and the way they read. Tests either call a service and compare rows in
 * order, or take the SQL it builds and look at its arguments or its query plan. Expected rows are
 * those of the seeded catalogue, so a test that needs other data adds it first. UnitPriceTest puts
 * scripted cloud replies in front of the price service, which writes locally after the cloud has
 * accepted. One category test repeats its cases through a node on loopback.
 */
#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/material_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/material_sort_data_service.h"
#include "dataservices/material_unit_price_data_service.h"
#include "support/loopback_node.h"
#include "support/product_catalogue.h"

#include "common/id_generator.h"

#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class ProductServicesTest : public DataServiceFixture {
protected:
    // The order matters: the index statements and the seed rows both need the tables to exist.
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        std::vector<TableDefine> defines = ProductCatalogue::tableDefines();
        defines.push_back(SyncTestRow::tableDefine());
        awaitTask(InfrastructureStartup::initDatabase(false, defines));
        // Table creation here does not run the index statements yet.
        for (const TableDefine &define : defines)
            for (const QString &index :
                 define.attachSql.value_or(QString()).split(QLatin1Char(';')))
                if (!index.trimmed().isEmpty())
                    awaitTask(dbDataProvider().executeSql(index));
        registerTableDataServices(dataServiceManager());
        ProductCatalogue::seed();
    }

    // Keeps the order of the rows, so comparisons also check sorting. A row without a code gives
    // an empty string rather than vanishing from the list.
    static QStringList codesOf(const QList<MaterialInfoBrief> &rows)
    {
        QStringList codes;
        for (const MaterialInfoBrief &row : rows)
            codes.append(row.materialCode.value_or(QString()));
        return codes;
    }

    // Writes a row as product/unit/colour. A row without a variant colour ends in a slash, as in
    // "M1/EA/", and so cannot be mistaken for one with a colour.
    static QStringList chooseRows(const QList<MaterialChooseInfoDTO> &rows)
    {
        QStringList texts;
        for (const MaterialChooseInfoDTO &row : rows)
            texts.append(row.materialCode.value_or(QString()) + QLatin1Char('/') +
                         row.unitCode.value_or(QString()) + QLatin1Char('/') +
                         row.colorName.value_or(QString()));
        return texts;
    }

    // The rows are in the form chooseRows writes and in the order the lookup must return them.
    struct BarCodeCase {
        const char *name;
        Json query;
        QStringList rows;
    };

    // A failed ASSERT leaves this helper, not the calling test: the cases after it are skipped,
    // while statements after the call still run. The trace names the case in the failure output.
    void expectLookups(const std::vector<BarCodeCase> &cases)
    {
        for (const BarCodeCase &c : cases) {
            SCOPED_TRACE(c.name);
            const auto answer = awaitTask(
                m_products.queryMaterialChooseByBarCode(MaterialBarcodeQuery::fromJson(c.query)));
            ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
            EXPECT_EQ(chooseRows(answer.data.value_or(QList<MaterialChooseInfoDTO>())), c.rows);
        }
    }

    MaterialInfoDataService m_products;
};

// The filter is given as JSON, so a case also covers how MaterialInfoFilter reads its fields. The
// codes are the expected products in their expected order.
struct SearchCase {
    const char *name;
    Json filter;
    QStringList codes;
};

TEST_F(ProductServicesTest, SearchAnswersEachFilterShapeInPinyinOrder)
{
    // Some cases show how conditions combine. Items of one range add up: category S1 together with
    // product M1 gives M1 and M5. An empty channel list finds nothing, unlike a filter that leaves
    // the channels out. Pages count from 0, so page 1 with size 2 skips M1 and M2 and returns the
    // third product, M5.
    const std::vector<SearchCase> cases{
        {"words across name slots", {{"searchText", "red cup"}}, {"M1"}},
        {"words not all matched", {{"searchText", "red mug"}}, {"M2"}},
        {"two blanks match every named product", {{"searchText", "red  "}}, {"M1", "M2"}},
        {"whole code ignoring case", {{"searchText", "ab12"}}, {"M1"}},
        {"product barcode", {{"searchText", "p0001"}}, {"M1"}},
        {"further code of the department", {{"searchText", "EXT-D1"}, {"deptCode", "D1"}}, {"M1"}},
        {"further code of another department", {{"searchText", "EXT-D2"}, {"deptCode", "D1"}}, {}},
        {"unit barcode", {{"searchText", "2000000000028"}}, {"M2"}},
        {"category subtree", {{"materialSortTreeCode", "01"}}, {"M1", "M2", "M5"}},
        {"stopped included", {{"stopFlag", true}, {"materialSortTreeCode", "02"}}, {"M3"}},
        {"channel join", {{"salesChannels", {"C1"}}}, {"M1", "M2"}},
        {"channel join shown only", {{"salesChannels", {"C1"}}, {"showOnPos", true}}, {"M1"}},
        {"empty channel list", {{"salesChannels", Json::array()}}, {}},
        {"channel identity join", {{"channelIdentityCodes", {"POS-SALE"}}}, {"M1", "M2"}},
        {"inclusion range",
         {{"productAmong",
           {{"items",
             {{{"amongCode", "S1"}, {"amongType", 3}}, {{"amongCode", "M1"}, {"amongType", 1}}}}}}},
         {"M1", "M5"}},
        {"auxiliary range",
         {{"productAmong", {{"items", {{{"amongCode", "AUX1"}, {"amongType", 4}}}}}}},
         {"M5"}},
        {"exclusion range",
         {{"productAmong", {{"items", {{{"amongCode", "S2"}, {"amongType", 3}}}}}},
          {"exceptProductAmong", {{"items", {{{"amongCode", "M1"}, {"amongType", 1}}}}}}},
         {"M2"}},
        {"paging", {{"pageIndex", 1}, {"pageSize", 2}}, {"M5"}},
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.name);
        MaterialInfoFilter filter = MaterialInfoFilter::fromJson(c.filter);
        // The builder takes its filter by reference and may fill in defaults, as the page size
        // test below shows. It gets a copy, so that the service call afterwards starts from the
        // filter as the case wrote it.
        MaterialInfoFilter built = filter;
        const SqlStatement statement = MaterialInfoDataService::buildMaterialInfosStatement(built);
        // Conditions and arguments are put together piece by piece; a condition added without its
        // argument, or the reverse, would shift the values bound after it. The count catches that
        // for each filter shape.
        EXPECT_EQ(statement.sql.count(QLatin1Char('?')), statement.args.size());
        const auto answer = awaitTask(m_products.queryMaterialInfos(filter));
        ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        EXPECT_EQ(codesOf(answer.data.value_or(QList<MaterialInfoBrief>())), c.codes);
    }
}

// The builder writes the default back into the caller's filter, so the filter and the SQL agree.
// The last two arguments are the limit and the offset: with pageIndex 2 and size 100 the offset is
// 2 * 100 = 200.
TEST_F(ProductServicesTest, EmptyPageSizeBecomesOneHundred)
{
    MaterialInfoFilter filter;
    filter.pageIndex = 2;
    const SqlStatement statement = MaterialInfoDataService::buildMaterialInfosStatement(filter);
    EXPECT_EQ(filter.pageSize, 100);
    EXPECT_EQ(statement.args.at(statement.args.size() - 2), Json(100));
    EXPECT_EQ(statement.args.back(), Json(200));
}

TEST_F(ProductServicesTest, UniqueLookupTrimsAndIgnoresCase)
{
    const auto found = awaitTask(m_products.queryUniqueMaterialInfo(QStringLiteral(" ab12 ")));
    ASSERT_TRUE(found.isSuccess());
    ASSERT_TRUE(found.data);
    EXPECT_EQ(found.data->materialCode, QStringLiteral("M1"));
    // A blank code is no error here: the call succeeds and carries no data, so a caller has to
    // check the data as well as the success flag.
    const auto blank = awaitTask(m_products.queryUniqueMaterialInfo(QStringLiteral("   ")));
    EXPECT_TRUE(blank.isSuccess());
    EXPECT_FALSE(blank.data);
}

TEST_F(ProductServicesTest, BarCodeLookupExpandsByUnitAndVariant)
{
    // What the code identifies decides how far the rows spread. The product's own barcode p0001
    // gives a row for each unit of M1, while 2000000000011 belongs to one unit and gives EA alone.
    // M2 has variants, so its unit barcode gives a row per colour, but the further code ext-all
    // names one variant and gives Green alone. Department and channel then limit the result: p0001
    // finds nothing for D9.
    const std::vector<BarCodeCase> cases{
        {"unit barcode of a product with three variants",
         {{"barCode", "2000000000028"}},
         {"M2/EA/Blue", "M2/EA/Green", "M2/EA/Red"}},
        {"own barcode with two units by ratio", {{"barCode", "p0001"}}, {"M1/EA/", "M1/BOX/"}},
        {"identity code in another case",
         {{"barCode", "mug1"}, {"deptCode", "D1"}},
         {"M2/EA/Blue", "M2/EA/Green", "M2/EA/Red"}},
        {"blank inside the code", {{"barCode", "2000000 000011"}}, {"M1/EA/"}},
        {"further code of the department with its unit",
         {{"barCode", "EXT-D1"}, {"deptCode", "D1"}},
         {"M1/BOX/"}},
        {"further code of another department", {{"barCode", "EXT-D2"}, {"deptCode", "D1"}}, {}},
        {"further code for all departments with its variant",
         {{"barCode", "ext-all"}, {"deptCode", "D1"}},
         {"M2/EA/Green"}},
        {"12 digits found on the retry", {{"barCode", "123456789012"}}, {"M1/BOX/"}},
        {"13-character miss", {{"barCode", "9999999999999"}}, {}},
        {"other department's products", {{"barCode", "p0001"}, {"deptCode", "D9"}}, {}},
        {"channel limit", {{"barCode", "2000000000035"}, {"salesChannels", {"C1"}}}, {}},
        {"channel limit met",
         {{"barCode", "p0001"}, {"salesChannels", {"C1"}}},
         {"M1/EA/", "M1/BOX/"}},
        {"stopped product", {{"barCode", "BR1"}}, {}},
    };
    expectLookups(cases);
}

// A code that reaches one product through several sources lists its rows once.
TEST_F(ProductServicesTest, BarCodeLookupListsAProductReachedTwiceOnce)
{
    // These further codes repeat barcodes that already lead to the same products: 2000000000028 is
    // M2's unit barcode, and P0001 is M1's own, added once without a unit and once for BOX. Each
    // code now reaches its product by more than one way.
    for (const Json &row : {Json{{"pid", 11}, {"relationCode", "2000000000028"}, {"materialCode", "M2"},
                                 {"unitCode", "EA"}, {"stopFlag", 0}},
                            Json{{"pid", 12}, {"relationCode", "P0001"}, {"materialCode", "M1"}, {"stopFlag", 0}},
                            Json{{"pid", 13}, {"relationCode", "P0001"}, {"materialCode", "M1"},
                                 {"unitCode", "BOX"}, {"stopFlag", 0}}})
        ASSERT_EQ(awaitTask(dbDataProvider().add(EncodingRelationBrief::fromJson(row))), 1);
    // A second channel relation for M1. A query that names both C1 and C2 then matches the product
    // twice, which a plain join would turn into doubled rows.
    const Json channel{{"relationCode", "M1"}, {"channelCode", "C2"}, {"channelIdentityCode", "POS-SALE"},
                       {"relationType", 2},   {"showOnDisplay", 1},   {"stopFlag", 0}};
    ASSERT_EQ(awaitTask(dbDataProvider().add(DeptProductSalesChannelBrief::fromJson(channel))), 1);
    // The lists are the same as without the added rows; any row listed twice would make them
    // longer and fail the comparison.
    const std::vector<BarCodeCase> cases{
        {"unit barcode and further code alike",
         {{"barCode", "2000000000028"}},
         {"M2/EA/Blue", "M2/EA/Green", "M2/EA/Red"}},
        {"own barcode and two further codes", {{"barCode", "p0001"}}, {"M1/EA/", "M1/BOX/"}},
        {"two channels of one product",
         {{"barCode", "p0001"}, {"salesChannels", {"C1", "C2"}}},
         {"M1/EA/", "M1/BOX/"}},
    };
    expectLookups(cases);
}

TEST_F(ProductServicesTest, BarCodeLookupReportsFailures)
{
    // A blank code is refused with code 1001, the same code a database fault gets further down.
    // The message is what tells the two apart.
    MaterialBarcodeQuery empty;
    empty.barCode = QStringLiteral("  ");
    const auto blank = awaitTask(m_products.queryMaterialChooseByBarCode(empty));
    EXPECT_EQ(blank.code, QStringLiteral("1001"));
    EXPECT_EQ(blank.message, QStringLiteral("Data not exists."));

    // A database fault must not pass for "not found", nor start the retry.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TABLE gy_material")));
    // Twelve digits, the shape found on the retry in the lookup cases above. If the fault were
    // taken for a miss, this code would go on to the second attempt.
    MaterialBarcodeQuery query;
    query.barCode = QStringLiteral("123456789012");
    const auto failed = awaitTask(m_products.queryMaterialChooseByBarCode(query));
    EXPECT_EQ(failed.code, QStringLiteral("1001"));
    EXPECT_THAT(failed.message.toStdString(), HasSubstr("no such table: gy_material"));
}

TEST_F(ProductServicesTest, NodeActionsAnswerTheJsonFormOfTheLocalRows)
{
    // What the node sends its clients: the action dispatch by name, the
    // request read from its map and the rows in their JSON form.
    MaterialBarcodeQuery query;
    query.barCode = QStringLiteral("2000000000028");
    const auto local = awaitTask(m_products.queryMaterialChooseByBarCode(query));
    ASSERT_TRUE(local.isSuccess());
    // The request map is made by the query's own toJson, so a field that is written but not read
    // back by the action would change the answer.
    MapRequest request;
    request.map = query.toJson();
    const auto remote = awaitTask(
        m_products.commonActionMapListAsync(QStringLiteral("getMaterialInfoByBarCode"), request));
    ASSERT_TRUE(remote.isSuccess()) << remote.message.toStdString();
    // Equal sizes are required before the loop, which uses the local index to read the remote
    // list.
    ASSERT_EQ(remote.data->size(), local.data->size());
    // The remote row is read into the DTO and written out again before comparing. This covers the
    // reading a client does, and a field lost on the way shows up as a difference.
    for (qsizetype i = 0; i < local.data->size(); ++i)
        EXPECT_EQ(MaterialChooseInfoDTO::fromJson(remote.data->at(i)).toJson(),
                  local.data->at(i).toJson());

    MaterialDataService variants;
    // The single-object action has a dispatch of its own, commonActionMapAsync, beside the list
    // form used above. The three materials are the three variants of M2.
    MapRequest attachRequest;
    attachRequest.map = Json{{"materialCode", "M2"}, {"deptCode", "D1"}};
    const auto attach = awaitTask(
        variants.commonActionMapAsync(QStringLiteral("getMaterialAttach"), attachRequest));
    ASSERT_TRUE(attach.isSuccess()) << attach.message.toStdString();
    EXPECT_EQ(MaterialAttach::fromJson(*attach.data).materials->size(), 3);
}

TEST_F(ProductServicesTest, CodeLookupsReadEveryProductTableThroughAnIndex)
{
    // Department and channel are set as well, so that the plan covers the conditions they add and
    // not just the bare code comparison.
    MaterialBarcodeQuery query;
    query.barCode = QStringLiteral("2000000000028");
    query.deptCode = QStringLiteral("D1");
    query.salesChannels = QStringList{QStringLiteral("C1")};
    const SqlStatement barCode =
        MaterialInfoDataService::buildBarCodeStatement(*query.barCode, query);
    // The second statement compares with COLLATE NOCASE. SQLite can use an index for that
    // comparison only if the index has the same collation, so an index with the default one would
    // leave a full scan in the plan.
    const std::vector<SqlStatement> statements{
        barCode,
        {QStringLiteral("SELECT * FROM gy_materialinfo WHERE identityCode = ? COLLATE NOCASE"),
         {Json("AB12")}},
    };
    for (const SqlStatement &statement : statements) {
        SCOPED_TRACE(statement.sql.toStdString());
        // EXPLAIN QUERY PLAN returns the steps SQLite would take, as rows with a detail text,
        // without running the query itself.
        const QList<Json> plan = awaitTask(dbDataProvider().rawQuery(
            QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql, statement.args));
        ASSERT_FALSE(plan.empty());
        for (const Json &step : plan) {
            const std::string detail = step.at("detail").get<std::string>();
            // The sources' rows are made distinct once, at the end.
            EXPECT_EQ(detail.find("UNION USING TEMP B-TREE"), std::string::npos) << detail;
            for (const char *table :
                 {"gy_materialinfo", "gy_material_unit", "gy_encoding_relation"})
                if (detail.find(table) != std::string::npos) {
                    // With start position 0, rfind looks only at the beginning of the text. SQLite
                    // begins a step with SCAN when it walks a whole table or index, and with
                    // SEARCH when it goes straight to the matching rows; npos therefore means no
                    // full walk.
                    EXPECT_EQ(detail.rfind("SCAN", 0), std::string::npos) << detail;
                }
        }
    }
}

// The grid reloads its first page after every sale; over a large catalogue
// a sort of every product held the database for a second.
TEST_F(ProductServicesTest, TheGridsFirstPageIsReadOffAnIndexWithoutSortingEveryProduct)
{
    // Sets the department, stop, display, channel and identity conditions together. The planner
    // chooses by the whole statement, so a simpler filter could get a good plan where this one
    // does not.
    MaterialInfoFilter filter;
    filter.deptCode = QStringLiteral("D1");
    filter.stopFlag = false;
    filter.showOnPos = true;
    filter.salesChannels = QStringList{QStringLiteral("C1")};
    filter.channelIdentityCodes = QStringList{QStringLiteral("POS-SALE")};
    filter.pageSize = 20;
    filter.fetchPageCount = 5;
    const SqlStatement statement = MaterialInfoDataService::buildMaterialInfosStatement(filter);
    const QList<Json> plan = awaitTask(dbDataProvider().rawQuery(
        QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql, statement.args));
    ASSERT_FALSE(plan.empty());
    // The steps are joined into one text, because the index may appear in any of them while the
    // sort must appear in none.
    std::string steps;
    for (const Json &step : plan)
        steps += step.at("detail").get<std::string>() + "\n";
    EXPECT_THAT(steps, HasSubstr("ix_materialinfo_grid_order"));
    // SQLite names a temporary B-tree when it has to collect rows in order to sort or group them,
    // or to make them distinct. Its absence means that the order comes from the index, so reading
    // can stop once the page is full.
    EXPECT_THAT(steps, Not(HasSubstr("TEMP B-TREE")));
}

// The grid's lists are read on the read-only connection: a writer busy with
// a long job (a pull, a sale's save) does not hold them, nor they the writer.
TEST_F(ProductServicesTest, TheGridsListsAreReadWhileTheWriterIsBusy)
{
    // The flag is shared with the job, which runs on the writer's connection and sets it there. It
    // is read here after the job has been awaited, so the two never touch it at once.
    auto release = std::make_shared<std::promise<void>>();
    auto heldUntilReleased = std::make_shared<bool>(false);
    // A shared_future can be copied into the job's lambda; a plain future can only be moved, which
    // would make the lambda impossible to copy.
    std::shared_future<void> released = release->get_future().share();
    // A guard, not a timing: with the lists queued behind this job it ends
    // after the guard, and the check below fails instead of hanging.
    QCoro::Task<int> busy = dbDataProvider().runOnConnection<int>(
        [released, heldUntilReleased](SqliteConnection &) {
            *heldUntilReleased =
                released.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
            return 0;
        });

    // Both lists are requested and awaited while the job still holds the writer. If either needed
    // that connection, it could not return before the 30 seconds are over, and the job would
    // record false.
    MaterialInfoFilter filter;
    filter.salesChannels = QStringList{QStringLiteral("C1")};
    const auto products = awaitTask(m_products.queryMaterialInfos(filter));
    MaterialSortDataService sorts;
    const auto categories = awaitTask(sorts.queryMaterialSorts({}));
    // The release has to come before the await: the other way round, the job would wait out its
    // guard and report false even with the lists read in time.
    release->set_value();
    awaitTask(std::move(busy));

    // The checks stand after the job has ended, so a failing ASSERT cannot leave the test while
    // the writer is still held.
    EXPECT_TRUE(*heldUntilReleased) << "the lists waited for the writer";
    ASSERT_TRUE(products.isSuccess()) << products.message.toStdString();
    EXPECT_EQ(codesOf(products.data.value_or(QList<MaterialInfoBrief>())),
              (QStringList{QStringLiteral("M1"), QStringLiteral("M2")}));
    ASSERT_TRUE(categories.isSuccess()) << categories.message.toStdString();
    EXPECT_EQ(categories.data.value_or(QList<MaterialSortBrief>()).size(), 2);
}

TEST_F(ProductServicesTest, AttachmentAnswersLocallyAndWithoutUnits)
{
    MaterialDataService variants;
    MaterialAttachQuery query;
    query.materialCode = QStringLiteral("M2");
    query.deptCode = QStringLiteral("D1");
    const auto attach = awaitTask(variants.getMaterialAttach(query));
    ASSERT_TRUE(attach.isSuccess()) << attach.message.toStdString();
    ASSERT_TRUE(attach.data);
    EXPECT_EQ(attach.data->materials->size(), 3);
    EXPECT_EQ(attach.data->materialUnits->size(), 1);
    // The dimensions are present but empty: M2 has none, and the answer says so with an empty list
    // instead of leaving the field out.
    ASSERT_TRUE(attach.data->materialDimensions);
    EXPECT_THAT(*attach.data->materialDimensions, IsEmpty());

    // The department stays D1 from the first query. Units alone do not make an attachment: the
    // call succeeds without data, so success must not be read as a promise that data is there.
    query.materialCode = QStringLiteral("M1"); // units but no variants
    const auto none = awaitTask(variants.getMaterialAttach(query));
    EXPECT_TRUE(none.isSuccess());
    EXPECT_FALSE(none.data);
}

TEST_F(ProductServicesTest, SkuSearchRanksCodeThenPrefixThenContains)
{
    MaterialDataService variants;
    // The blanks around the text are trimmed before matching. The search finds M2 through its
    // identity code and returns a row for each of its three variants.
    const auto ranked = awaitTask(variants.searchMaterialSKUList(QStringLiteral(" mug1 ")));
    ASSERT_TRUE(ranked.isSuccess()) << ranked.message.toStdString();
    ASSERT_EQ(ranked.data->size(), 3);
    EXPECT_EQ(ranked.data->first().materialCode, QStringLiteral("M2"));
    // A blank search gives an empty list, not an answer without data, so the caller can go through
    // the result as usual.
    const auto blank = awaitTask(variants.searchMaterialSKUList(QStringLiteral("  ")));
    ASSERT_TRUE(blank.data);
    EXPECT_THAT(*blank.data, IsEmpty());
}

TEST_F(ProductServicesTest, CategoriesKeepTheFirstRelationAndSortByCodeUnits)
{
    // An empty filter stands for the default channel choice. Names are compared by code unit, not
    // by alphabet: "B" is 66 and "a" is 97, so "Bread" comes before "apple".
    MaterialSortDataService sorts;
    const auto shown = awaitTask(sorts.queryMaterialSorts({}));
    ASSERT_TRUE(shown.isSuccess()) << shown.message.toStdString();
    QStringList names;
    for (const MaterialSortBrief &sort : shown.data.value_or(QList<MaterialSortBrief>()))
        names.append(sort.materialSortName.value_or(QString()));
    // S2's first relation is stopped: left out although C2 shows it.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Bread"), QStringLiteral("apple")}));

    // With C2 named, relations in other channels no longer count. S2's stopped relation drops out
    // of view, the one in C2 becomes its first, and the category is shown.
    MaterialSortFilter filter;
    filter.salesChannels = QStringList{QStringLiteral("C2")};
    const auto c2 = awaitTask(sorts.queryMaterialSorts(filter));
    ASSERT_EQ(c2.data->size(), 1);
    EXPECT_EQ(c2.data->first().materialSortCode, QStringLiteral("S2"));
}

namespace product_services_test {

// The channels are optional so that a filter without channels and one with an empty list can be
// told apart; the cases expect the same answer for both.
struct CategoryCase {
    const char *name;
    std::optional<QStringList> channels;
    QStringList codes;
};

// Keeps the order of the answer, and turns an answer without data into an empty list.
QStringList sortCodes(const ApiResponse<QList<MaterialSortBrief>> &answer)
{
    QStringList codes;
    for (const MaterialSortBrief &sort : answer.data.value_or(QList<MaterialSortBrief>()))
        codes.append(sort.materialSortCode.value_or(QString()));
    return codes;
}

} // namespace product_services_test

// The edges of the category list, read on this terminal and through a server
// node (where each read is a call of its own): both give the same answer.
TEST_F(ProductServicesTest, CategoriesShowOnlyThoseWhoseFirstRelationIsLiveForEachChannelChoice)
{
    using namespace product_services_test;
    // In these rows type 1 ties a category to a channel and type 2 a product. The two integers
    // after it are the display flag and the stop flag.
    const auto relation = [](const char *code, const char *channel, const char *identity,
                             int type, int shown, int stopped) {
        return Json{{"relationCode", code},   {"channelCode", channel},
                    {"channelIdentityCode", identity}, {"relationType", type},
                    {"showOnDisplay", shown}, {"stopFlag", stopped}};
    };
    const auto sort = [](const char *code, const char *name, int deleted) {
        return Json{{"materialSortCode", code}, {"materialSortName", name}, {"isDeleted", deleted}};
    };
    // Each new category tests one rule. S4 is deleted although its relation is shown, S5 is hidden
    // by its first relation, S6 is known only outside the point of sale, S7 has just a product
    // relation, and S8 shares the name Bread with S3.
    std::vector<MaterialSortBrief> sorts;
    for (const Json &row : {sort("S4", "Deleted", 1), sort("S5", "Hidden first", 0),
                            sort("S6", "Web only", 0), sort("S7", "Product relation only", 0),
                            sort("S8", "Bread", 0)})
        sorts.push_back(MaterialSortBrief::fromJson(row));
    for (const MaterialSortBrief &row : sorts)
        ASSERT_EQ(awaitTask(dbDataProvider().add(row)), 1);
    // The order of adding matters for S5: its hidden C1 row goes in before its shown C2 row. With
    // C1 and C2 both named, the hidden row comes first and S5 is left out; with C2 alone, the
    // shown row is the first and S5 appears.
    for (const Json &row : {relation("S4", "C1", "POS-SALE", 1, 1, 0),
                            relation("S5", "C1", "POS-SALE", 1, 0, 0),
                            relation("S5", "C2", "POS-SALE", 1, 1, 0),
                            relation("S6", "C3", "WEB", 1, 1, 0),
                            relation("S7", "C1", "POS-SALE", 2, 1, 0),
                            relation("S8", "C1", "POS-SALE", 1, 1, 0)})
        ASSERT_EQ(awaitTask(dbDataProvider().add(DeptProductSalesChannelBrief::fromJson(row))), 1);

    // Equal names keep the order the categories were stored in (S3 before S8).
    const std::vector<CategoryCase> cases{
        {"point-of-sale channel", std::nullopt, {"S3", "S8", "S1"}},
        {"no channels named", QStringList{}, {"S3", "S8", "S1"}},
        {"a later shown relation decides within its channel", QStringList{"C2"}, {"S2", "S5"}},
        {"the first of two channels decides", QStringList{"C1", "C2"}, {"S3", "S8", "S1"}},
        {"a channel outside the point of sale", QStringList{"C3"}, {"S6"}},
        {"an unknown channel", QStringList{"C9"}, {}},
    };
    // Both passes run through the same cases and expected codes; which way a read goes is decided
    // by the options, not by this lambda. An ASSERT in here ends the current pass only.
    const auto check = [&](const char *where) {
        for (const CategoryCase &c : cases) {
            SCOPED_TRACE(std::string(where) + ": " + c.name);
            MaterialSortFilter filter;
            filter.salesChannels = c.channels;
            MaterialSortDataService service;
            const auto answer = awaitTask(service.queryMaterialSorts(filter));
            ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
            EXPECT_EQ(sortCodes(answer), c.codes);
        }
    };
    check("this terminal");

    // The switch to the node comes after the local pass, because it changes the options that the
    // services read from then on.
    options().merchantID = QStringLiteral("M1");
    options().deptCode = QStringLiteral("D1");
    LoopbackNode node;
    node.start({std::make_shared<DataServiceApiHandler>()});
    node.useAsRemote(options());
    check("through the node");
}

// The list is kept between calls while neither of its tables is written:
// writes elsewhere (a sale) read nothing again, a category's or a
// relation's write shows at the next call.
TEST_F(ProductServicesTest, CategoriesAreReadAgainOnlyOnceTheirTablesAreWritten)
{
    using namespace product_services_test;
    MaterialSortDataService service;
    // Uses EXPECT because the lambda returns a value: a failing ASSERT returns without one and
    // would not compile here.
    const auto codes = [&service] {
        const auto answer = awaitTask(service.queryMaterialSorts({}));
        EXPECT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        return sortCodes(answer);
    };
    const QStringList seeded = codes();
    EXPECT_EQ(seeded, (QStringList{"S3", "S1"}));

    // Sets a column to itself, so no product changes, yet the table counts as written. The
    // counters are reset after this statement, so that it is not counted itself; the 0 below then
    // means that the list came from memory.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("UPDATE gy_materialinfo SET materialCode = materialCode")));
    DbDataProvider::resetStatementCounts();
    EXPECT_EQ(codes(), seeded);
    EXPECT_EQ(DbDataProvider::statementCounts().statements, 0);

    // This write makes the next call read the tables again. The answer is still the same, because
    // a category appears only with a live relation.
    ASSERT_EQ(awaitTask(dbDataProvider().add(MaterialSortBrief::fromJson(
                  {{"materialSortCode", "S9"}, {"materialSortName", "Apples"}}))),
              1);
    EXPECT_EQ(codes(), seeded) << "a category without a relation is not shown";
    ASSERT_EQ(awaitTask(dbDataProvider().add(DeptProductSalesChannelBrief::fromJson(
                  {{"relationCode", "S9"},
                   {"channelCode", "C1"},
                   {"channelIdentityCode", "POS-SALE"},
                   {"relationType", 1},
                   {"showOnDisplay", 1},
                   {"stopFlag", 0}}))),
              1);
    // "Apples" comes first by code units: "A" is 65, before "B" with 66 and "a" with 97.
    EXPECT_EQ(codes(), (QStringList{"S9", "S3", "S1"}));
    // Written as plain SQL rather than through add, so the kept list must also notice changes that
    // do not pass through the typed calls.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("UPDATE gy_materialsort SET isDeleted = 1 WHERE materialSortCode = 'S3'")));
    EXPECT_EQ(codes(), (QStringList{"S9", "S1"}));
}

// The scan's one-job lookup answers what the lookup's call and then the
// product's read answer, for each shape of code.
TEST_F(ProductServicesTest, TheScanLookupAnswersAsTheLookupAndTheProductReadDo)
{
    // The answer's code goes first in the list, so a failure without rows differs from a success
    // without rows.
    const auto rowTexts = [](const ApiResponse<QList<MaterialChooseInfoDTO>> &answer) {
        QStringList texts{answer.code};
        for (const MaterialChooseInfoDTO &row : answer.data.value_or(QList<MaterialChooseInfoDTO>()))
            texts.append(QString::fromStdString(row.toJson().dump()));
        return texts;
    };
    // The loop skips the product checks for codes that do not find exactly one row. These flags
    // prove at the end that the checks ran at least once.
    bool productRead = false;
    bool withAttachment = false;
    // The codes cover the product's own barcode, unit barcodes, the retry, inner and outer blanks,
    // identity and further codes, and several that find nothing or are blank.
    for (const char *code : {"P0001", "2000000000011", "123456789012", " 2000 000000028 ", "mug1", "ext-all",
                             "ab12", "nothing", "", "  ", "GONE"}) {
        SCOPED_TRACE(code);
        MaterialBarcodeQuery query;
        query.barCode = QString::fromLatin1(code);
        query.deptCode = QStringLiteral("D1");
        query.channelIdentityCodes = QStringList{QStringLiteral("POS-SALE")};
        const auto rows = awaitTask(m_products.queryMaterialChooseByBarCode(query));
        const MaterialInfoDataService::ScanMatch match = awaitTask(m_products.lookUpForScan(query));
        EXPECT_EQ(rowTexts(match.rows), rowTexts(rows));
        EXPECT_EQ(match.rows.message, rows.message);
        const qsizetype found = rows.data ? rows.data->size() : 0;
        // The product is read along only when the choice is clear. By the lookup cases above,
        // 2000000000011 gives one row and so a product, while mug1 gives three variants and P0001
        // two units, and the cashier's choice is still open.
        ASSERT_EQ(match.product.has_value(), found == 1);
        if (found != 1)
            continue;
        const auto product =
            awaitTask(m_products.getByIdAsync(rows.data->first().materialCode.value_or(QString())));
        // Both sides are checked before they are dereferenced below; the scan's product is itself
        // a full answer, whose data may be missing.
        ASSERT_TRUE(product.data && match.product->data);
        EXPECT_EQ(match.product->data->toJson(), product.data->toJson());
        productRead = true;

        MaterialAttachQuery attachQuery;
        attachQuery.materialCode = product.data->materialCode;
        attachQuery.deptCode = query.deptCode;
        const auto attach = awaitTask(MaterialDataService().getMaterialAttach(attachQuery));
        ASSERT_TRUE(match.attach);
        // Code and message are compared as well as the data, since a product without variants has
        // a successful attachment answer with no data in it.
        EXPECT_EQ(match.attach->code, attach.code);
        EXPECT_EQ(match.attach->message, attach.message);
        // Must agree before the data is opened: the branch below tests one side and then reads
        // both.
        ASSERT_EQ(match.attach->data.has_value(), attach.data.has_value());
        if (attach.data) {
            EXPECT_EQ(match.attach->data->toJson(), attach.data->toJson());
            withAttachment = true;
        }
    }
    EXPECT_TRUE(productRead) << "no code found a single row";
    EXPECT_TRUE(withAttachment) << "no product found had an attachment";
}

// Adds the price service to the seeded catalogue. The table of unit prices starts without rows, so
// the tests store what they need and can count what a change has written.
class UnitPriceTest : public ProductServicesTest {
protected:
    void storePrice(const Json &row)
    {
        const auto written = awaitTask(m_prices.addAsync(MaterialUnitPriceBrief::fromJson(row)));
        ASSERT_TRUE(written.isSuccess()) << written.message.toStdString();
    }

    // Builds a change for product M1 in department D1 with a single item. Only the unit and the
    // variant code differ between tests; the sale price 7.5 and the wholesale price 6.0 stay the
    // same.
    MaterialPriceChangeRequest change(const char *unitCode, const char *matInCode) const
    {
        return MaterialPriceChangeRequest::fromJson({{"materialCode", "M1"},
                                                     {"deptCode", "D1"},
                                                     {"items",
                                                      {{{"materialCode", "M1"},
                                                        {"matInCode", matInCode},
                                                        {"unitCode", unitCode},
                                                        {"consultSalePrice", 7.5},
                                                        {"wholeSalePrice", 6.0},
                                                        {"unitRatio", 1.0}}}}});
    }

    static const QString s_route;
    MaterialUnitPriceDataService m_prices;
};

const QString UnitPriceTest::s_route = QStringLiteral("/api/pub/material-price-change");

// Each price falls back by itself, not the row as a whole. For EA the department's sale price is
// 0.0, which counts as not set, so the general 10.0 is used, while its wholesale price 9.0 wins
// over the general 8.0.
TEST_F(UnitPriceTest, DepartmentRowFallsBackToTheGeneralRow)
{
    storePrice({{"pid", 1},
                {"materialCode", "M1"},
                {"unitCode", "EA"},
                {"consultSalePrice", 10.0},
                {"wholeSalePrice", 8.0}});
    storePrice({{"pid", 2},
                {"materialCode", "M1"},
                {"unitCode", "EA"},
                {"deptCode", "D1"},
                {"consultSalePrice", 0.0},
                {"wholeSalePrice", 9.0}});
    storePrice({{"pid", 3},
                {"materialCode", "M1"},
                {"unitCode", "BOX"},
                {"deptCode", "D1"},
                {"consultSalePrice", 12.0}});
    MaterialSkuUnitPriceQuery query;
    query.materialCode = QStringLiteral("M1");
    query.deptCode = QStringLiteral("D1");
    const auto answer = awaitTask(m_prices.queryVariantUnitPrices(query));
    ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
    ASSERT_EQ(answer.data->size(), 2);
    // Keyed by unit, so the check does not depend on the order of the answer. The fallback of -1
    // marks a price that is missing, as distinct from one that is 0.
    std::map<QString, std::pair<double, double>> prices;
    for (const MaterialUnitPriceBrief &entry : *answer.data)
        prices[entry.unitCode.value_or(QString())] = {entry.consultSalePrice.value_or(-1),
                                                      entry.wholeSalePrice.value_or(-1)};
    EXPECT_EQ(prices[QStringLiteral("EA")], std::make_pair(10.0, 9.0));
    // BOX has no general row to fall back on, so the wholesale price that was never given comes
    // out as 0.0 and not as missing.
    EXPECT_EQ(prices[QStringLiteral("BOX")], std::make_pair(12.0, 0.0));
}

TEST_F(UnitPriceTest, RefusedChangeWritesNothing)
{
    // The reply arrives as a normal envelope carrying an error code, so this is a refusal by the
    // cloud and not a failed connection.
    m_cloud.on("POST", s_route,
               FakeReply::envelope(Json{{"code", "1001"}, {"message", "price locked"}}));
    const auto answer = awaitTask(m_prices.updateMaterialUnitPrice(change("EA", "")));
    EXPECT_EQ(answer.code, QStringLiteral("1001"));
    EXPECT_THAT(answer.message.toStdString(), HasSubstr("price locked"));
    // The table is read back in full: a refused change must leave neither a new row nor a part of
    // one.
    const auto rows = awaitTask(m_prices.queryListAsync());
    EXPECT_THAT(rows.data.value_or(QList<MaterialUnitPriceBrief>()), IsEmpty());
}

TEST_F(UnitPriceTest, AcceptedChangeAddsThenUpdatesWithAnExactPid)
{
    // With the clock held still, the time part of the new pid can be worked out again below.
    ScopedFakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    SeededIdGenerator ids(7);
    IdGenerator::setInstance(&ids);
    m_cloud.on("POST", s_route, FakeReply::success(Json{{"result", true}}));

    const auto added = awaitTask(m_prices.updateMaterialUnitPrice(change("EA", "M1")));
    ASSERT_TRUE(added.isSuccess()) << added.message.toStdString();
    EXPECT_EQ(added.data->result, true);
    const Json body = m_cloud.requests().back().json();
    EXPECT_EQ(body.at("items").at(0).at("unitCode"), "EA");

    // Reads the database file directly, so the check sees what was stored and not what the service
    // makes of it.
    const Json stored =
        sqliteCli(dbFile(), QStringLiteral("SELECT pid, matInCode, consultSalePrice "
                                           "FROM gy_materialunit_price"));
    ASSERT_EQ(stored.size(), 1u);
    const qint64 pid = stored.at(0).at("pid").get<qint64>();
    const qint64 millis = Clock::instance().nowMsecsSinceEpoch();
    // The pid is the time in milliseconds times 1000000 plus a remainder below 1000000. For the
    // clock set above that is 1772355600000 * 1000000, about 1.77e18, which still fits a qint64.
    EXPECT_GE(pid, millis * 1000000);
    EXPECT_LT(pid, millis * 1000000 + 1000000);
    // Above 2 to the power of 53 a double can no longer hold every integer. A pid that passed
    // through a double on its way to the table could come back changed, so it has to stay an
    // integer throughout.
    EXPECT_GT(pid, qint64(1) << 53);
    EXPECT_TRUE(stored.at(0).at("matInCode").is_null());

    // The product code as variant means the row without variant: updated in place.
    MaterialPriceChangeRequest again = change("EA", "M1");
    again.items.first().consultSalePrice = 8.25;
    const auto updated = awaitTask(m_prices.updateMaterialUnitPrice(again));
    ASSERT_TRUE(updated.isSuccess()) << updated.message.toStdString();
    const Json after = sqliteCli(dbFile(), QStringLiteral("SELECT pid, consultSalePrice FROM "
                                                          "gy_materialunit_price"));
    // One row with the old pid shows an update; a row added beside it, or one deleted and written
    // anew under a fresh pid, would fail here. 8.25 is exact in binary, so the doubles can be
    // compared directly.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.at(0).at("pid").get<qint64>(), pid);
    EXPECT_EQ(after.at(0).at("consultSalePrice").get<double>(), 8.25);
    IdGenerator::setInstance(nullptr);
}

// The cloud accepts and the local write then fails, so the two sides differ. The code is 1001, as
// for a refusal, and the message has to say that the change already stands in the cloud.
TEST_F(UnitPriceTest, FailedLocalWriteAfterAcceptanceIsReported)
{
    m_cloud.on("POST", s_route, FakeReply::success(Json{{"result", true}}));
    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TABLE gy_materialunit_price")));
    const auto answer = awaitTask(m_prices.updateMaterialUnitPrice(change("EA", "")));
    EXPECT_EQ(answer.code, QStringLiteral("1001"));
    EXPECT_THAT(answer.message.toStdString(), HasSubstr("cloud holds the price change"));
}

} // namespace
