/*
 * Checks how single SKUs and pages of SKUs are fetched from the cloud, with the simulator standing
 * in for it. The fixture configures a client of a server node that cannot be reached, so a call
 * that went to the node would fail its test. Products and stock are seeded through the simulator's
 * admin calls, the service is asked, and the simulator's request log then shows which requests
 * were really made and with what body. Later tests cover awkward product codes and damaged
 * replies.
 */
#include "dataservices/application/product_app_service.h"

#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include <gtest/gtest.h>

namespace {

// A product without variants, whose own code also serves as its SKU code. It has no stock row, so
// its quantities stay absent.
Json product(const char *code, const char *name)
{
    return Json{{"materialCode", code}, {"identityCode", code},
                {"materialName", name}, {"includeGST", false},
                {"gstRate", 0},         {"consultSalePrice", 3.5},
                {"isDeleted", false},   {"materialSortName", "Test"}};
}

// A server-node client whose node does not answer: every call must still
// reach the cloud.
class ProductAppServiceTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        // Seeds P000001 and P000002. This comes before the stock row below, which refers to the
        // first of them; P000002 is left without stock on purpose of contrast in the page test.
        sim().resetProducts(2);
        useDepartment(QStringLiteral("D001"));
        m_options->providerType = ProviderTypes::remote;
        m_options->deviceSettings.connectToServerNode = true;
        m_options->serverNodeAddress = QStringLiteral("https://127.0.0.1:9");
        sim().admin("POST", QStringLiteral("rows/sku-stocks"),
                    Json::array({Json{{"matInCode", "P000001"},
                                      {"deptCode", "D001"},
                                      {"onHandQuantity", 12.5},
                                      {"availableQuantity", 10}}}));
    }

    // Log entries whose path starts with "/api/" plus the prefix, in the order of the log. An
    // empty result is used as proof that a call was refused before anything was sent.
    QList<Json> requestsTo(const QString &prefix)
    {
        QList<Json> requests;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")).startsWith(QStringLiteral("/api/") + prefix))
                requests.append(entry);
        return requests;
    }

    ProductAppService m_service;
};

TEST_F(ProductAppServiceTest, OneSkuCarriesItsUnitPricesAndTheDepartmentsStock)
{
    const auto sku = awaitTask(m_service.cloudMaterialSkuInfo(QStringLiteral("P000001")));
    ASSERT_TRUE(sku.hasSuccessData()) << sku.message.toStdString();
    EXPECT_EQ(sku.data->matInCode, QStringLiteral("P000001"));
    EXPECT_EQ(sku.data->hsUnitCode, QStringLiteral("EA"));
    EXPECT_EQ(sku.data->hsUnitRadio, 1.0);
    EXPECT_TRUE(sku.data->includeGst);
    EXPECT_EQ(sku.data->gstRate, 10.0);
    EXPECT_TRUE(sku.data->consultSalePrice.has_value());
    EXPECT_EQ(sku.data->onHandQuantity, 12.5);
    EXPECT_EQ(sku.data->availableQuantity, 10.0);
    // The seeded stock row has no damaged quantity, and the answer must leave it absent instead of
    // reporting zero.
    EXPECT_FALSE(sku.data->damagedQuantity.has_value());

    // Only the department changes. The product is still found, but the stock row belongs to D001,
    // so the quantity must be absent here.
    useDepartment(QStringLiteral("D002"));
    const auto elsewhere = awaitTask(m_service.cloudMaterialSkuInfo(QStringLiteral("P000001")));
    ASSERT_TRUE(elsewhere.hasSuccessData()) << elsewhere.message.toStdString();
    EXPECT_FALSE(elsewhere.data->onHandQuantity.has_value());
}

TEST_F(ProductAppServiceTest, CodesWithPathCharactersReachTheirOwnRow)
{
    // "M" is there as a trap: a code "M/1 X" cut at its slash would find this row and answer "Only
    // M". In the same way, "Q?1#2" would lose its end if the question mark or the hash reached the
    // URL unescaped.
    sim().admin("POST", QStringLiteral("rows/material-infos"),
                Json::array({product("M", "Only M"), product("M/1 X", "Slash and blank"),
                             product("Q?1#2", "Query and fragment")}));
    const struct {
        const char *code;
        const char *resultCode;
        const char *text;
    } cases[] = {
        {"M/1 X", "1000", "Slash and blank"},    {"  M/1 X ", "1000", "Slash and blank"},
        {"Q?1#2", "1000", "Query and fragment"}, {"M", "1000", "Only M"},
        {"NOPE 1", "1001", "No SKU NOPE 1."},
    };
    // The second case shows that blanks around a code are dropped while the blank inside it is
    // kept.
    for (const auto &c : cases) {
        const auto sku = awaitTask(m_service.cloudMaterialSkuInfo(QString::fromLatin1(c.code)));
        EXPECT_EQ(sku.code, QLatin1String(c.resultCode))
            << c.code << ": " << sku.message.toStdString();
        // A found SKU is shown by its name and a refusal by its message, so one column of expected
        // texts serves both.
        const QString shown = sku.data ? sku.data->materialName.value_or(QString()) : sku.message;
        EXPECT_EQ(shown, QLatin1String(c.text)) << c.code;
    }
}

TEST_F(ProductAppServiceTest, CodesThatNameNoSegmentAreRefusedBeforeAnyRequest)
{
    // ".." would reach "/api/data" once the network layer folds the path.
    for (const char *code : {"", "   ", ".", " .. "}) {
        // Blanks are dropped before the check, so "   " counts as empty and " .. " as "..". All
        // four codes get the same message, naming the parameter.
        const auto sku = awaitTask(m_service.cloudMaterialSkuInfo(QString::fromLatin1(code)));
        EXPECT_EQ(sku.code, QStringLiteral("1001")) << code;
        EXPECT_EQ(sku.message, QStringLiteral("Parameter [matInCode] validate fail.")) << code;
    }
    EXPECT_TRUE(requestsTo(QStringLiteral("data/material-sku")).isEmpty());
}

TEST_F(ProductAppServiceTest, SkuPageHoldsAProductWithoutVariantsOnceAndEachVariant)
{
    sim().admin("POST", QStringLiteral("rows/material-infos"), product("V1", "Mug"));
    sim().admin("POST", QStringLiteral("rows/material-attrs"),
                Json::array({Json{{"matInCode", "V1-RED"},
                                  {"materialCode", "V1"},
                                  {"colorName", "Red"},
                                  {"stopFlag", false}},
                             Json{{"matInCode", "V1-BLU"},
                                  {"materialCode", "V1"},
                                  {"colorName", "Blue"},
                                  {"stopFlag", false}}}));
    MaterialInfoQuery query;
    query.deptCode = QStringLiteral("D001");
    const auto page = awaitTask(m_service.cloudListMaterialSkuInfos(query));
    ASSERT_TRUE(page.hasSuccessData()) << page.message.toStdString();
    // Two seeded products plus the two variants of V1 make four. V1 itself has no entry, since its
    // variants stand for it.
    EXPECT_EQ(page.data->itemCount, 4);
    EXPECT_EQ(page.data->currentPage, 1);
    QStringList skus;
    // Each SKU becomes one line of code, colour and stock, with "-" for no colour and -1 for no
    // stock. "P000002 - -1" therefore has neither.
    for (const MaterialSkuInfoDTO &sku :
         page.data->recordList.value_or(QList<MaterialSkuInfoDTO>()))
        skus.append(sku.matInCode.value_or(QString()) + QLatin1Char(' ') +
                    sku.colorName.value_or(QStringLiteral("-")) + QLatin1Char(' ') +
                    QString::number(sku.onHandQuantity.value_or(-1)));
    EXPECT_EQ(skus,
              (QStringList{QStringLiteral("P000001 - 12.5"), QStringLiteral("P000002 - -1"),
                           QStringLiteral("V1-RED Red -1"), QStringLiteral("V1-BLU Blue -1")}));

    const QList<Json> requests = requestsTo(QStringLiteral("material/sku"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(PosJson::toQString(requests[0].at("path")),
              QStringLiteral("/api/material/sku/query-pager"));
    // The body is compared as text, which also fixes the order of the keys and the fact that unset
    // filters are sent as null. The query set only deptCode, so sortBy 1 and pageIndex 1 are
    // defaults.
    EXPECT_EQ(PosJson::toQString(requests[0].at("body")),
              QStringLiteral(R"({"deptCode":"D001","sortBy":1,"searchText":null,)"
                             R"("materialSortCode":null,"attributeCodes":null,)"
                             R"("attributeCategoryCodes":null,"materialCodeArray":null,)"
                             R"("pageIndex":1,"pageSize":null})"));
}

TEST_F(ProductAppServiceTest, RepliesThatCannotBeReadAnswer1001)
{
    // The fault's path is given without the "/api/" that the request log shows. A reply that
    // breaks off must become an answer with code 1001 and some message; the wording is left open.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "data/material-sku/P000001"}, {"effect", "cutShort"}});
    const auto sku = awaitTask(m_service.cloudMaterialSkuInfo(QStringLiteral("P000001")));
    EXPECT_EQ(sku.code, QStringLiteral("1001"));
    EXPECT_FALSE(sku.message.isEmpty());

    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "material/sku/query-pager"}, {"effect", "notJson"}});
    const auto page = awaitTask(m_service.cloudListMaterialSkuInfos(MaterialInfoQuery()));
    EXPECT_EQ(page.code, QStringLiteral("1001"));
    EXPECT_FALSE(page.message.isEmpty());
}

} // namespace
