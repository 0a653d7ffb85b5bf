/*
 * Compares answers of the product and variant services taken from the local database with answers
 * to the same calls sent over HTTP. Set-up creates, indexes and seeds the tables and leaves the
 * process reading locally; becomeNodeClient then starts the node and changes the options, after
 * which the same service objects send their calls to it. A test that needs local answers must
 * therefore collect them before that switch. The remaining tests check the node's request log and
 * the path of a database error back to the caller.
 */
#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/material_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "support/log_capture.h"
#include "support/loopback_node.h"
#include "support/product_catalogue.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

// The catalogue in a real file, read once locally and once as a client of a
// node on loopback that serves the same file.
class ProductNodeActionsTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        std::vector<TableDefine> defines = ProductCatalogue::tableDefines();
        awaitTask(InfrastructureStartup::initDatabase(false, defines));
        // attachSql may hold several statements separated by semicolons. They run one at a time,
        // and the blank piece after a closing semicolon is skipped.
        for (const TableDefine &define : defines)
            for (const QString &index :
                 define.attachSql.value_or(QString()).split(QLatin1Char(';')))
                if (!index.trimmed().isEmpty())
                    awaitTask(dbDataProvider().executeSql(index));
        registerTableDataServices(dataServiceManager());
        ProductCatalogue::seed();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
    }

    // Nothing here switches back: from this call on, the services of the test answer through the
    // node.
    void becomeNodeClient()
    {
        m_node.start({std::make_shared<DataServiceApiHandler>()});
        m_node.useAsRemote(options());
    }

    // An answer without data becomes an empty array, so a missing list and an empty one compare as
    // equal.
    template<typename T> static Json jsonOf(const ApiResponse<QList<T>> &answer)
    {
        Json list = Json::array();
        for (const T &row : answer.data.value_or(QList<T>{}))
            list.push_back(row.toJson());
        return list;
    }

    MaterialInfoDataService m_products;
    MaterialDataService m_variants;
    LoopbackNode m_node;
};

TEST_F(ProductNodeActionsTest, TheBarCodeLookupAndTheAttachmentAnswerTheSameThroughTheNode)
{
    const std::vector<Json> queries{
        {{"barCode", "2000000000028"}},
        {{"barCode", "p0001"}},
        {{"barCode", "EXT-D1"}, {"deptCode", "D1"}},
        {{"barCode", "EXT-D2"}, {"deptCode", "D1"}},
        {{"barCode", "123456789012"}},
        {{"barCode", "9999999999999"}},
        {{"barCode", "p0001"}, {"salesChannels", {"C1"}}},
        {{"barCode", "2000000000035"}, {"salesChannels", {"C1"}}},
    };
    MaterialAttachQuery attachQuery;
    attachQuery.materialCode = QStringLiteral("M2");
    attachQuery.deptCode = QStringLiteral("D1");

    // Kept in the order of the queries, because the second pass compares by index.
    std::vector<Json> local;
    for (const Json &query : queries) {
        const auto answer = awaitTask(
            m_products.queryMaterialChooseByBarCode(MaterialBarcodeQuery::fromJson(query)));
        ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        local.push_back(jsonOf(answer));
    }
    const auto localAttach = awaitTask(m_variants.getMaterialAttach(attachQuery));
    ASSERT_TRUE(localAttach.hasSuccessData()) << localAttach.message.toStdString();

    becomeNodeClient();
    for (std::size_t i = 0; i < queries.size(); ++i) {
        SCOPED_TRACE(PosJson::dump(queries[i]).toStdString());
        const auto answer = awaitTask(
            m_products.queryMaterialChooseByBarCode(MaterialBarcodeQuery::fromJson(queries[i])));
        ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        EXPECT_EQ(jsonOf(answer), local[i]);
    }
    // Two empty lists are equal too, so at least the first code must have found rows for the
    // comparison to mean anything.
    EXPECT_FALSE(local[0].empty());
    const auto remoteAttach = awaitTask(m_variants.getMaterialAttach(attachQuery));
    ASSERT_TRUE(remoteAttach.hasSuccessData()) << remoteAttach.message.toStdString();
    EXPECT_EQ(remoteAttach.data->toJson(), localAttach.data->toJson());
}

// The node reads an action's rows from its own database even where its own
// provider type is remote, as in this process: its reads never come back to
// it as requests of their own.
TEST_F(ProductNodeActionsTest, EachActionIsOneRequestToTheNode)
{
    becomeNodeClient();
    MaterialBarcodeQuery lookup;
    // This code is found on the lookup's retry, so the test also shows that both attempts happen
    // within one request.
    lookup.barCode = QStringLiteral("123456789012");
    MaterialAttachQuery attach;
    attach.materialCode = QStringLiteral("M2");
    attach.deptCode = QStringLiteral("D1");
    LogCapture log;
    const auto rows = awaitTask(m_products.queryMaterialChooseByBarCode(lookup));
    ASSERT_TRUE(rows.isSuccess()) << rows.message.toStdString();
    const auto attached = awaitTask(m_variants.getMaterialAttach(attach));
    ASSERT_TRUE(attached.hasSuccessData()) << attached.message.toStdString();
    QStringList served;
    // Fields 2 to 4, counted from 0 between blanks, are the method, the path and the status, as in
    // "POST /api/... 200". Comparing the whole list fixes the number of requests and their order
    // as well.
    for (const QString &line : log.texts(LogLevel::info))
        if (line.contains(QLatin1String(" /api/")))
            served.append(line.section(QLatin1Char(' '), 2, 4));
    EXPECT_EQ(served,
              QStringList({QStringLiteral(
                               "POST /api/gy-materialinfo/data-service/common-action-lists/"
                               "getMaterialInfoByBarCode 200"),
                           QStringLiteral("POST /api/gy-material/data-service/common-actions/"
                                          "getMaterialAttach 200")}))
        << served.join(u'\n').toStdString();
}

TEST_F(ProductNodeActionsTest, AFailingLookupOnTheNodeReachesTheClientAsTheDatabasesMessage)
{
    becomeNodeClient();
    // Dropped after the switch, so the error arises while the node serves the request and has to
    // travel back in its answer.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TABLE gy_material")));
    MaterialBarcodeQuery query;
    query.barCode = QStringLiteral("123456789012");
    const auto failed = awaitTask(m_products.queryMaterialChooseByBarCode(query));
    EXPECT_EQ(failed.code, QStringLiteral("1001"));
    EXPECT_THAT(failed.message.toStdString(), HasSubstr("no such table: gy_material"));
}

} // namespace
