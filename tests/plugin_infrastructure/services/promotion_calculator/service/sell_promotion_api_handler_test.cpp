/*
 * Tests the calc-promotion route over HTTP on a loopback node, with one stored promotion and a
 * scripted cloud behind it. The fixture fills the database and then starts the node, so a request
 * can be computed from the same rows that a direct service call reads. The tests compare the two
 * ways of asking, fix which failures show in the HTTP status and which in the answer's code, and
 * check when a request is passed on to the cloud and with which headers.
 */
#include "plugin_infrastructure/services/promotion_calculator/promotion_database_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "common/logging/log_redaction.h"
#include "services/price_calculator/service/price_calculator_api_handler.h"
#include "services/promotion_calculator/promotion_calculator_service.h"
#include "services/promotion_calculator/service/sell_promotion_api_handler.h"

#include "support/loopback_node.h"

#include <gtest/gtest.h>

namespace {
namespace sell_promotion_api_handler_test {

class SellPromotionApiHandlerTest : public PromotionDatabaseFixture {
protected:
    void SetUp() override
    {
        // The base comes first, because the options and the store calls below work on what it sets
        // up.
        PromotionDatabaseFixture::SetUp();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        store<SellPromotionDTO>(Json::array({promotionRow(1, {{"deptCode", "D1"}})}));
        // One rule and one reward hang on promotion 1 through sellPromotionID: from a quantity of
        // 2 on, 1.5 off, repeatable through multiTimesEnabled.
        store<SellPromotionConditionRuleDTO>(
            Json::array({{{"buzId", 11}, {"sellPromotionID", 1}, {"minQuantity", 2.0}}}));
        store<SellPromotionRewardDTO>(Json::array({{{"buzId", 12},
                                                    {"sellPromotionID", 1},
                                                    {"rewardType", 1},
                                                    {"discountOn", 4},
                                                    {"discountType", 1},
                                                    {"priceValue", 1.5},
                                                    {"multiTimesEnabled", 1}}}));
        m_node.start({std::make_shared<PriceCalculatorApiHandler>(),
                      std::make_shared<SellPromotionApiHandler>(),
                      std::make_shared<DataServiceApiHandler>()});
    }

    // Dumps the whole answer, so that code, message and data are compared together.
    static QString answerText(const ApiResponse<SellPromotionRewardResult> &answer)
    {
        return PosJson::dump(
            answer.toJson([](const SellPromotionRewardResult &result) { return result.toJson(); }));
    }

    static SellPromotionOfferDTO cart()
    {
        return order({orderLine(1, "M1", 3, 9), orderLine(2, "M5", 2, 4)});
    }

    // Sends the shop's headers first, then the content type, then the extras of the single test.
    LoopbackNode::Answer post(const QByteArray &body, const RequestHeaders &extra = {})
    {
        RequestHeaders headers = LoopbackNode::shopHeaders();
        headers.append({QStringLiteral("Content-Type"), QStringLiteral("application/json")});
        headers += extra;
        return m_node.send("POST", QStringLiteral("/api/calc-promotion"), headers, body);
    }

    LoopbackNode m_node;
};

TEST_F(SellPromotionApiHandlerTest, AClientTerminalGetsTheNodesAnswerUnchanged)
{
    // Must run before useAsRemote, which turns the same service call into a request to the node.
    const auto local = awaitTask(PromotionCalculatorService().calcPromotion(cart()));
    ASSERT_TRUE(local.hasSuccessData()) << local.message.toStdString();
    ASSERT_EQ(local.data->rewards->size(), 1);
    // The minimum of 2 fits twice into the cart's 3 + 2 units, and 2 x 1.5 gives 3.0.
    EXPECT_DOUBLE_EQ(local.data->rewards->first().amountDiscounted->toDouble(), 3.0);

    m_node.useAsRemote(options());
    const auto remote = awaitTask(PromotionCalculatorService().calcPromotion(cart()));
    EXPECT_EQ(answerText(remote), answerText(local));
    // Neither the client side nor the node may have asked the cloud on the way.
    EXPECT_EQ(m_cloud.requests().size(), 0);

    // A failure on the node comes back as its code and text.
    SellPromotionOfferDTO broken = cart();
    (*broken.items)[0].materialCode.reset();
    const auto failed = awaitTask(PromotionCalculatorService().calcPromotion(broken));
    EXPECT_EQ(failed.code, QStringLiteral("1001"));
    EXPECT_FALSE(failed.message.isEmpty());
    EXPECT_FALSE(failed.data);
}

// Status 500 is for a body that cannot be read as a JSON object; even valid JSON such as [1] falls
// under it. Once the body is read, a failed calculation still answers 200, so a caller has to look
// at the code.
TEST_F(SellPromotionApiHandlerTest, ReadableRequestsGet200AndBadBodies500)
{
    EXPECT_EQ(post(QByteArray()).status, 500);
    EXPECT_EQ(post("not json").status, 500);
    EXPECT_EQ(post("[1]").status, 500);

    // An empty object is a readable order without lines: it succeeds with an empty reward list,
    // not with null data.
    const LoopbackNode::Answer empty = post("{}");
    ASSERT_EQ(empty.status, 200);
    EXPECT_EQ(empty.json()["code"], "1000");
    EXPECT_EQ(empty.json()["data"], Json({{"rewards", Json::array()}}));
    EXPECT_EQ(empty.header("Cache-Control"), QByteArray("no-store"));

    SellPromotionOfferDTO broken = cart();
    (*broken.items)[1].materialCode.reset();
    const LoopbackNode::Answer failed = post(PosJson::dumpUtf8(broken.toJson()));
    ASSERT_EQ(failed.status, 200);
    EXPECT_EQ(failed.json()["code"], "1001");
    EXPECT_TRUE(failed.json()["data"].is_null());
}

TEST_F(SellPromotionApiHandlerTest, OnlyCloudRelaysAndOnlyWithTheStandardHeaders)
{
    const QByteArray body = PosJson::dumpUtf8(cart().toJson());
    const Json cloudAnswer = {
        {"code", "1000"},
        {"message", "from the cloud"},
        {"data",
         {{"rewards", Json::array({Json{{"sellPromotionID", 9}, {"matchRewardRowIDs", "1"}}})}}}};
    // Scripted before the loop, so a request that wrongly went out would get a good answer. That
    // answer also holds one reward, which leaves the request count to tell a relay from a local
    // calculation.
    m_cloud.on("POST", QStringLiteral("/api/calc-promotion"), FakeReply::envelope(cloudAnswer));
    const RequestHeaders callerExtras{{QStringLiteral("X-Trace"), QStringLiteral("7")},
                                      {QStringLiteral("Accept-Language"), QStringLiteral("ja")},
                                      {QStringLiteral("token"), QStringLiteral("tok")}};

    // Served by the node itself: nothing reaches the cloud.
    for (const char *type : {"", "config", "local", "remote", "nonsense"}) {
        SCOPED_TRACE(type);
        m_cloud.clearRequests();
        RequestHeaders headers = callerExtras;
        // The empty string stands for a request without a ProviderType header.
        if (*type)
            headers.append({QStringLiteral("ProviderType"), QString::fromLatin1(type)});
        const LoopbackNode::Answer answer = post(body, headers);
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.json()["code"], "1000");
        EXPECT_EQ(answer.json()["data"]["rewards"].size(), 1u);
        EXPECT_EQ(m_cloud.requests().size(), 0);
    }

    m_cloud.clearRequests();
    RequestHeaders headers = callerExtras;
    headers.append({QStringLiteral("ProviderType"), QStringLiteral("cloud")});
    const LoopbackNode::Answer relayed = post(body, headers);
    ASSERT_EQ(relayed.status, 200);
    EXPECT_EQ(relayed.json()["message"], "from the cloud");
    // The expected data takes the same path through the DTO, because the answer has the form that
    // toJson writes and not the cloud's own text.
    EXPECT_EQ(relayed.json()["data"],
              SellPromotionRewardResult::fromJson(cloudAnswer["data"]).toJson());
    ASSERT_EQ(m_cloud.requests().size(), 1);
    const RecordedRequest &sent = m_cloud.lastRequest();
    // Compared as parsed JSON, so spacing and key order may differ.
    EXPECT_EQ(sent.json(), PosJson::parse(body));
    EXPECT_EQ(sent.nonStandardHeaderNames(), QList<QByteArray>());
    // The caller's own X-Trace and the header that carries the node credential must end at the
    // node, while language and token travel on to the cloud.
    EXPECT_FALSE(sent.header("X-Trace"));
    EXPECT_FALSE(sent.header(LogRedaction::nodeCredentialHeader.toLatin1()));
    EXPECT_EQ(sent.header("Accept-Language"), QByteArray("ja"));
    EXPECT_EQ(sent.header("token"), QByteArray("tok"));

    m_cloud.clearRequests();
    // This provider type is neither relayed nor computed locally: it comes back as code 1001 under
    // status 200.
    const LoopbackNode::Answer gantro =
        post(body, {{QStringLiteral("ProviderType"), QStringLiteral("gantro")}});
    ASSERT_EQ(gantro.status, 200);
    EXPECT_EQ(gantro.json()["code"], "1001");
    EXPECT_EQ(m_cloud.requests().size(), 0);
}

} // namespace sell_promotion_api_handler_test
} // namespace
