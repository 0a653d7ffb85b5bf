/*
 * Checks how the promotion records read and write JSON, and two small calculations they offer. A
 * table of texts is parsed, read into a record through viaRecord, written back and compared as
 * dumped text, so key order, explicit nulls and the difference between 0 and 0.0 all count. The
 * other tests look at row ids, which a reward keeps as comma-joined text, and at the unit price
 * derived from an order line. No database or service takes part.
 */
#include "data/business/sell_promotion_reward_result.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"
#include "services/promotion_calculator/model/sell_promotion_offer_material_dto.h"
#include "services/promotion_calculator/model/sell_promotion_qc.h"

#include "common/json.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace promotion_records_test {

// The JSON text a record reads from, and the text it writes back.
struct RoundTrip {
    const char *name;
    const char *read;
    const char *written;
    // Holds one instantiation of viaRecord, which lets records of different types share one table.
    std::function<Json(const Json &)> readWrite;
};

// R needs a static fromJson and a toJson. Input that the record does not keep is gone after the
// trip, and keys come out in the record's own order, whatever order they had in the text.
template<typename R> Json viaRecord(const Json &json)
{
    return R::fromJson(json).toJson();
}

TEST(PromotionRecordsTest, RecordsReadAndWriteTheirJsonForms)
{
    // Unset values take two forms: most scalar fields are written as null, while an unset items,
    // auxSortList, rewards or posEnabled leaves its key out. Enum numbers without a meaning are
    // dropped on reading: operateType 1 is kept and 2 becomes null, sellOperateType 3 is kept and
    // 7 becomes null.
    const std::vector<RoundTrip> cases{
        {"a request with its line",
         R"({"items":[{"fAmount":2.5,"rowId":3,"materialCode":"P"}],"operateType":1,"offerDate":"2024-03-05","deptCode":"D1"})",
         R"({"offerDate":"2024-03-05","deptCode":"D1","operateType":1,"items":[{"rowId":3,"matInCode":null,"materialCode":"P","unitRatio":null,"unitCode":null,"hsQuantity":null,"normalPrice":null,"primeAmount":null,"billAmount":null,"fAmount":2.5}]})",
         viaRecord<SellPromotionOfferDTO>},
        {"items absent stays absent", R"({"offerDate":null})",
         R"({"offerDate":null,"deptCode":null,"operateType":null})",
         viaRecord<SellPromotionOfferDTO>},
        {"items empty stays empty, an unknown operate type reads as unset",
         R"({"operateType":2,"items":[]})",
         R"({"offerDate":null,"deptCode":null,"operateType":null,"items":[]})",
         viaRecord<SellPromotionOfferDTO>},
        {"the query writes its constant flags as 1",
         R"({"withItems":false,"onlyAvailable":0,"sellOperateType":3,"deptCode":"D1","effectDate":"2024-03-05T12:00:00"})",
         R"({"deptCode":"D1","sellOperateType":3,"effectDate":"2024-03-05T12:00:00","onlyAvailable":1,"notIncludeUnChecked":1,"withItems":1})",
         viaRecord<SellPromotionQC>},
        {"the query's posEnabled is written 1 or 0 when set",
         R"({"posEnabled":false,"sellOperateType":7})",
         R"({"deptCode":null,"sellOperateType":null,"effectDate":null,"onlyAvailable":1,"notIncludeUnChecked":1,"posEnabled":0,"withItems":1})",
         viaRecord<SellPromotionQC>},
        {"product facts without categories leave the list out",
         R"({"materialSortCode":"S1","materialCode":"P"})",
         R"({"materialCode":"P","hsUnitRatio":null,"materialSortCode":"S1"})",
         viaRecord<SellPromotionOfferMaterialDTO>},
        {"product facts with categories", R"({"auxSortList":["A1","A2"],"hsUnitRatio":1.0})",
         R"({"materialCode":null,"hsUnitRatio":1.0,"materialSortCode":null,"auxSortList":["A1","A2"]})",
         viaRecord<SellPromotionOfferMaterialDTO>},
        {"a result with an empty list", R"({"rewards":[]})", R"({"rewards":[]})",
         viaRecord<SellPromotionRewardResult>},
        {"a result without a list", R"({})", R"({})", viaRecord<SellPromotionRewardResult>},
        {"a reward's missing numbers read as 0", R"({"rewardType":2,"matchConditionRowIDs":"3,7"})",
         R"({"sellPromotionID":null,"rewardBuzId":null,"rewardType":2,"sellOperateType":null,"sellPromotionName":null,"descriptionOnOrder":null,"amountDiscounted":0.0,"quantityDiscounted":0.0,"quantityRewarded":0.0,"discountRateRewarded":0.0,"matchTimes":0,"matchQuantity":0.0,"matchAmount":0.0,"matchConditionRowIDs":"3,7","matchRewardRowIDs":null})",
         viaRecord<SellPromotionRewardItemDTO>},
    };
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PosJson::dump(c.readWrite(PosJson::parse(QString::fromUtf8(c.read)))),
                  QString::fromUtf8(c.written));
    }
    // The field itself must be unset, not an empty list; only then can toJson tell {} from
    // {"rewards":[]}.
    EXPECT_FALSE(SellPromotionRewardResult::fromJson(Json::object()).rewards);
}

TEST(PromotionRecordsTest, RowListsMirrorTheirTexts)
{
    const SellPromotionRewardItemDTO read = SellPromotionRewardItemDTO::fromJson(
        PosJson::parse(QStringLiteral(R"({"matchConditionRowIDs":"3,7","matchRewardRowIDs":""})")));
    EXPECT_EQ(read.getMatchConditionRowIDs(), (QList<qint64>{3, 7}));
    // Empty text gives no ids at all, not a list with one 0 in it.
    EXPECT_TRUE(read.getMatchRewardRowIDs().isEmpty());
    // Neither number is in the text. Reading fills them with 0, so amountDiscounted holds a value
    // and can be dereferenced.
    EXPECT_EQ(read.matchTimes, 0);
    EXPECT_DOUBLE_EQ(read.amountDiscounted->toDouble(), 0.0);

    SellPromotionRewardItemDTO written;
    written.resetMatchConditionRowIDs({3, 7});
    // An empty list is stored as empty text. That differs from a list that was not set, which is
    // written as null.
    written.resetMatchRewardRowIDs({});
    EXPECT_EQ(written.toJson()["matchConditionRowIDs"], "3,7");
    EXPECT_EQ(written.toJson()["matchRewardRowIDs"], "");
    EXPECT_EQ(written.getMatchConditionRowIDs(), (QList<qint64>{3, 7}));
}

TEST(PromotionRecordsTest, ALinesUnitPriceIsItsAmountPerBaseUnit)
{
    struct Price {
        std::optional<double> fAmount;
        std::optional<double> hsQuantity;
        double unitPrice;
    };
    // The price is fAmount / hsQuantity, so 10 over 4 gives 2.5. An unset or zero quantity gives 0
    // instead of a division by zero, and an unset amount gives 0 too. The last row, 1 over 3,
    // would fail if the result were rounded to a few decimals.
    for (const Price &p :
         {Price{10.0, std::nullopt, 0.0}, Price{10.0, 0.0, 0.0}, Price{10.0, 4.0, 2.5},
          Price{std::nullopt, 4.0, 0.0}, Price{1.0, 3.0, 1.0 / 3.0}}) {
        SellPromotionOfferItemDTO line;
        line.fAmount = p.fAmount;
        line.hsQuantity = p.hsQuantity;
        EXPECT_DOUBLE_EQ(line.getCalcHsPrice(), p.unitPrice);
    }
}

} // namespace promotion_records_test
} // namespace
