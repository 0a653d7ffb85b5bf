/*
 * Runs the price calculation behind a loopback HTTP node and checks that callers get the same
 * answer as from a direct local call. Before useAsRemote the price service works on the local
 * database; afterwards the same call goes through the node, so a local result has to be taken
 * first. The fake cloud records what reaches it, and those counts show whether the node answered
 * by itself or relayed. Tests that post by hand choose the provider through a header.
 */
#include "plugin_infrastructure/services/price_calculator/pricing_database_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "common/logging/log_redaction.h"
#include "services/price_calculator/data/sell_pricing_data_service.h"
#include "services/price_calculator/price_calculator_service.h"
#include "services/price_calculator/service/price_calculator_api_handler.h"

#include "support/loopback_node.h"

#include <gtest/gtest.h>

namespace {
namespace price_calculator_api_handler_test {

class PriceCalculatorApiHandlerTest : public PricingDatabaseFixture {
protected:
    void SetUp() override
    {
        // The database must be seeded before the node starts to answer from it. The merchant M1
        // set here is the one expected later on the request relayed to the cloud.
        PricingDatabaseFixture::SetUp();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        m_node.start({std::make_shared<PriceCalculatorApiHandler>(),
                      std::make_shared<DataServiceApiHandler>()});
    }

    // Writes each offer with its own toJson, so that a local and a remote answer can be compared
    // byte for byte.
    static QByteArray offersText(const ApiResponse<QList<SellPriceOfferDTO>> &answer)
    {
        return PosJson::dumpUtf8(answer.toJson([](const QList<SellPriceOfferDTO> &offers) {
            Json list = Json::array();
            for (const SellPriceOfferDTO &offer : offers)
                list.push_back(offer.toJson());
            return list;
        }));
    }

    // Four lines, which is where the sizes of 4 in the tests come from. The customer and family
    // promotion 7 are added here because priceRequest leaves them unset.
    SellBillPriceMainReq cart() const
    {
        SellBillPriceMainReq r = priceRequest({pricedLine(1, "PF1", 2), pricedLine(2, "PF2", 2),
                                               pricedLine(3, "PC1", 3), pricedLine(4, "PT1", 8)});
        r.cusCode = QStringLiteral("C1");
        r.familyPromotionID = 7;
        return r;
    }

    // The body is sent as given, so a test can post text that is no valid request, or nothing at
    // all. The caller's extra headers come last, after the shop headers and the content type.
    LoopbackNode::Answer post(const QByteArray &body, const RequestHeaders &extra = {})
    {
        RequestHeaders headers = LoopbackNode::shopHeaders();
        headers.append({QStringLiteral("Content-Type"), QStringLiteral("application/json")});
        headers += extra;
        return m_node.send("POST", QStringLiteral("/api/sellprice/agreement/query-list"), headers,
                           body);
    }

    LoopbackNode m_node;
};

TEST_F(PriceCalculatorApiHandlerTest, AClientTerminalGetsTheNodesAnswerUnchanged)
{
    // Taken while the options still point at the local database; after useAsRemote there would be
    // nothing to compare the node's answer with.
    const auto local = awaitTask(PriceCalculatorService().agreementPrice(cart()));
    ASSERT_TRUE(local.hasSuccessData()) << local.message.toStdString();
    ASSERT_EQ(local.data->size(), 4);
    EXPECT_EQ(m_cloud.requests().size(), 0);

    m_node.useAsRemote(options());
    const auto remote = awaitTask(PriceCalculatorService().agreementPrice(cart()));
    EXPECT_EQ(offersText(remote), offersText(local));
    EXPECT_EQ(m_cloud.requests().size(), 0);

    // A failure on the node comes back with its code and text.
    SellBillPriceMainReq broken = cart();
    // The options still lead to the node at this point, so the code and text checked below have
    // made the trip over HTTP.
    broken.deptCode.reset();
    const auto failed = awaitTask(PriceCalculatorService().agreementPrice(broken));
    EXPECT_EQ(failed.code, QStringLiteral("1001"));
    EXPECT_EQ(failed.message, QStringLiteral("A price request has no department"));
}

TEST_F(PriceCalculatorApiHandlerTest, BadBodiesAndEmptyRequestsAtThePriceRoute)
{
    // No body, an array and a text rowId each end in status 500. An empty object is a valid
    // request: it answers 200 and code 1000, with null as data and not an empty list.
    EXPECT_EQ(post(QByteArray()).status, 500);
    EXPECT_EQ(post("[1]").status, 500);
    EXPECT_EQ(post(R"({"items":[{"rowId":"1"}]})").status, 500);
    const LoopbackNode::Answer empty = post("{}");
    ASSERT_EQ(empty.status, 200);
    EXPECT_EQ(empty.json()["code"], "1000");
    EXPECT_TRUE(empty.json()["data"].is_null());
    // no-store forbids HTTP caches to keep the answer, so a repeated request is priced anew.
    EXPECT_EQ(empty.header("Cache-Control"), QByteArray("no-store"));
}

TEST_F(PriceCalculatorApiHandlerTest, ThePriceListRouteLeavesOutDeletedLists)
{
    const LoopbackNode::Answer answer =
        m_node.send("GET", QStringLiteral("/api/data/pricelist"), LoopbackNode::shopHeaders());
    ASSERT_EQ(answer.status, 200);
    QList<qint64> ids;
    // The named copy keeps the lists alive for the whole loop; a range-for directly over
    // json()["data"] would not extend the life of a temporary returned by json().
    const Json lists = answer.json()["data"];
    for (const Json &list : lists)
        ids.append(list["priceID"].get<qint64>());
    EXPECT_FALSE(ids.contains(70));
    EXPECT_TRUE(ids.contains(71));
    EXPECT_TRUE(ids.contains(1));

    m_node.useAsRemote(options());
    const auto remote = awaitTask(SellPricingDataService().listAllPricelist());
    ASSERT_TRUE(remote.hasSuccessData()) << remote.message.toStdString();
    // The service has to pass on as many lists as the route gave, so list 70 must not come back on
    // this path either.
    EXPECT_EQ(remote.data->size(), ids.size());
}

// Posts one body under different ProviderType headers. "cloud" alone is relayed, "gantro" is
// refused with code 1001, and the others, an unknown word included, are priced by the node.
TEST_F(PriceCalculatorApiHandlerTest, OnlyCloudRelaysAndOnlyWithTheStandardHeaders)
{
    const QByteArray body = PosJson::dumpUtf8(cart().toJson());
    // Row 9 is not in the cart, so finding it in the reply proves that the offer came from the
    // cloud and was not calculated by the node.
    const Json cloudAnswer = {{"code", "1000"},
                              {"message", "from the cloud"},
                              {"data", Json::array({Json{{"rowId", 9}, {"calcPrice", 1.25}}})}};
    m_cloud.on("POST", QStringLiteral("/api/sellprice/agreement/query-list"),
               FakeReply::envelope(cloudAnswer));
    // A mix on purpose: X-Trace must be dropped on the way to the cloud, while Accept-Language and
    // token must arrive there.
    const RequestHeaders callerExtras{{QStringLiteral("X-Trace"), QStringLiteral("7")},
                                      {QStringLiteral("Accept-Language"), QStringLiteral("ja")},
                                      {QStringLiteral("token"), QStringLiteral("tok")}};

    // Served by the node itself: nothing reaches the cloud.
    for (const char *type : {"", "config", "local", "remote", "nonsense"}) {
        SCOPED_TRACE(type);
        m_cloud.clearRequests();
        RequestHeaders headers = callerExtras;
        // An empty type adds no ProviderType header, so that round covers a caller who names no
        // provider.
        if (*type)
            headers.append({QStringLiteral("ProviderType"), QString::fromLatin1(type)});
        const LoopbackNode::Answer answer = post(body, headers);
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.json()["code"], "1000");
        EXPECT_EQ(answer.json()["data"].size(), 4u);
        EXPECT_EQ(m_cloud.requests().size(), 0);
    }

    m_cloud.clearRequests();
    RequestHeaders headers = callerExtras;
    headers.append({QStringLiteral("ProviderType"), QStringLiteral("cloud")});
    const LoopbackNode::Answer relayed = post(body, headers);
    ASSERT_EQ(relayed.status, 200);
    EXPECT_EQ(relayed.json()["message"], "from the cloud");
    // The relayed offer passes through the record: the cloud sends only rowId and calcPrice, and
    // the caller gets every key, with null or false for the rest.
    EXPECT_EQ(relayed.json()["data"], Json::array({SellPriceOfferDTO::fromJson(
                                                       cloudAnswer["data"][0]).toJson()}));
    ASSERT_EQ(m_cloud.requests().size(), 1);
    const RecordedRequest &sent = m_cloud.lastRequest();
    EXPECT_EQ(sent.json(), PosJson::parse(body));
    EXPECT_EQ(sent.nonStandardHeaderNames(), QList<QByteArray>());
    EXPECT_FALSE(sent.header("X-Trace"));
    EXPECT_FALSE(sent.header(LogRedaction::nodeCredentialHeader.toLatin1()));
    EXPECT_EQ(sent.header("Accept-Language"), QByteArray("ja"));
    EXPECT_EQ(sent.header("token"), QByteArray("tok"));
    EXPECT_EQ(sent.header("MerchantId"), QByteArray("M1"));

    // A failing cloud still gives the caller status 200. The failure sits in the envelope as code
    // 10001 with the cloud's text, so a caller has to read the code and not the status.
    m_cloud.on("POST", QStringLiteral("/api/sellprice/agreement/query-list"),
               FakeReply::failure(500, QStringLiteral("cloud down")));
    const LoopbackNode::Answer down = post(body, headers);
    ASSERT_EQ(down.status, 200);
    EXPECT_EQ(down.json()["code"], "10001");
    EXPECT_EQ(down.json()["message"], "cloud down");

    // Cleared so that the zeros below count only the refused requests, first at the price route
    // and then at the price list route.
    m_cloud.clearRequests();
    const LoopbackNode::Answer gantro =
        post(body, {{QStringLiteral("ProviderType"), QStringLiteral("gantro")}});
    ASSERT_EQ(gantro.status, 200);
    EXPECT_EQ(gantro.json()["code"], "1001");
    EXPECT_EQ(m_cloud.requests().size(), 0);
    const LoopbackNode::Answer lists =
        m_node.send("GET", QStringLiteral("/api/data/pricelist"),
                    LoopbackNode::shopHeaders() +
                        RequestHeaders{{QStringLiteral("ProviderType"), QStringLiteral("gantro")}});
    EXPECT_EQ(lists.json()["code"], "1001");
    EXPECT_EQ(m_cloud.requests().size(), 0);
}

} // namespace price_calculator_api_handler_test
} // namespace
