/*
 * Drives the sell price calculator through tables of lines and discount steps and compares price,
 * priced quantity and amount with figures worked out by hand. lineOf and stepOf build complete
 * inputs, and a test then changes or clears only the fields it is about. Some tests go through
 * calc, which runs the steps over a line and puts what they leave at the normal price; others call
 * discountCalculator or getRoundPrice directly to see one step or one rounding alone. calc writes
 * its based-on state into the line it is given, so each calculation starts from a fresh line.
 */
#include "common/pos_error.h"
#include "services/price_calculator/service/sell_pricing_calculator.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
namespace sell_pricing_calculator_test {

// Row id and variant are fixed because the tests expect them back in the result, and the
// department because a based-on step fails without one.
SellPriceOfferRequest lineOf(double quantity, double normalPrice)
{
    SellPriceOfferRequest line;
    line.rowId = 1;
    line.matInCode = QStringLiteral("V1");
    line.deptCode = QStringLiteral("D1");
    line.hsQuantity = quantity;
    line.hsPrice = normalPrice;
    return line;
}

// The defaults 4 and 12 are the offer type and rule id that a result reports when such a step
// prices the whole line.
SellPricingDefineDiscountStep stepOf(qint64 priceType, double quantity, double value, bool keep,
                                     qint64 offerType = 4, qint64 priceID = 12)
{
    SellPricingDefineDiscountStep step;
    step.priceType = priceType;
    // Price types 1 and 2 set a price outright and get base type 0; the types above take something
    // off a price and get base type 3. Tests of based-on lists overwrite it with 1 afterwards.
    step.baseOnType = priceType <= 2 ? 0 : 3;
    step.quantity = quantity;
    step.priceValue = value;
    step.extendValue = 0.0;
    step.keepWhenExceed = keep;
    step.offerType = offerType;
    step.priceID = priceID;
    return step;
}

SellPricingDefineDTO defineOf(QList<SellPricingDefineDiscountStep> steps)
{
    return SellPricingDefineDTO{std::move(steps)};
}

// price is the average over the whole line, priced the quantity covered and amount the line total.
// offerType 0 with an empty rule is expected when part of the line stays at the normal price, when
// no step applies, or when the step is of offer type 5.
struct CalcCase {
    const char *name;
    double quantity;
    double normalPrice;
    std::function<void(SellPriceOfferRequest &)> change;
    QList<SellPricingDefineDiscountStep> steps;
    double price;
    double priced;
    double amount;
    qint64 offerType;
    std::optional<qint64> rule;
};

TEST(SellPricingCalculatorTest, StepsPriceTheLineAndTheRestGoesAtTheNormalPrice)
{
    // Each case's change is called, and an empty std::function would throw there, so cases without
    // a change pass this.
    const auto none = [](SellPriceOfferRequest &) {};
    SellPricingDefineDiscountStep percent10 = stepOf(3, 1, 10, true);
    SellPricingDefineDiscountStep percent25 = stepOf(3, 1, 25, true);
    // 2.30 less 25 % is 1.725, and rounding type 1 takes it to the nearest 0.05, with the tie
    // going up to 1.75.
    percent25.roudingType = 1;
    SellPricingDefineDiscountStep nothing = stepOf(1, 1, 1.00, true);
    nothing.baseOnType = 4;
    SellPricingDefineDiscountStep unknownType = stepOf(1, 3, 1.00, false);
    // Set after stepOf has run, so the base type stays 0 and the price type is the only unknown
    // value.
    unknownType.priceType = 7;
    // Without keep a step takes whole groups: 7 in bundles of 3 at 5.00 gives 10.00 for 6 plus 1
    // at 2.00, and 12.00 / 7 is 1.7143. With keep the rest goes at the step's price too: 7 * 5.00
    // / 3 rounds to 11.67, and the price is worked back from that amount as 1.6671, not 1.6667.
    // The tiers of 6 and 1 give 6.00 + 3.00 and still report rule 40, because both steps carry it.
    const std::vector<CalcCase> cases{
        {"fixed per 3 without keep: 9 at the step, 1 at normal", 10, 2.50, none,
         {stepOf(1, 3, 2.00, false)}, 2.05, 10, 20.50, 0, std::nullopt},
        {"fixed per 3 with keep: all at the step, its rule", 10, 2.50, none,
         {stepOf(1, 3, 2.00, true)}, 2.00, 10, 20.00, 4, 12},
        {"bundle 5.00 per 3 on 7 without keep", 7, 2.00, none, {stepOf(2, 3, 5.00, false)},
         1.7143, 7, 12.00, 0, std::nullopt},
        {"bundle 5.00 per 3 on 7 with keep", 7, 2.00, none, {stepOf(2, 3, 5.00, true)}, 1.6671, 7,
         11.67, 4, 12},
        {"25 % off 2.30 to 0.05 is 1.75, not 1.70", 1, 2.30, none, {percent25}, 1.75, 1, 1.75, 4,
         12},
        {"10 % off 4.99 at 4 places", 1, 4.99, none, {percent10}, 4.491, 1, 4.49, 4, 12},
        // 0.6 / 0.2 as doubles is 2.999…, which would price only 0.4.
        {"weighed 0.6 in groups of 0.2 makes 3 groups", 0.6, 3.00, none,
         {stepOf(1, 0.2, 2.00, false)}, 2.00, 0.6, 1.20, 4, 12},
        {"amount off above the price gives 0, never below", 2, 1.50, none,
         {stepOf(5, 1, 4.00, true)}, 0.0, 2, 0.0, 4, 12},
        {"a quantity-5 step skips a remaining 4", 4, 2.50, none, {stepOf(1, 5, 1.00, false)}, 2.50,
         4, 10.00, 0, std::nullopt},
        {"a family share makes the quantity-5 step apply", 4, 2.50,
         [](SellPriceOfferRequest &l) { l.familyQuantity = 4; }, {stepOf(1, 5, 1.00, false)}, 1.00,
         4, 4.00, 4, 12},
        {"base type 4 prices nothing", 3, 2.50, none, {nothing}, 2.50, 3, 7.50, 0, std::nullopt},
        {"no steps: all at the normal price", 3, 2.50, none, {}, 2.50, 3, 7.50, 0, std::nullopt},
        {"an unknown price type prices nothing", 4, 2.50, none, {unknownType}, 2.50, 4, 10.00, 0,
         std::nullopt},
        {"ordinary list step carries no rule", 3, 2.50, none,
         {stepOf(1, 1, 2.00, true, 5, 30)}, 2.00, 3, 6.00, 0, std::nullopt},
        {"tiers of 6 and 1 on 8 without keep", 8, 2.50, none,
         {stepOf(1, 6, 1.00, false, 1, 40), stepOf(1, 1, 1.50, false, 1, 40)}, 1.125, 8, 9.00, 1,
         40},
    };
    const SellPricingCalculator calculator;
    for (const CalcCase &c : cases) {
        SCOPED_TRACE(c.name);
        SellPriceOfferRequest line = lineOf(c.quantity, c.normalPrice);
        c.change(line);
        const SellPriceOfferCalcDTO result = calculator.calc(SellOperateTypeEnum::retail, line,
                                                             line.hsQuantity, defineOf(c.steps));
        EXPECT_DOUBLE_EQ(result.currentPrice, c.price);
        EXPECT_DOUBLE_EQ(result.currentCalcQuantity, c.priced);
        EXPECT_DOUBLE_EQ(result.currentFAmount, c.amount);
        EXPECT_EQ(result.promotionOfferType, c.offerType);
        EXPECT_EQ(result.promotionPriceID, c.rule);
        EXPECT_EQ(result.rowId, 1);
        EXPECT_EQ(result.matInCode, QStringLiteral("V1"));
    }
}

// priced is what this one step took from remaining, and amount is for that part alone; nothing is
// filled up at the normal price.
struct PartCase {
    const char *name;
    double remaining;
    double normalPrice;
    SellPricingDefineDiscountStep step;
    double price;
    double priced;
    double amount;
};

TEST(SellPricingCalculatorTest, OneStepPricesItsPart)
{
    // 1.00 comes off each group of 3: 3 * 2.99 - 1.00 = 7.97, or 2.6567 a unit. Without keep 3 of
    // the 4 are priced, with keep all 4 for 10.63.
    SellPricingDefineDiscountStep off = stepOf(4, 3, 1.00, false);
    SellPricingDefineDiscountStep offKept = stepOf(4, 3, 1.00, true);
    const std::vector<PartCase> cases{
        {"bundle without keep prices whole groups", 7, 2.00, stepOf(2, 3, 5.00, false), 1.6667, 6,
         10.00},
        // Four decimals would be 7.9701.
        {"amount off a bundle without keep is money", 4, 2.99, off, 2.6567, 3, 7.97},
        {"amount off a bundle with keep", 4, 2.99, offKept, 2.6567, 4, 10.63},
        {"fixed without whole groups prices nothing", 2, 2.50, stepOf(1, 3, 2.00, false), 0, 0, 0},
    };
    for (const PartCase &c : cases) {
        SCOPED_TRACE(c.name);
        const SellPriceOfferRequest line = lineOf(c.remaining, c.normalPrice);
        const SellPriceOfferCalcDTO part =
            SellPricingCalculator::discountCalculator(line, c.remaining, c.step);
        EXPECT_DOUBLE_EQ(part.currentPrice, c.price);
        EXPECT_DOUBLE_EQ(part.currentCalcQuantity, c.priced);
        EXPECT_DOUBLE_EQ(part.currentFAmount, c.amount);
    }
}

TEST(SellPricingCalculatorTest, FamilyLinesStayUnroundedForTheSpread)
{
    SellPriceOfferRequest line = lineOf(2, 4.00);
    // With a family id and a share the step prices both units although 2 is short of its 3, and
    // the amount keeps all its decimals.
    line.familyPromotionID = 7;
    line.familyQuantity = 2;
    const SellPriceOfferCalcDTO bundle =
        SellPricingCalculator::discountCalculator(line, 2, stepOf(2, 3, 10.00, false, 2, 7));
    EXPECT_DOUBLE_EQ(bundle.currentFAmount, 20.0 / 3.0);
    EXPECT_DOUBLE_EQ(bundle.currentPrice, 10.0 / 3.0);
    EXPECT_EQ(bundle.promotionOfferType, 2);
    // The amount-off price is still rounded to four places before it is multiplied, 2.6567 * 3 =
    // 7.9701, where a line outside a family gets 7.97.
    line.hsPrice = 2.99;
    line.familyQuantity = 3;
    const SellPriceOfferCalcDTO off =
        SellPricingCalculator::discountCalculator(line, 3, stepOf(4, 3, 1.00, false, 2, 7));
    EXPECT_DOUBLE_EQ(off.currentFAmount, 7.9701);
}

TEST(SellPricingCalculatorTest, PercentagePricesRoundAsAskedThenAddTheExtend)
{
    struct Case {
        std::optional<qint64> rounding;
        double extend;
        // Kept as text because 1.725 has no exact double; parsed as a Decimal it is a true tie.
        const char *price;
        double expected;
    };
    // Type 1 goes to the nearest 0.05, type 2 to one decimal, and 0 or no type to four. The extend
    // is added after the rounding: 4.491 becomes 4.5 and then 4.49, while adding -0.01 first would
    // end at 4.5. A result below zero becomes 0, as with 1.75 - 5.
    const std::vector<Case> cases{
        {1, 0, "4.491", 4.50},   {0, 0, "4.491", 4.491},   {2, -0.01, "4.491", 4.49},
        {std::nullopt, 0, "4.49115", 4.4912}, {1, 0, "1.725", 1.75}, {2, 0, "1.25", 1.3},
        {1, -5, "1.725", 0.0},   {2, 0, "-1.25", 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_DOUBLE_EQ(SellPricingCalculator::getRoundPrice(
                             c.rounding, c.extend, Decimal::parse(QString::fromLatin1(c.price))),
                         c.expected);
    }
}

TEST(SellPricingCalculatorTest, NestedBasedOnPricesOnlyWhatItsStepLeft)
{
    // Step A: fixed 2.50 per 6; step B: 10 % off list 50 with keep; list 50
    // prices 2.00 per 3.
    SellPricingDefineDiscountStep based = stepOf(3, 1, 10, true);
    based.baseOnType = 1;
    based.baseOnPriceID = 50;
    const QList<SellPricingDefineDiscountStep> steps{stepOf(1, 6, 2.50, false), based};
    SellPricingCalculator calculator;
    QList<qint64> asked;
    // Noting each id shows that list 50 is looked up exactly once. asked is captured by reference,
    // so it has to outlive the calls.
    calculator.baseOnPricesGetter = [&asked](const QString &, SellOperateTypeEnum,
                                             SellPriceOfferRequest &, qint64 id) {
        asked.append(id);
        return std::optional<SellPricingDefineDTO>(defineOf({stepOf(1, 3, 2.00, false, 5, 50)}));
    };
    SellPriceOfferRequest line = lineOf(10, 3.00);
    const SellPriceOfferCalcDTO result =
        calculator.calc(SellOperateTypeEnum::retail, line, 10, defineOf(steps));
    // The nested evaluation prices its 4: 3 at 2.00 and 1 at 3.00.
    EXPECT_DOUBLE_EQ(line.baseOnPrice, 2.25);
    EXPECT_EQ(line.baseOnDepth, 1);
    // Step A takes 6 at 2.50, so 15.00; the other 4 go at 2.25 less 10 %, and 2.025 * 4 = 8.10.
    EXPECT_DOUBLE_EQ(result.currentFAmount, 23.10);
    EXPECT_DOUBLE_EQ(result.currentCalcQuantity, 10);
    EXPECT_EQ(asked, QList<qint64>{50});
}

TEST(SellPricingCalculatorTest, ALoopingBasedOnChainStopsAfterItsFifthEvaluation)
{
    SellPricingDefineDiscountStep based = stepOf(3, 1, 10, true);
    based.baseOnType = 1;
    based.baseOnPriceID = 50;
    SellPricingCalculator calculator;
    // List 50 is based on itself.
    calculator.baseOnPricesGetter = [based](const QString &, SellOperateTypeEnum,
                                            SellPriceOfferRequest &, qint64) {
        return std::optional<SellPricingDefineDTO>(defineOf({based}));
    };
    SellPriceOfferRequest line = lineOf(1, 10.00);
    const SellPriceOfferCalcDTO result =
        calculator.calc(SellOperateTypeEnum::retail, line, 1, defineOf({based}));
    // The counter ends one above the five discounts that reach the price. Without a limit this
    // list would ask for itself endlessly.
    EXPECT_EQ(line.baseOnDepth, 6);
    // Five evaluations of 10 % each over the normal 10.00.
    EXPECT_DOUBLE_EQ(result.currentPrice, 5.9049);
    EXPECT_DOUBLE_EQ(result.currentFAmount, 5.90);
}

TEST(SellPricingCalculatorTest, StepsWithoutTheirValuesFailTheCalculation)
{
    struct Case {
        const char *name;
        // Applied to a step that is otherwise complete, so the failure comes from the value it
        // clears.
        std::function<void(SellPricingDefineDiscountStep &)> change;
        const char *failure;
    };
    const std::vector<Case> cases{
        {"no quantity", [](SellPricingDefineDiscountStep &s) { s.quantity.reset(); },
         "A price step has no quantity"},
        {"no price type", [](SellPricingDefineDiscountStep &s) { s.priceType.reset(); },
         "A price step has no price type"},
        {"percentage without value",
         [](SellPricingDefineDiscountStep &s) {
             s.priceType = 3;
             s.baseOnType = 3;
             s.priceValue.reset();
         },
         "A price step has no price value"},
        {"percentage without extend",
         [](SellPricingDefineDiscountStep &s) {
             s.priceType = 3;
             s.baseOnType = 3;
             s.extendValue.reset();
         },
         "A price step has no extend value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SellPricingDefineDiscountStep step = stepOf(1, 1, 1.00, true);
        c.change(step);
        SellPriceOfferRequest line = lineOf(1, 1.00);
        EXPECT_EQ(failureOf([&] {
                      (void)SellPricingCalculator().calc(SellOperateTypeEnum::retail, line, 1,
                                                         defineOf({step}));
                  }),
                  c.failure);
    }
    SellPricingDefineDiscountStep based = stepOf(3, 1, 10, true);
    based.baseOnType = 1;
    based.baseOnPriceID = 50;
    SellPricingCalculator calculator;
    calculator.baseOnPricesGetter = [](const QString &, SellOperateTypeEnum,
                                       SellPriceOfferRequest &, qint64) {
        // The lookup itself succeeds and merely finds no list, so the department cleared below is
        // what the calculation has to fail on.
        return std::optional<SellPricingDefineDTO>();
    };
    SellPriceOfferRequest line = lineOf(1, 1.00);
    line.deptCode.reset();
    EXPECT_EQ(failureOf([&] {
                  (void)calculator.calc(SellOperateTypeEnum::retail, line, 1, defineOf({based}));
              }),
              "A based-on price needs the department and the sale kind");
}

} // namespace sell_pricing_calculator_test
} // namespace
