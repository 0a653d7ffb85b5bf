/*
 * Reads price requests, their lines, offers and calculation results from JSON text and writes them
 * back. One table of cases compares the written text with an exact string, so key order, nulls and
 * number format all count. A second table feeds values of the wrong kind and looks for a field or
 * record name in the failure text. Both tables parse through the same helper and name the running
 * case in a trace, so a new case is just one more row.
 */
#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/model/sell_price_offer_calc_dto.h"
#include "services/price_calculator/model/sell_price_offer_dto.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
namespace price_records_test {

// Comparing text and not JSON values is what makes a changed key order, or 12 in place of 12.0,
// show up as a difference.
std::string written(const Json &json)
{
    return PosJson::dump(json).toStdString();
}

Json parsed(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

// Each lambda hides its record type behind Json in and Json out, so records of different types can
// share one table and one loop.
struct RoundTrip {
    const char *name;
    // The record read from `in` and written again.
    std::function<Json(const Json &)> readAndWrite;
    const char *in;
    // The exact text expected, with keys in the order the record writes them, whatever their order
    // in `in`.
    const char *out;
};

// A request writes its unset single values as null but leaves `items` out when it was absent or
// null, and keeps an empty list as []. Operate type 3 survives the trip while 2 comes back as
// null. An offer's flags read true from true or the number 1; 0, 2 and "yes" all read as false.
TEST(PriceRecordsTest, RoundTripKeepsKeyOrderNullsAndSpecialRules)
{
    const auto request = [](const Json &j) { return SellBillPriceMainReq::fromJson(j).toJson(); };
    const auto line = [](const Json &j) { return SellBillPriceItemReq::fromJson(j).toJson(); };
    const auto offer = [](const Json &j) { return SellPriceOfferDTO::fromJson(j).toJson(); };
    // Unlike an offer, a calculation result fills missing amounts with 0.0 and a missing offer
    // type with 0; only promotionPriceID still goes out as null.
    const auto calc = [](const Json &j) { return SellPriceOfferCalcDTO::fromJson(j).toJson(); };
    const std::vector<RoundTrip> cases{
        {"request, every key out of order", request,
         R"({"items":[{"quantity":-2.5,"rowId":3,"unitRatio":12.0,"matInCode":"V1",)"
         R"("unitCode":"BX"}],"familyPromotionID":7,"priceID":12,"operateType":3,)"
         R"("deptCode":"D1","offerDate":"2024-03-05","clientCusID":"c-1","cusCode":"C9"})",
         R"({"cusCode":"C9","clientCusID":"c-1","offerDate":"2024-03-05","deptCode":"D1",)"
         R"("operateType":3,"priceID":12,"familyPromotionID":7,"items":[{"rowId":3,)"
         R"("matInCode":"V1","unitCode":"BX","quantity":-2.5,"unitRatio":12.0}]})"},
        {"request without items leaves the key out", request, R"({"offerDate":"2024-03-05T10:00:00"})",
         R"({"cusCode":null,"clientCusID":null,"offerDate":"2024-03-05T10:00:00","deptCode":null,)"
         R"("operateType":null,"priceID":null,"familyPromotionID":null})"},
        {"request with empty items keeps them", request, R"({"items":[]})",
         R"({"cusCode":null,"clientCusID":null,"offerDate":null,"deptCode":null,)"
         R"("operateType":null,"priceID":null,"familyPromotionID":null,"items":[]})"},
        {"unknown operate type reads as unset", request, R"({"operateType":2,"items":null})",
         R"({"cusCode":null,"clientCusID":null,"offerDate":null,"deptCode":null,)"
         R"("operateType":null,"priceID":null,"familyPromotionID":null})"},
        {"empty line", line, "{}",
         R"({"rowId":null,"matInCode":null,"unitCode":null,"quantity":null,"unitRatio":null})"},
        {"offer, every key", offer,
         R"({"promotionOfferType":4,"promotionID":12,"normalPrice":30.0,"itemDiscountRate":5.0,)"
         R"("allowDiscount":true,"openPrice":1,"includeGST":true,"gstRate":10.0,)"
         R"("calcFAmount":20.5,"calcPrice":2.05,"rowId":1})",
         R"({"rowId":1,"calcPrice":2.05,"calcFAmount":20.5,"gstRate":10.0,"includeGST":true,)"
         R"("openPrice":true,"allowDiscount":true,"itemDiscountRate":5.0,"normalPrice":30.0,)"
         R"("promotionID":12,"promotionOfferType":4})"},
        {"offer at the normal price writes null rule and false flags", offer,
         R"({"rowId":2,"includeGST":0,"openPrice":"yes","allowDiscount":2})",
         R"({"rowId":2,"calcPrice":null,"calcFAmount":null,"gstRate":null,"includeGST":false,)"
         R"("openPrice":false,"allowDiscount":false,"itemDiscountRate":null,"normalPrice":null,)"
         R"("promotionID":null,"promotionOfferType":null})"},
        {"calc result, offer type never null", calc, R"({"rowId":1,"matInCode":"V1"})",
         R"({"rowId":1,"matInCode":"V1","currentPrice":0.0,"currentCalcQuantity":0.0,)"
         R"("currentFAmount":0.0,"promotionPriceID":null,"promotionOfferType":0})"},
    };
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.readAndWrite(parsed(c.in))), c.out);
    }
}

// A bad value inside an element of `items` is looked for under the outer key `items`, not under
// `rowId`, while a top-level value is looked for under its own key. A body that is no object has
// no key to blame, so there the record's type name is expected.
TEST(PriceRecordsTest, ValuesOfTheWrongKindFailTheRead)
{
    struct Case {
        const char *name;
        std::function<void()> read;
        // A part of the failure text, so the wording around it may change freely.
        const char *failure;
    };
    const std::vector<Case> cases{
        {"text rowId",
         [] { (void)SellBillPriceMainReq::fromJson(parsed(R"({"items":[{"rowId":"3"}]})")); },
         "items"},
        {"element of items not an object",
         [] { (void)SellBillPriceMainReq::fromJson(parsed(R"({"items":[1]})")); }, "items"},
        {"items not a list",
         [] { (void)SellBillPriceMainReq::fromJson(parsed(R"({"items":{}})")); }, "items"},
        {"text price id",
         [] { (void)SellBillPriceMainReq::fromJson(parsed(R"({"priceID":"12"})")); }, "priceID"},
        {"text promotion id of an offer",
         [] { (void)SellPriceOfferDTO::fromJson(parsed(R"({"promotionID":"12"})")); },
         "promotionID"},
        {"text amount of an offer",
         [] { (void)SellPriceOfferDTO::fromJson(parsed(R"({"calcFAmount":"1.5"})")); },
         "calcFAmount"},
        {"request not an object", [] { (void)SellBillPriceMainReq::fromJson(parsed("[]")); },
         "SellBillPriceMainReq"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string failure = failureOf(c.read);
        // The text "no failure" stands for a read that went through, so a wrongly accepted value
        // is reported as such and not only as a missing name.
        EXPECT_NE(failure, "no failure");
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    }
}

} // namespace price_records_test
} // namespace
