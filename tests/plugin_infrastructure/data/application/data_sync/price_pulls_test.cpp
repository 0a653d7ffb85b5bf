/*
 * Runs the price list and promotion pulls against the cloud simulator and checks what they leave
 * in the local tables, in the version row and in the simulator's record of requests. A test that
 * pulls twice changes the cloud at 5400 seconds and pulls again at 7200. The first pull, at 3600,
 * leaves a watermark of 3540, a minute before its clock, so the change falls between the two
 * pulls. The order simAt, change, at, pull has to be kept, because a change is stamped with the
 * simulator's time when it is made.
 */
#include "product_pull_fixture.h"

#include <gtest/gtest.h>

namespace {

class PricePullsTest : public ProductPullFixture {
protected:
    void SetUp() override
    {
        ProductPullFixture::SetUp();
        // Comes after the base set-up, which points the terminal at the simulator. It leaves the
        // terminal's clock at 3600 seconds, the time of the first pull in these tests.
        seed();
    }
};

// Builds one product scope of a rule or a reward. The counter is taken by reference and moves on
// with each row, so scopes built one after another never share a buzId: from 100, a scope of two
// takes 100 and 101 and the next starts at 102. An owner given as nullopt is sent as null.
Json scope(qint64 &buzId, qint64 promotion, std::optional<qint64> rule,
           std::optional<qint64> reward, int size, bool excluded)
{
    Json items = Json::array();
    for (int i = 0; i < size; ++i) {
        const qint64 id = buzId++;
        items.push_back(Json{{"buzId", id},
                             {"sellPromotionID", promotion},
                             {"conditionRuleBuzId", rule ? Json(*rule) : Json()},
                             {"rewardBuzId", reward ? Json(*reward) : Json()},
                             {"amongCode", QStringLiteral("S%1").arg(id).toStdString()},
                             {"amongType", 3},
                             {"isExcluded", excluded}});
    }
    return Json{{"items", items}};
}

TEST_F(PricePullsTest, APriceListsLinesFollowTheirReplies)
{
    const ApiResponse<int> first = pull("gy_sellpricing_main");
    ASSERT_EQ(first.code, "1000") << first.message.toStdString();
    EXPECT_EQ(first.data, 1);
    EXPECT_EQ(count("gy_sellpricing_sub", "priceID = 1"), 1);
    EXPECT_EQ(count("gy_sellpricesub_material", "priceID = 1"), 5);
    const QList<Json> asked = bodiesTo("datasync/item-sell-pricings");
    ASSERT_EQ(asked.size(), 1);
    // The lines are asked for by the IDs of the headers that have just arrived, here the single
    // price list 1.
    EXPECT_EQ(asked.at(0), Json::parse(R"({"userCode":null,"deptCode":"D001","priceIDs":[1]})"));

    // The line is gone in the cloud and a line product removed: the header is sent again.
    simAt(5400);
    sim().admin("DELETE", QStringLiteral("rows/item-sell-pricings/1|1"));
    sim().admin("DELETE", QStringLiteral("rows/item-material-sell-pricings/5"));
    // Lines are requested only for headers in the reply, so the two deletions reach the terminal
    // through this change of the header.
    patch("main-sell-pricings", "1", Json{{"priority", 2}});
    at(7200);
    const ApiResponse<int> second = pull("gy_sellpricing_main");
    EXPECT_EQ(second.code, "1000") << second.message.toStdString();
    EXPECT_EQ(second.data, 1);
    EXPECT_EQ(count("gy_sellpricing_sub"), 0);
    // One of the five line products was deleted; the stored set is replaced by the four that the
    // cloud still sends.
    EXPECT_EQ(count("gy_sellpricesub_material"), 4);
    EXPECT_EQ(query("SELECT priority FROM gy_sellpricing_main"),
              Json::parse(R"([{"priority":2}])"));
}

TEST_F(PricePullsTest, AFailedLineRequestKeepsTheHeaderDueAgain)
{
    ASSERT_EQ(pull("gy_sellpricing_main").code, "1000");
    simAt(5400);
    sim().admin("DELETE", QStringLiteral("rows/item-material-sell-pricings/5"));
    patch("main-sell-pricings", "1", Json{{"priority", 2}});
    // Only the line request is made to fail. The request for line products still gets its answer,
    // so the two can be told apart below.
    fault(Json{{"path", "datasync/item-sell-pricings/query-list"},
               {"effect", "status"},
               {"status", 500},
               {"message", "lines down"}});
    at(7200);
    const ApiResponse<int> failed = pull("gy_sellpricing_main");
    EXPECT_EQ(failed.code, "1001");
    EXPECT_TRUE(failed.message.contains("lines down")) << failed.message.toStdString();
    // The old line stays; the line products, which did arrive, are replaced.
    EXPECT_EQ(count("gy_sellpricing_sub"), 1);
    EXPECT_EQ(count("gy_sellpricesub_material"), 4);
    const Json row = versionRow("gy_sellpricing_main");
    // The mark stays at 3540. Had it moved to 7140, the header changed at 5400 would lie before it
    // and the next pull would not ask for it again.
    EXPECT_EQ(row.at("lastEditAt"), Json(markAt(3600)));
    EXPECT_TRUE(PosJson::toQString(row.at("reason")).startsWith(markAt(7200) + ",")) << row.dump();

    // The fault is not cleared here: the pull below succeeds because the failed request has used
    // it up.
    at(9000);
    const ApiResponse<int> again = pull("gy_sellpricing_main");
    EXPECT_EQ(again.code, "1000") << again.message.toStdString();
    EXPECT_EQ(again.data, 1);
    EXPECT_EQ(bodiesTo("datasync/main-sell-pricings").back().at("fromUpdateAt"),
              Json(markAt(3600)));
    const Json moved = versionRow("gy_sellpricing_main");
    EXPECT_EQ(moved.at("lastEditAt"), Json(markAt(9000)));
    // A reason that is absent and one that is null both read as null here, so either counts as
    // cleared.
    EXPECT_EQ(moved.value("reason", Json()), Json());
}

TEST_F(PricePullsTest, AFailedHeaderReplyAsksForNoLines)
{
    // Without a header reply there are no price IDs to ask with, so the pull has to stop before
    // either of its line requests.
    fault(Json{{"path", "datasync/main-sell-pricings/query-list"},
               {"effect", "refusal"},
               {"message", "no prices today"}});
    const ApiResponse<int> answer = pull("gy_sellpricing_main");
    EXPECT_EQ(answer.code, "1001");
    EXPECT_EQ(answer.data, 0);
    EXPECT_EQ(count("gy_sellpricing_main"), 0);
    EXPECT_TRUE(bodiesTo("datasync/item-sell-pricings").isEmpty());
    EXPECT_TRUE(bodiesTo("datasync/item-material-sell-pricings").isEmpty());
}

TEST_F(PricePullsTest, APriceListWithoutItsIdIsSkipped)
{
    sim().admin("POST", QStringLiteral("rows/main-sell-pricings"),
                Json{{"priceID", 2}, {"priceCode", "PL-2"}, {"isDeleted", false}});
    // The reply now holds two price lists, one of them without its key. The counts below hold
    // whichever of the two it is.
    fault(Json{{"path", "datasync/main-sell-pricings/query-list"},
               {"effect", "nullKey"},
               {"row", 0},
               {"field", "priceID"}});
    const ApiResponse<int> answer = pull("gy_sellpricing_main");
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    EXPECT_EQ(answer.data, 1);
    EXPECT_EQ(count("gy_sellpricing_main"), 1);
    EXPECT_EQ(bodiesTo("datasync/item-sell-pricings").size(), 1);
    // A skipped row does not fail the pull: the code stays 1000 and the reason carries the time
    // mark and the number skipped.
    EXPECT_TRUE(PosJson::toQString(versionRow("gy_sellpricing_main").at("reason"))
                    .startsWith(markAt(3600) + ",skipped 1"));
}

TEST_F(PricePullsTest, ASellPromotionsRulesRewardsAndScopesReplaceTheStoredOnes)
{
    // Shared by all the scopes below. Braced initialisers are evaluated from left to right, so
    // rule 11 gets 100 to 102, rule 12 gets 103 to 105 and the reward 106 to 108.
    qint64 buzId = 100;
    Json rules = Json::array();
    for (const qint64 rule : {11, 12}) {
        rules.push_back(Json{{"buzId", rule},
                             {"sellPromotionID", 7},
                             {"minQuantity", 2},
                             {"among", scope(buzId, 7, rule, std::nullopt, 2, false)},
                             {"exceptAmong", scope(buzId, 7, rule, std::nullopt, 1, true)}});
    }
    Json rewards = Json::array({Json{{"buzId", 21},
                                     {"sellPromotionID", 7},
                                     {"rewardType", 2},
                                     {"quantityRewarded", 1},
                                     {"among", scope(buzId, 7, std::nullopt, 21, 2, false)},
                                     {"exceptAmong", scope(buzId, 7, std::nullopt, 21, 1, true)}}});
    simAt(600);
    sim().admin("POST", QStringLiteral("rows/sell-promotions"),
                Json{{"sellPromotionID", 7},
                     {"sellPromotionCode", "SP7"},
                     {"invalid", false},
                     {"isDeleted", false},
                     {"conditionRules", rules},
                     {"rewards", rewards}});
    const ApiResponse<int> first = pull("gy_sellpromotion");
    ASSERT_EQ(first.code, "1000") << first.message.toStdString();
    // Promotion 7 and the demo promotion.
    EXPECT_EQ(first.data, 2);
    EXPECT_EQ(count("gy_sellpromotion_rule", "sellPromotionID = 7"), 2);
    EXPECT_EQ(count("gy_sellpromotion_reward", "sellPromotionID = 7"), 1);
    // Each rule and the reward has two included products and one excluded: three owners with three
    // rows make nine, of which three are excluded.
    EXPECT_EQ(count("gy_sellpromotion_among", "sellPromotionID = 7"), 9);
    EXPECT_EQ(count("gy_sellpromotion_among", "sellPromotionID = 7 AND isExcluded = 1"), 3);
    EXPECT_EQ(count("gy_sellpromotion_among", "sellPromotionID = 7 AND rewardBuzId = 21"), 3);
    // The demo promotion keeps its own.
    EXPECT_EQ(count("gy_sellpromotion_among", "sellPromotionID = 1"), 2);

    // Sent again without rules and rewards: all of theirs go, the header stays.
    simAt(5400);
    // The scopes are nested in the rules and rewards, so sending null for both leaves nothing in
    // the reply that names the nine stored scope rows. They have to be removed by the promotion's
    // ID.
    patch("sell-promotions", "7", Json{{"conditionRules", nullptr}, {"rewards", nullptr}});
    at(7200);
    const ApiResponse<int> second = pull("gy_sellpromotion");
    EXPECT_EQ(second.code, "1000") << second.message.toStdString();
    EXPECT_EQ(second.data, 1);
    EXPECT_EQ(count("gy_sellpromotion", "sellPromotionID = 7"), 1);
    EXPECT_EQ(count("gy_sellpromotion_rule", "sellPromotionID = 7"), 0);
    EXPECT_EQ(count("gy_sellpromotion_reward", "sellPromotionID = 7"), 0);
    EXPECT_EQ(count("gy_sellpromotion_among", "sellPromotionID = 7"), 0);
    EXPECT_EQ(count("gy_sellpromotion_among", "sellPromotionID = 1"), 2);
}

TEST_F(PricePullsTest, AProductPromotionSentWithoutItemsLosesItsLines)
{
    ASSERT_EQ(pull("gy_product_promotionmain").code, "1000");
    EXPECT_EQ(count("gy_product_promotionsub", "promotionMainID = 1"), 2);
    simAt(5400);
    // A null list counts as an empty one and not as "unchanged", so the two stored lines have to
    // go.
    patch("product-promotions", "1", Json{{"items", nullptr}});
    at(7200);
    const ApiResponse<int> second = pull("gy_product_promotionmain");
    EXPECT_EQ(second.code, "1000") << second.message.toStdString();
    EXPECT_EQ(second.data, 1);
    EXPECT_EQ(count("gy_product_promotionmain"), 1);
    // Counted over the whole table, so a line left behind under another promotion ID would show as
    // well.
    EXPECT_EQ(count("gy_product_promotionsub"), 0);
}

} // namespace
