/*
 * Runs whole pricing requests against in-memory data sets and checks which rule prices each line,
 * then tests the building of base unit lines and the customer's list ids on their own. catalogue
 * gives the pricing cases a fresh data set with products A and B, and a case's setup changes data
 * and request before agreementPrice answers. Together the cases fix the order in which rules are
 * tried: family, customer's promotion lists, order's list, default list, product promotions and at
 * last the normal price. Two tests reuse prepared rule sets across calls to show that no call's
 * matches leak into the next.
 */
#include "services/price_calculator/service/material_pricing_builder.h"
#include "services/price_calculator/service/pricelist_pricing_calculator.h"
#include "services/price_calculator/service/sell_pricing_getter.h"

#include "data/products/rule_dates.h"

#include "support/failure_of.h"
#include "support/pricing_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
namespace sell_pricing_getter_test {

using namespace PricingFixture;

// price is per unit of the line and amount for the whole line. promotionID and offerType are both
// empty unless one promotion priced the whole line.
struct Expected {
    qint64 rowId;
    double price;
    double amount;
    std::optional<qint64> promotionID;
    std::optional<qint64> offerType;
};

// setup gets a fresh catalogue and the request already built from lines, so it can change either.
// expected is in line order.
struct Case {
    const char *name;
    std::function<void(PricingDataSet &, SellBillPriceMainReq &)> setup;
    QList<SellBillPriceItemReq> lines;
    std::vector<Expected> expected;
};

const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");

// A and B at 4.00, both of family 7; the default list 1 exists without rules.
PricingDataSet catalogue()
{
    PricingDataSet data = emptyData();
    addProduct(data, A, 4.00, 7);
    addProduct(data, B, 4.00, 7);
    // With no rules in this list, a line that nothing else prices falls through to 4.00, the
    // figure the cases are measured against.
    data.defaultList = listOf(1);
    return data;
}

// A family counts only when the request names it and the data holds it, so both are set here. The
// case that sets data.family alone gets the normal price.
void inFamily(SellBillPriceMainReq &request, PricingDataSet &data, FamilyPromotionMainBrief family)
{
    // The id has to be read before family is moved from on the next line.
    request.familyPromotionID = family.promotionID;
    data.family = std::move(family);
}

// A failing ASSERT leaves this function, so the later cases of the table are not run; a failing
// EXPECT on one offer lets the rest go on.
void runCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PricingDataSet data = catalogue();
        SellBillPriceMainReq request = requestOf(c.lines);
        c.setup(data, request);
        const SellPricingGetter::Answer answer = SellPricingGetter::agreementPrice(request, data);
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        // The sizes have to agree before the loop indexes expected by the position of the offer.
        ASSERT_EQ(answer.data->size(), qsizetype(c.expected.size()));
        for (qsizetype i = 0; i < answer.data->size(); ++i) {
            const SellPriceOfferDTO &offer = answer.data->at(i);
            const Expected &e = c.expected.at(std::size_t(i));
            SCOPED_TRACE(e.rowId);
            EXPECT_EQ(offer.rowId, e.rowId);
            // A missing price becomes -1, which no case expects, so it shows as a plain mismatch.
            // The tolerance allows for expected values such as 40.0 / 3.0 - 6.67, which are
            // computed in binary.
            EXPECT_NEAR(offer.calcPrice.value_or(-1), e.price, 1e-9);
            EXPECT_NEAR(offer.calcFAmount.value_or(-1), e.amount, 1e-9);
            EXPECT_EQ(offer.promotionID, e.promotionID);
            EXPECT_EQ(offer.promotionOfferType, e.offerType);
        }
    }
}

TEST(SellPricingGetterTest, FamiliesPriceTheirLinesTogether)
{
    // Captured by reference in several cases; those that change it copy it first. On 2 + 2 units
    // it gives 10.00 for three and 4.00 for the fourth, 14.00 in all. A gets 2 * 10.00 / 3 = 6.67
    // and B the other 7.33, without a promotion id since one of its units went at the normal
    // price.
    const auto bundle = familyOf(7, 2, 3, 10.00, false);
    const std::vector<Case> cases{
        {"bundle 10.00 per 3 on 2 + 2: A takes 6.67, B the rest of the total",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) { inFamily(r, d, bundle); },
         {lineOf(1, A, 2), lineOf(2, B, 2)},
         {{1, 3.335, 6.67, 7, 2}, {2, 3.665, 7.33, std::nullopt, std::nullopt}}},
        {"below the family quantity the lines go on to the price lists",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // 1 + 1 is short of the family's 3, so the family leaves both lines alone and the
             // default list's 3.00 applies.
             inFamily(r, d, bundle);
             addRule(d, ruleOf(1, 1, 1, 1, 3.00, true));
         },
         {lineOf(1, A, 1), lineOf(2, B, 1)},
         {{1, 3.00, 3.00, std::nullopt, std::nullopt}, {2, 3.00, 3.00, std::nullopt, std::nullopt}}},
        {"a keep family prices every line in full and spreads to the total",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // With keep the fourth unit goes at the bundle price too: 4 * 10.00 / 3 is 13.33…, A
             // is rounded to 6.67 and B takes the remaining 6.6633…, or 3.3317 a unit. Both lines
             // report the promotion, as no unit went at the normal price.
             inFamily(r, d, familyOf(7, 2, 3, 10.00, true));
         },
         {lineOf(1, A, 2), lineOf(2, B, 2)},
         {{1, 3.335, 6.67, 7, 2}, {2, 3.3317, 40.0 / 3.0 - 6.67, 7, 2}}},
        {"a family not priced as a bundle is not spread",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // Price type 1 is a plain 2.00 a unit, so 2 units make 4.00 on either line and there
             // is no remainder for the last line to take up.
             inFamily(r, d, familyOf(7, 1, 3, 2.00, true));
         },
         {lineOf(1, A, 2), lineOf(2, B, 2)},
         {{1, 2.00, 4.00, 7, 2}, {2, 2.00, 4.00, 7, 2}}},
        // The keep rule is bound to no product: only the family's lines take it.
        {"a keep family leaves another product of the request at its own price",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // C is outside family 7, so its 4 units stay at 5.00, while A's 3 units reach the
             // family quantity by themselves.
             addProduct(d, QStringLiteral("C"), 5.00);
             inFamily(r, d, familyOf(7, 1, 3, 2.00, true));
         },
         {lineOf(1, A, 3), lineOf(2, QStringLiteral("C"), 4)},
         {{1, 2.00, 6.00, 7, 2}, {2, 5.00, 20.00, std::nullopt, std::nullopt}}},
        {"a keep bundle spreads over its own lines only",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // C stands first in the request to show that the spread picks its lines by family and
             // not by position: A and B get the same amounts as without C.
             addProduct(d, QStringLiteral("C"), 5.00);
             inFamily(r, d, familyOf(7, 2, 3, 10.00, true));
         },
         {lineOf(1, QStringLiteral("C"), 3), lineOf(2, A, 2), lineOf(3, B, 2)},
         {{1, 5.00, 15.00, std::nullopt, std::nullopt},
          {2, 3.335, 6.67, 7, 2},
          {3, 3.3317, 40.0 / 3.0 - 6.67, 7, 2}}},
        {"an invalid family prices nothing",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // Worked on as a copy, because bundle is shared with other cases. The 3 units would
             // otherwise fill the bundle and cost 10.00 instead of 12.00.
             auto family = bundle;
             family.invalid = true;
             inFamily(r, d, family);
         },
         {lineOf(1, A, 3)}, {{1, 4.00, 12.00, std::nullopt, std::nullopt}}},
        {"a deleted family prices nothing",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // The deleted mark is enough by itself: the request names the family and the quantity
             // is reached, yet the line stays at 4.00.
             auto family = bundle;
             family.isDeleted = true;
             inFamily(r, d, family);
         },
         {lineOf(1, A, 3)}, {{1, 4.00, 12.00, std::nullopt, std::nullopt}}},
        {"a request without family id prices no family",
         [&](PricingDataSet &d, SellBillPriceMainReq &) { d.family = bundle; }, {lineOf(1, A, 3)},
         {{1, 4.00, 12.00, std::nullopt, std::nullopt}}},
        // With a share left on the line the step would price all 4 at 1.00.
        {"a keep family not in force leaves no share: the list prices whole groups",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             auto family = familyOf(7, 2, 3, 10.00, true);
             // The week code puts this family out of force. The list rule then takes one whole
             // group of 3 at 1.00 and leaves 1 at 4.00, so 4 units cost 7.00, or 1.75 each.
             family.weekCodes = QStringLiteral("1");
             inFamily(r, d, family);
             addRule(d, ruleOf(1, 1, 1, 3, 1.00, false));
         },
         {lineOf(1, A, 4)}, {{1, 1.75, 7.00, std::nullopt, std::nullopt}}},
        {"a family without keep that is not in force leaves its lines untouched",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             auto family = familyOf(7, 2, 3, 10.00, false);
             // Here the publish time keeps the family out, and the family is one without keep. The
             // list rule gives the same 3 * 1.00 + 4.00 = 7.00 as in the case before.
             family.publishTime = QStringLiteral("2024-03-06T09:00:00");
             inFamily(r, d, family);
             addRule(d, ruleOf(1, 1, 1, 3, 1.00, false));
         },
         {lineOf(1, A, 4)}, {{1, 1.75, 7.00, std::nullopt, std::nullopt}}},
        {"a family based on a list starts from the order's list",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             auto family = familyOf(7, 3, 1, 10, true);
             // The family is given no list id here: its 10 % comes off the 2.00 of list 50, which
             // the order names, and makes 1.80. The result still reports family 7 and not the
             // list.
             family.baseOnType = 1;
             inFamily(r, d, family);
             r.priceID = 50;
             d.lists.insert(50, listOf(50));
             addRule(d, ruleOf(50, 1, 1, 1, 2.00, true));
         },
         {lineOf(1, A, 1)}, {{1, 1.80, 1.80, 7, 2}}},
        {"a family wins over lists and product promotions",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // Family, list and product promotion offer 2.00, 3.00 and 1.00. The family wins by
             // its place in the order and not by being cheapest, since the product promotion would
             // cost less.
             inFamily(r, d, familyOf(7, 1, 1, 2.00, true));
             addRule(d, ruleOf(1, 1, 1, 1, 3.00, true));
             d.productPromotions = QList<ProductPromotionMainDTO>{
                 promotionOf(40, A, {tierOf(40, 1, 1, 1, 1.00, true)})};
         },
         {lineOf(1, A, 1)}, {{1, 2.00, 2.00, 7, 2}}},
    };
    runCases(cases);
}

TEST(SellPricingGetterTest, PriceListsAndProductPromotionsPriceWhatIsLeft)
{
    // Gives the order list 50 at 2.00 and the default list a rule at 3.00, so the price alone
    // tells which list was used. change has to run before the list is put into the data.
    const auto orderList = [](PricingDataSet &d, SellBillPriceMainReq &r,
                              const std::function<void(SellPriceMainBrief &)> &change) {
        r.priceID = 50;
        SellPriceMainBrief list = listOf(50);
        change(list);
        d.lists.insert(50, list);
        addRule(d, ruleOf(50, 1, 1, 1, 2.00, true));
        addRule(d, ruleOf(1, 1, 1, 1, 3.00, true));
    };
    const std::vector<Case> cases{
        {"no rule: the normal price per base unit", [](PricingDataSet &, SellBillPriceMainReq &) {},
         {lineOf(1, A, 3)}, {{1, 4.00, 12.00, std::nullopt, std::nullopt}}},
        {"the customer's promotion list is tried before the order's list",
         [](PricingDataSet &d, SellBillPriceMainReq &r) {
             // The 1.50 of list 20 comes before the 2.00 of the order's list. A line priced by a
             // promotion list reports its id and offer type 4, while the order's list and the
             // default list leave both empty.
             d.customerLists.append(listOf(20, 1));
             addRule(d, ruleOf(20, 1, 1, 1, 1.50, true));
             r.priceID = 50;
             d.lists.insert(50, listOf(50));
             addRule(d, ruleOf(50, 1, 1, 1, 2.00, true));
         },
         {lineOf(1, A, 3)}, {{1, 1.50, 4.50, 20, 4}}},
        {"the order's list", [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             orderList(d, r, [](SellPriceMainBrief &) {});
         },
         {lineOf(1, A, 3)}, {{1, 2.00, 6.00, std::nullopt, std::nullopt}}},
        {"an invalid order list gives way to the default list",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // The order still names list 50 and its rule is still there, but an invalid list is
             // passed over, and the search goes on to the default list's 3.00 instead of ending at
             // the normal 4.00.
             orderList(d, r, [](SellPriceMainBrief &l) { l.invalid = true; });
         },
         {lineOf(1, A, 3)}, {{1, 3.00, 9.00, std::nullopt, std::nullopt}}},
        {"a deleted order list gives way to the default list",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             orderList(d, r, [](SellPriceMainBrief &l) { l.isDeleted = true; });
         },
         {lineOf(1, A, 3)}, {{1, 3.00, 9.00, std::nullopt, std::nullopt}}},
        {"another department's order list gives way to the default list",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // A list of another department is passed over like an invalid one, although the order
             // names it.
             orderList(d, r, [](SellPriceMainBrief &l) { l.deptCode = QStringLiteral("D9"); });
         },
         {lineOf(1, A, 3)}, {{1, 3.00, 9.00, std::nullopt, std::nullopt}}},
        {"an order list without rules gives way to the default list",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             orderList(d, r, [](SellPriceMainBrief &) {});
             // The list itself stays valid and only its rules go, so finding the list must not end
             // the search when it has nothing to price with.
             d.rules.remove(50);
         },
         {lineOf(1, A, 3)}, {{1, 3.00, 9.00, std::nullopt, std::nullopt}}},
        {"a rule based on another list starts from that list's price",
         [](PricingDataSet &d, SellBillPriceMainReq &) {
             // The 10 % comes off the price that list 60 gives, not off the normal 4.00: 2.00
             // becomes 1.80, and 2 units cost 3.60. Neither the order nor the customer names list
             // 60; only this rule leads to it.
             auto based = ruleOf(1, 1, 3, 1, 10, true);
             based.baseOnType = 1;
             based.baseOnPriceID = 60;
             addRule(d, based);
             d.lists.insert(60, listOf(60));
             addRule(d, ruleOf(60, 1, 1, 1, 2.00, true));
         },
         {lineOf(1, A, 2)}, {{1, 1.80, 3.60, std::nullopt, std::nullopt}}},
        {"a rule for one product leaves the other",
         [](PricingDataSet &d, SellBillPriceMainReq &) {
             // The rule is bound to A, so B finds nothing in the same list and stays at 4.00.
             addRule(d, productRule(ruleOf(1, 1, 1, 1, 3.00, true), A));
         },
         {lineOf(1, A, 1), lineOf(2, B, 1)},
         {{1, 3.00, 3.00, std::nullopt, std::nullopt}, {2, 4.00, 4.00, std::nullopt, std::nullopt}}},
        {"product promotion tiers of 6 and 1 on 8",
         [](PricingDataSet &d, SellBillPriceMainReq &) {
             // 6 units go at 1.00 and the last 2 at 1.50, 9.00 in all. Taking the tier of 1 first
             // would leave nothing for the other and cost 12.00. Both tiers belong to promotion
             // 40, so the line can report it although two prices are mixed.
             d.productPromotions = QList<ProductPromotionMainDTO>{promotionOf(
                 40, A, {tierOf(40, 2, 1, 6, 1.00, false), tierOf(40, 1, 1, 1, 1.50, false)})};
         },
         {lineOf(1, A, 8)}, {{1, 1.125, 9.00, 40, 1}}},
        {"a tier for another variant leaves the line at the normal price",
         [](PricingDataSet &d, SellBillPriceMainReq &) {
             auto tier = tierOf(40, 1, 1, 1, 1.00, true);
             // The promotion is for A, but its tier is limited to a variant the line does not
             // have.
             tier.matInCodes = QStringList{QStringLiteral("X-V")};
             d.productPromotions =
                 QList<ProductPromotionMainDTO>{promotionOf(40, A, {tier})};
         },
         {lineOf(1, A, 2)}, {{1, 4.00, 8.00, std::nullopt, std::nullopt}}},
        {"a line a list priced never reaches product promotions",
         [](PricingDataSet &d, SellBillPriceMainReq &) {
             addRule(d, ruleOf(1, 1, 1, 1, 3.00, true));
             d.productPromotions = QList<ProductPromotionMainDTO>{
                 promotionOf(40, A, {tierOf(40, 1, 1, 1, 1.00, true)})};
             // A failed read fails the whole answer once product promotions are needed, so a
             // successful answer here shows that they were not consulted for a line the list had
             // priced.
             d.productPromotionFailure = QStringLiteral("never read");
         },
         {lineOf(1, A, 1)}, {{1, 3.00, 3.00, std::nullopt, std::nullopt}}},
        {"partly at a promotion list, the rest at the normal price: no rule",
         [](PricingDataSet &d, SellBillPriceMainReq &) {
             // 3 units go at 2.00 and 1 at 4.00, so 10.00. Because the normal price took part, the
             // line reports neither list 20 nor its offer type.
             d.customerLists.append(listOf(20, 1));
             addRule(d, ruleOf(20, 1, 1, 3, 2.00, false));
         },
         {lineOf(1, A, 4)}, {{1, 2.50, 10.00, std::nullopt, std::nullopt}}},
    };
    runCases(cases);
}

// Each line takes the first result of its own row id and variant, and is
// answered in line order, however the row ids run or repeat.
TEST(SellPricingGetterTest, LinesTakeTheFirstResultOfTheirRowAndVariant)
{
    // A gets 3.00 and B stays at 4.00, so an answer given to the wrong variant shows in its price.
    const auto ruleForA = [](PricingDataSet &d, SellBillPriceMainReq &) {
        addRule(d, productRule(ruleOf(1, 1, 1, 1, 3.00, true), A));
    };
    // In the case with a repeated line, the second line asks for 2 units but is answered 9.00, the
    // amount of the first line's 3, and not 6.00.
    const std::vector<Case> cases{
        {"row ids out of order", ruleForA, {lineOf(3, A, 1), lineOf(1, B, 2), lineOf(2, A, 4)},
         {{3, 3.00, 3.00, std::nullopt, std::nullopt},
          {1, 4.00, 8.00, std::nullopt, std::nullopt},
          {2, 3.00, 12.00, std::nullopt, std::nullopt}}},
        {"one row id, two variants: each its own result", ruleForA,
         {lineOf(1, B, 2), lineOf(1, A, 3)},
         {{1, 4.00, 8.00, std::nullopt, std::nullopt}, {1, 3.00, 9.00, std::nullopt, std::nullopt}}},
        {"one row and variant twice: both answered as the first", ruleForA,
         {lineOf(1, A, 3), lineOf(2, B, 1), lineOf(1, A, 2)},
         {{1, 3.00, 9.00, std::nullopt, std::nullopt},
          {2, 4.00, 4.00, std::nullopt, std::nullopt},
          {1, 3.00, 9.00, std::nullopt, std::nullopt}}},
        {"a product promotion for a row a list priced another variant of",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             // The list prices A on row 1, and that keeps the product promotion from B on row 1 as
             // well: B stays at 4.00 there and gets 1.00 only on row 2.
             ruleForA(d, r);
             d.productPromotions = QList<ProductPromotionMainDTO>{
                 promotionOf(40, B, {tierOf(40, 1, 1, 1, 1.00, true)})};
         },
         {lineOf(1, A, 1), lineOf(1, B, 1), lineOf(2, B, 1)},
         {{1, 3.00, 3.00, std::nullopt, std::nullopt},
          {1, 4.00, 4.00, std::nullopt, std::nullopt},
          {2, 1.00, 1.00, 40, 1}}},
    };
    runCases(cases);
}

// Rule sets kept between calls keep which of their rules match each line
// and which are in force on each day: every call here shares the same kept
// sets, and each line is still matched by its own category, auxiliary
// categories, product, kind of sale, offer day and customer, whatever a call
// before it matched.
TEST(SellPricingGetterTest, KeptRulesMatchEachCallsLinesByTheirOwnFacts)
{
    RuleDates::ReadCache reads;
    // priceApply is 0 for the default list's rules and 1 for those of the customer's promotion
    // list. reads is captured by reference and shared by both prepared sets.
    const auto kept = [&](QList<SellPriceItemBrief> rows, qint64 priceApply) {
        return KeptRuleSet::prepare(rows, priceApply, callTime(), reads);
    };
    // Bound to category S1 under tree 01 and ending on the evening of 5 March, so either a moved
    // category or a later offer day switches it off.
    auto inTree = ruleOf(1, 3, 1, 1, 3.00, true);
    inTree.applyOnType = 3;
    inTree.materialSortCode = QStringLiteral("S1");
    inTree.materialSortTreeCode = QStringLiteral("01");
    inTree.effectEndDate = QStringLiteral("2024-03-05T20:00:00");
    // Bound to auxiliary category X, which A has only in the case that adds that row. There this
    // rule and the category rule both match A, and the expected 2.50 is this one's.
    auto inAux = ruleOf(1, 2, 1, 1, 2.50, true);
    inAux.applyOnType = 5;
    inAux.auxSortCode = QStringLiteral("X");
    // The three rules give 2.00, 2.50 and 3.00, so each expected price names the rule that
    // matched.
    const KeptRuleSet defaultRules =
        kept({productRule(ruleOf(1, 1, 1, 1, 2.00, true), B), inAux, inTree}, 0);
    const KeptRuleSet customerRules = kept({ruleOf(20, 1, 1, 1, 1.50, true)}, 1);

    // a and b are the unit prices expected for the line of A and the line of B.
    struct KeptCase {
        const char *name;
        std::function<void(PricingDataSet &, SellBillPriceMainReq &)> setup;
        double a;
        double b;
    };
    // The order matters: the cases use the same kept sets, so each runs on whatever the earlier
    // ones left there. The last repeats the first to show that 3.00 and 2.00 come back after all
    // the changes between.
    const std::vector<KeptCase> cases{
        {"A by its category, B by its product", [](PricingDataSet &, SellBillPriceMainReq &) {},
         3.00, 2.00},
        {"A's category moved under another tree",
         [](PricingDataSet &d, SellBillPriceMainReq &) {
             // The tree code has to come from this call's category row and not from an earlier
             // match: with 02 the rule for tree 01 no longer applies, and A falls to 4.00.
             d.materialSorts.first().treeCode = QStringLiteral("02");
         },
         4.00, 2.00},
        {"A in auxiliary category X",
         [](PricingDataSet &d, SellBillPriceMainReq &) {
             MaterialInfoAuxSortBrief aux;
             aux.materialCode = A;
             aux.auxSortCode = QStringLiteral("X");
             d.auxSorts->append(aux);
         },
         2.50, 2.00},
        {"a wholesale: no retail rule",
         [](PricingDataSet &, SellBillPriceMainReq &r) {
             // The same two lines matched retail rules in the calls before; a wholesale must not
             // take those matches over, so both fall to the normal price.
             r.operateType = SellOperateTypeEnum::wholesale;
         },
         4.00, 4.00},
        {"the day after the category's rule ended",
         [](PricingDataSet &, SellBillPriceMainReq &r) { r.offerDate = QStringLiteral("2024-03-06"); },
         4.00, 2.00},
        {"a customer's promotion list first",
         [](PricingDataSet &d, SellBillPriceMainReq &) { d.customerLists.append(listOf(20, 1)); },
         1.50, 1.50},
        {"the first cart again", [](PricingDataSet &, SellBillPriceMainReq &) {}, 3.00, 2.00},
    };
    for (const KeptCase &c : cases) {
        SCOPED_TRACE(c.name);
        PricingDataSet data = catalogue();
        // The sets are prepared once, above the loop, and put into each case's new data: what they
        // remember carries over from case to case, while changes to products and categories do
        // not.
        data.ruleSets.insert(1, defaultRules);
        data.ruleSets.insert(20, customerRules);
        // The rows differ from the kept rules: a price of 9.00 would mean the
        // kept set was not used.
        addRule(data, ruleOf(1, 9, 1, 1, 9.00, true));
        SellBillPriceMainReq request = requestOf({lineOf(1, A, 1), lineOf(2, B, 1)});
        c.setup(data, request);
        const SellPricingGetter::Answer answer = SellPricingGetter::agreementPrice(request, data);
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        ASSERT_EQ(answer.data->size(), 2);
        EXPECT_DOUBLE_EQ(answer.data->at(0).calcPrice.value_or(-1), c.a);
        EXPECT_DOUBLE_EQ(answer.data->at(1).calcPrice.value_or(-1), c.b);
    }
}

// A kept set keeps each line's steps per quantity too: a line asked again
// at another quantity gets the rules that take that quantity, whatever an
// earlier call at another one was given.
TEST(SellPricingGetterTest, KeptRulesTakeEachCallsOwnQuantity)
{
    RuleDates::ReadCache reads;
    // The rule for 3 at 2.00 wins over the rule for 1 at 3.00 as soon as the quantity reaches 3.
    // With keep it then prices every unit, so 4 units go at 2.00 too.
    const KeptRuleSet rules = KeptRuleSet::prepare(
        {ruleOf(1, 1, 1, 3, 2.00, true), ruleOf(1, 2, 1, 1, 3.00, true)}, 0, callTime(), reads);
    struct QuantityCase {
        double quantity;
        double price;
    };
    // 1 and 3 come back after other quantities, to catch steps kept from an earlier call. 2.9999
    // is just short of 3 and stays at 3.00, and 0.5 reaches neither rule and goes at the normal
    // 4.00.
    const std::vector<QuantityCase> cases{{1, 3.00}, {3, 2.00},      {1, 3.00}, {0.5, 4.00},
                                          {4, 2.00}, {2.9999, 3.00}, {3, 2.00}};
    for (const QuantityCase &c : cases) {
        SCOPED_TRACE(c.quantity);
        PricingDataSet data = catalogue();
        data.ruleSets.insert(1, rules);
        const SellPricingGetter::Answer answer =
            SellPricingGetter::agreementPrice(requestOf({lineOf(1, A, c.quantity)}), data);
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        ASSERT_EQ(answer.data->size(), 1);
        EXPECT_DOUBLE_EQ(answer.data->at(0).calcPrice.value_or(-1), c.price);
    }
}

TEST(SellPricingGetterTest, AnswersOfRequestsThatCannotBePriced)
{
    PricingDataSet data = catalogue();
    SellBillPriceMainReq request = requestOf({lineOf(1, A, 1)});
    // A request without its kind of sale is refused with code 1000 and carries no data at all,
    // unlike the empty list of the next request.
    request.operateType.reset();
    SellPricingGetter::Answer answer = SellPricingGetter::agreementPrice(request, data);
    EXPECT_EQ(answer.code, QStringLiteral("1000"));
    EXPECT_FALSE(answer.data);

    // A code the data does not know is no failure: its line is left out, and the answer is a
    // success with an empty list.
    request = requestOf({lineOf(1, QStringLiteral("UNKNOWN"), 1)});
    answer = SellPricingGetter::agreementPrice(request, data);
    ASSERT_TRUE(answer.hasSuccessData());
    EXPECT_TRUE(answer.data->isEmpty());

    // A failed product-promotion read fails the run once it is reached.
    data.productPromotionFailure = QStringLiteral("disk I/O error");
    // The default list has no rules here, so nothing prices the line earlier and the product
    // promotions are reached. The text of the failed read becomes the message, with code 1001.
    answer = SellPricingGetter::agreementPrice(requestOf({lineOf(1, A, 1)}), data);
    EXPECT_EQ(answer.code, QStringLiteral("1001"));
    EXPECT_EQ(answer.message, QStringLiteral("disk I/O error"));
    EXPECT_FALSE(answer.data);

    // A new catalogue is needed, because the failure set above would end this run too.
    data = catalogue();
    data.materialInfos.first().openPrice = true;
    // The open price outweighs this flag: the product is marked as not open to discounts, yet the
    // answer allows them.
    data.materialInfos.first().allowDiscount = false;
    answer = SellPricingGetter::agreementPrice(requestOf({lineOf(1, A, 1)}), data);
    ASSERT_TRUE(answer.hasSuccessData());
    EXPECT_TRUE(answer.data->first().allowDiscount);
    EXPECT_TRUE(answer.data->first().openPrice);
}

TEST(MaterialPricingBuilderTest, LinesBecomeBaseUnitRequests)
{
    // hsQuantity and hsPrice are in the base unit, normalPrice in the unit of the line: 2 boxes of
    // 12 at 30.00 are 24 units at 2.50 with a normal price of 30.00.
    struct BuildCase {
        const char *name;
        std::function<void(PricingDataSet &, SellBillPriceMainReq &)> setup;
        SellBillPriceItemReq line;
        double hsQuantity;
        double hsPrice;
        double normalPrice;
        std::optional<qint64> family;
    };
    // A null dept leaves the row without a department, which makes it the general row. The
    // wholesale price stays empty unless a case gives one.
    const auto unitPrice = [](PricingDataSet &d, const char *unit, const char *dept,
                              double retail, std::optional<double> wholesale = std::nullopt) {
        MaterialUnitPriceBrief row;
        row.materialCode = A;
        row.unitCode = QString::fromLatin1(unit);
        if (dept)
            row.deptCode = QString::fromLatin1(dept);
        row.consultSalePrice = retail;
        row.wholeSalePrice = wholesale;
        d.unitPrices->append(row);
    };
    const std::vector<BuildCase> cases{
        {"a box of 12 at the department's 30.00",
         [&](PricingDataSet &d, SellBillPriceMainReq &) { unitPrice(d, "BX", "D1", 30.00); },
         lineOf(1, A, 2, QStringLiteral("BX"), 12), 24, 2.50, 30.00, 7},
        {"a refund line counts its quantity positive",
         [](PricingDataSet &, SellBillPriceMainReq &) {}, lineOf(1, A, -3), 3, 4.00, 4.00, 7},
        {"without unit prices: the product's price, converted back to the box",
         [](PricingDataSet &, SellBillPriceMainReq &) {}, lineOf(1, A, 1, QStringLiteral("BX"), 6),
         6, 4.00, 24.00, 7},
        {"the general row when the department has none",
         [&](PricingDataSet &d, SellBillPriceMainReq &) { unitPrice(d, "BX", nullptr, 18.00); },
         lineOf(1, A, 1, QStringLiteral("BX"), 6), 6, 3.00, 18.00, 7},
        {"the department's base unit row prices, the general row gives the normal price",
         [&](PricingDataSet &d, SellBillPriceMainReq &) {
             // The two prices come from different rows: the base unit row gives 2.00 a unit, while
             // the general box row gives the normal price of 18.00, not the 12.00 that 6 * 2.00
             // would make.
             unitPrice(d, "PC", "D1", 2.00);
             unitPrice(d, "BX", nullptr, 18.00);
         },
         lineOf(1, A, 1, QStringLiteral("BX"), 6), 6, 2.00, 18.00, 7},
        {"a department row at zero gives way to the general row",
         [&](PricingDataSet &d, SellBillPriceMainReq &) {
             // Zero counts as no price, so the search goes on to the general row, and 18.00 / 6 is
             // 3.00.
             unitPrice(d, "BX", "D1", 0.00);
             unitPrice(d, "BX", nullptr, 18.00);
         },
         lineOf(1, A, 1, QStringLiteral("BX"), 6), 6, 3.00, 18.00, 7},
        {"wholesale without wholesale prices falls back to retail and its family",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             r.operateType = SellOperateTypeEnum::wholesale;
             // This leaves no wholesale price anywhere, as the unit row below holds only a retail
             // one. Price and family then both come from the retail side.
             d.materialInfos.first().wholeSalePrice.reset();
             unitPrice(d, "PC", "D1", 3.50);
         },
         lineOf(1, A, 2), 2, 3.50, 3.50, 7},
        {"wholesale takes the wholesale family and price",
         [&](PricingDataSet &d, SellBillPriceMainReq &r) {
             r.operateType = SellOperateTypeEnum::wholesale;
             // The family follows the kind of sale: 9 takes the place of the retail family 7, just
             // as 3.10 takes the place of 3.50.
             d.materialInfos.first().wholesaleFamilyPromotionID = 9;
             unitPrice(d, "PC", "D1", 3.50, 3.10);
         },
         lineOf(1, A, 2), 2, 3.10, 3.10, 9},
    };
    for (const BuildCase &c : cases) {
        SCOPED_TRACE(c.name);
        PricingDataSet data = catalogue();
        SellBillPriceMainReq request = requestOf({c.line});
        c.setup(data, request);
        const QList<SellPriceOfferRequest> lines =
            MaterialPricingBuilder::buildSellPriceOffRequests(request, data);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_DOUBLE_EQ(lines.first().hsQuantity, c.hsQuantity);
        EXPECT_DOUBLE_EQ(lines.first().hsPrice, c.hsPrice);
        EXPECT_DOUBLE_EQ(lines.first().normalPrice, c.normalPrice);
        EXPECT_EQ(lines.first().familyPromotionID, c.family);
    }

    // The box of 12 answers per box.
    PricingDataSet data = catalogue();
    // Pricing runs on 24 base units at 2.50, and the answer is turned back into the unit of the
    // line: 30.00 a box and 60.00 for the two.
    unitPrice(data, "BX", "D1", 30.00);
    const SellPricingGetter::Answer answer = SellPricingGetter::agreementPrice(
        requestOf({lineOf(1, A, 2, QStringLiteral("BX"), 12)}), data);
    ASSERT_TRUE(answer.hasSuccessData());
    EXPECT_DOUBLE_EQ(*answer.data->first().calcPrice, 30.00);
    EXPECT_DOUBLE_EQ(*answer.data->first().normalPrice, 30.00);
    EXPECT_DOUBLE_EQ(*answer.data->first().calcFAmount, 60.00);
}

// Which unit price rows a box of 6 of A in department D1 takes: the
// department's before every department's, the variant's before every
// variant's, the first of each kind, and in the base unit only the
// department's for every variant.
TEST(MaterialPricingBuilderTest, UnitPriceRowsOfTheLinesDepartmentAndVariantComeFirst)
{
    // A null dept or variant makes the row count for every department or every variant.
    struct Row {
        const char *unit;
        const char *dept;
        const char *variant;
        double price;
    };
    struct RowsCase {
        const char *name;
        std::vector<Row> rows;
        double hsPrice;
        double normalPrice;
    };
    // Box prices are divided by 6, and a row that must be passed by would give another figure: 42
    // would make 7.00 and 48 would make 8.00. With only a base unit row the normal price runs the
    // other way, 2.50 * 6 = 15.00. When no row fits, A's own 4.00 is used, 24.00 a box.
    const std::vector<RowsCase> cases{
        {"the variant's department row",
         {{"BX", "D1", nullptr, 30}, {"BX", "D1", "A-V", 36}},
         6.00,
         36.00},
        {"another variant's row is passed by",
         {{"BX", "D1", "A-X", 42}, {"BX", "D1", nullptr, 30}},
         5.00,
         30.00},
        {"another department's row is passed by, the general variant row first",
         {{"BX", "D2", "A-V", 48}, {"BX", nullptr, nullptr, 18}, {"BX", nullptr, "A-V", 24}},
         4.00,
         24.00},
        {"the first of two rows of a kind",
         {{"BX", "D1", nullptr, 30}, {"BX", "D1", nullptr, 12}},
         5.00,
         30.00},
        {"the base unit row of the department for every variant",
         {{"PC", "D1", "A-V", 3.50}, {"PC", "D1", nullptr, 2.50}},
         2.50,
         15.00},
        {"no base unit row of another department or of every department",
         {{"PC", "D2", nullptr, 1.50}, {"PC", nullptr, nullptr, 2.00}},
         4.00,
         24.00},
    };
    for (const RowsCase &c : cases) {
        SCOPED_TRACE(c.name);
        PricingDataSet data = catalogue();
        for (const Row &r : c.rows) {
            MaterialUnitPriceBrief row;
            row.materialCode = A;
            row.unitCode = QString::fromLatin1(r.unit);
            // The code is set only when one is given, since a row without a code is what stands
            // for every department; the variant below works the same way.
            if (r.dept)
                row.deptCode = QString::fromLatin1(r.dept);
            if (r.variant)
                row.matInCode = QString::fromLatin1(r.variant);
            row.consultSalePrice = r.price;
            data.unitPrices->append(row);
        }
        const QList<SellPriceOfferRequest> lines =
            MaterialPricingBuilder::buildSellPriceOffRequests(
                requestOf({lineOf(1, A, 1, QStringLiteral("BX"), 6)}), data);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_DOUBLE_EQ(lines.first().hsPrice, c.hsPrice);
        EXPECT_DOUBLE_EQ(lines.first().normalPrice, c.normalPrice);
    }
}

// A code read in more than one row is known by its first row.
TEST(MaterialPricingBuilderTest, TheFirstRowOfACodeNamesIt)
{
    // repeat appends a second row under a code already present, with a different value, so a
    // lookup in which the last row wins would be noticed.
    struct RepeatCase {
        const char *name;
        std::function<void(PricingDataSet &)> repeat;
    };
    const std::vector<RepeatCase> cases{
        {"a variant of another product",
         [](PricingDataSet &d) {
             MaterialBrief variant = d.materials.first();
             variant.materialCode = B;
             d.materials.append(variant);
         }},
        {"a product at another price",
         [](PricingDataSet &d) {
             MaterialInfoBrief product = d.materialInfos.first();
             product.consultSalePrice = 9.00;
             product.materialSortCode = QStringLiteral("S9");
             d.materialInfos.append(product);
         }},
        {"a category under another tree",
         [](PricingDataSet &d) {
             MaterialSortBrief sort = d.materialSorts.first();
             sort.treeCode = QStringLiteral("09");
             d.materialSorts.append(sort);
         }},
    };
    for (const RepeatCase &c : cases) {
        SCOPED_TRACE(c.name);
        PricingDataSet data = catalogue();
        c.repeat(data);
        const QList<SellPriceOfferRequest> lines =
            MaterialPricingBuilder::buildSellPriceOffRequests(requestOf({lineOf(1, A, 1)}), data);
        ASSERT_EQ(lines.size(), 1);
        // Had the later row been taken, the three cases would show product B, a price of 9.00 or
        // tree 09 in these checks.
        EXPECT_EQ(lines.first().materialCode, A);
        EXPECT_DOUBLE_EQ(lines.first().hsPrice, 4.00);
        EXPECT_EQ(lines.first().materialSortTreeCode, QStringLiteral("01"));
    }
}

TEST(MaterialPricingBuilderTest, UnknownVariantsAndCategoriesLeaveLinesOut)
{
    PricingDataSet data = catalogue();
    // Only the line with the unknown code drops out; B keeps its row id 2 and does not move up.
    const SellBillPriceMainReq request =
        requestOf({lineOf(1, QStringLiteral("NONE"), 1), lineOf(2, B, 1)});
    QList<SellPriceOfferRequest> lines = MaterialPricingBuilder::buildSellPriceOffRequests(request, data);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().rowId, 2);
    EXPECT_EQ(lines.first().materialSortTreeCode, QStringLiteral("01"));
    // Having no auxiliary category gives an empty list and is no reason to leave the line out.
    EXPECT_EQ(lines.first().auxSortCodes, QStringList());

    // A line takes its tree code from its category, so without category rows B drops out as well,
    // although its variant and product are known.
    data.materialSorts.clear();
    EXPECT_TRUE(MaterialPricingBuilder::buildSellPriceOffRequests(request, data).isEmpty());

    data = catalogue();
    // With no unit price row the box is priced from the product, which needs this ratio. Its
    // absence fails the whole build instead of leaving the line out as an unknown code does.
    data.materialInfos.first().hsUnitRatio.reset();
    EXPECT_EQ(failureOf([&] {
                  (void)MaterialPricingBuilder::buildSellPriceOffRequests(
                      requestOf({lineOf(1, A, 1, QStringLiteral("BX"), 6)}), data);
              }),
              "Product A has no base unit ratio");
}

TEST(PricelistPricingCalculatorTest, ACustomerHasItsOwnListsThenTheGenericOnes)
{
    struct IdsCase {
        const char *own;
        QList<qint64> generic;
        bool member;
        QStringList expected;
    };
    // The customer's own ids are split from the text and stay in front; generic ids follow unless
    // already present, so 7,9 with 9 and 12 gives 7, 9, 12 and not a second 9.
    const std::vector<IdsCase> cases{
        {"7,9", {9}, false, {"7", "9"}},
        {"7,9", {9, 12}, false, {"7", "9", "12"}},
        {nullptr, {9, 12}, false, {"9", "12"}},
        {"7", {}, false, {"7"}},
    };
    for (const IdsCase &c : cases) {
        SCOPED_TRACE(c.expected.join(QLatin1Char(',')).toStdString());
        CustomerBrief customer;
        // For a customer without own ids the field stays unset, and the generic lists are then the
        // whole result.
        if (c.own)
            customer.promotionPriceIDs = QString::fromLatin1(c.own);
        QList<SellPriceMainBrief> generic;
        for (const qint64 id : c.generic)
            generic.append(listOf(id, 1));
        EXPECT_EQ(PricelistPricingCalculator::resetPromotionIDs(customer, generic), c.expected);
    }
}

} // namespace sell_pricing_getter_test
} // namespace
