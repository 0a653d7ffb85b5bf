/*
 * Checks when a pricing rule is consistent, fits a sale line and is in force, and how price lines
 * and family promotions turn into such a rule. The table-driven tests change a valid base rule per
 * case and compare the answer with the expected one. A rule can be asked directly, when the
 * current time comes from the fake clock, or after prepare(), when the instant handed over counts
 * and the dates have already been read; some tests compare both ways. The expectations count on
 * Berlin as the local time zone. The logging tests capture standard output and reset the logger
 * around each run.
 */
#include "common/logging/logger_manager.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/pricing_item.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_item_brief.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"
#include "utils/time/time_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tuesday 5 March 2024, 12:00 in Berlin.
const QDateTime s_now(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC);

// A valid rule for every product, published before now.
PricingItem baseRule()
{
    PricingItem item;
    // These two ids are what a log line names the rule by, as the tests on unreadable dates
    // expect.
    item.priceID = 12;
    item.priceSubID = 34;
    item.priceType = 3;
    item.baseOnType = 2;
    item.applyOnType = 1;
    item.quantity = 1;
    item.sellOperateType = SellOperateTypeEnum::retail;
    // Without a zone the time is read as local, so this is 9:00 in Berlin on 1 March.
    item.publishTime = "2024-03-01T09:00:00";
    return item;
}

// Fills the two codes isMatched() compares: materialCode for scope 7 and matInCode for scope 9.
SellPriceItemMaterialBrief productRow(const char *materialCode, const char *matInCode)
{
    SellPriceItemMaterialBrief row;
    row.materialCode = QString::fromLatin1(materialCode);
    row.matInCode = QString::fromLatin1(matInCode);
    return row;
}

// One change to the base rule and the answer validate() must give for it.
struct RuleCase {
    const char *name;
    std::function<void(PricingItem &)> change;
    bool expected;
};

TEST(PricingRulesTest, ValidateChecksTheRuleIsConsistent)
{
    const ScopedFakeClock clock(s_now);
    const std::vector<RuleCase> cases{
        {"base", [](PricingItem &) {}, true},
        {"negative quantity", [](PricingItem &i) { i.quantity = -1; }, false},
        {"zero quantity, not kept", [](PricingItem &i) { i.quantity = 0; }, false},
        {"zero quantity, kept",
         [](PricingItem &i) {
             // Quantity 0 is refused unless keepWhenExceed is set. The case after this one shows
             // that 0.00001 is treated as 0, as it would be at four decimal places.
             i.quantity = 0;
             i.keepWhenExceed = true;
         },
         true},
        {"tiny quantity counts as zero", [](PricingItem &i) { i.quantity = 0.00001; }, false},
        {"empty quantity", [](PricingItem &i) { i.quantity.reset(); }, true},
        {"end before start",
         [](PricingItem &i) {
             // The time of day does not help: the 9th at 23:00 still lies before the 10th.
             i.effectStartDate = "2024-03-10";
             i.effectEndDate = "2024-03-09T23:00:00";
         },
         false},
        {"one-day range",
         [](PricingItem &i) {
             // Start and end on the same day make a range of one day, so the check must let equal
             // dates pass.
             i.effectStartDate = "2024-03-10";
             i.effectEndDate = "2024-03-10";
         },
         true},
        {"based on list 0",
         [](PricingItem &i) {
             // Base 1 refers to another price list and needs its id. An id of 0 counts as none,
             // even with keepWhenExceed set.
             i.baseOnType = 1;
             i.baseOnPriceID = 0;
             i.keepWhenExceed = true;
         },
         false},
        {"based on list, not kept",
         [](PricingItem &i) {
             // Naming list 5 is not enough: base 1 also needs keepWhenExceed, which the next case
             // adds.
             i.baseOnType = 1;
             i.baseOnPriceID = 5;
         },
         false},
        {"based on list 5, kept",
         [](PricingItem &i) {
             i.baseOnType = 1;
             i.baseOnPriceID = 5;
             i.keepWhenExceed = true;
         },
         true},
        {"type 2 at quantity 0",
         [](PricingItem &i) {
             i.priceType = 2;
             i.baseOnType = 0;
             i.quantity = 0;
             i.keepWhenExceed = true;
         },
         false},
        {"type 4 at quantity 0",
         [](PricingItem &i) {
             // Apart from the type this equals the case "zero quantity, kept", which passes with
             // type 3. The refusal therefore comes from type 4.
             i.priceType = 4;
             i.quantity = 0;
             i.keepWhenExceed = true;
         },
         false},
        {"type 1 on base 1",
         [](PricingItem &i) {
             i.priceType = 1;
             i.baseOnType = 1;
         },
         false},
        {"type 1 on base 0",
         [](PricingItem &i) {
             // Type 1 passes with base 0, while the cases around it refuse base 1 and an empty
             // base.
             i.priceType = 1;
             i.baseOnType = 0;
         },
         true},
        {"type 1 on empty base",
         [](PricingItem &i) {
             // An empty base is not read as 0 for type 1. Type 3 is the other way round: it
             // accepts an empty base and refuses 0.
             i.priceType = 1;
             i.baseOnType.reset();
         },
         false},
        {"type 3 on base 0", [](PricingItem &i) { i.baseOnType = 0; }, false},
        {"type 3 on empty base", [](PricingItem &i) { i.baseOnType.reset(); }, true},
        {"empty type on base 0",
         [](PricingItem &i) {
             // A missing type does not count as type 1, so base 0 is refused here too.
             i.priceType.reset();
             i.baseOnType = 0;
         },
         false},
        {"listed products without rows", [](PricingItem &i) { i.applyOnType = 7; }, false},
        {"listed variants with rows",
         [](PricingItem &i) {
             i.applyOnType = 9;
             i.materials = QList{productRow("M1", "M1-R")};
         },
         true},
        {"listed variants, empty rows",
         [](PricingItem &i) {
             // An empty list is treated like a missing one, since the scope would then name no
             // variant.
             i.applyOnType = 9;
             i.materials = QList<SellPriceItemMaterialBrief>{};
         },
         false},
        {"family without rows",
         [](PricingItem &i) {
             // A family promotion is exempt from the need for product rows, because
             // convertToPricingItem() gives it scope 7 and leaves materials empty.
             i.applyOnType = 7;
             i.isFamilyPromotion = true;
         },
         true},
        {"category without code", [](PricingItem &i) { i.applyOnType = 3; }, false},
        {"category with code",
         [](PricingItem &i) {
             // Scope 3 needs materialSortCode to be consistent; the tree code that isMatched()
             // compares is not required here.
             i.applyOnType = 3;
             i.materialSortCode = "S1";
         },
         true},
        {"auxiliary category without code",
         [](PricingItem &i) {
             // An empty text is no code either, so scope 5 is refused.
             i.applyOnType = 5;
             i.auxSortCode = "";
         },
         false},
    };
    for (const RuleCase &c : cases) {
        // Each case starts from a fresh rule, so a change cannot leak into the next one.
        PricingItem item = baseRule();
        c.change(item);
        EXPECT_EQ(item.validate(), c.expected) << c.name;
    }
}

// One change to the rule plus the details of the line as isMatched() takes them. An empty detail
// is one the caller did not give: without a sale kind or row that test is skipped, whereas a
// category or auxiliary scope refuses a line that lacks its codes.
struct MatchCase {
    const char *name;
    std::function<void(PricingItem &)> change;
    std::optional<SellOperateTypeEnum> kind;
    std::optional<qint64> rowId;
    std::optional<QString> treeCode;
    std::optional<QString> materialCode;
    std::optional<QString> matInCode;
    std::optional<QStringList> auxSortCodes;
    bool expected;
};

TEST(PricingRulesTest, IsMatchedTestsTheLine)
{
    // Holds the time at s_now until the test ends. Without it, the cases published now and a
    // minute ahead would change their answer with the day the test runs.
    const ScopedFakeClock clock(s_now);
    const auto none = [](PricingItem &) {};
    const auto retail = SellOperateTypeEnum::retail;
    // Lists M1 and M2 under the given scope. Scope 7 looks at materialCode and scope 9 at
    // matInCode, so M3 is refused under 7 although its variant M1-R is listed, and M1-B is refused
    // under 9 although M1 is.
    const auto listed = [](qint64 scope) {
        // The scope is captured by value because the outer call has returned long before the
        // change is applied.
        return [scope](PricingItem &i) {
            i.applyOnType = scope;
            i.materials = QList{productRow("M1", "M1-R"), productRow("M2", "M2-B")};
        };
    };
    // The tree code of the rule has to be the beginning of the line's, and letter case counts: 01
    // takes 0102, but 0102 does not take 01. An empty rule tree takes nothing, although an empty
    // text begins every text.
    const auto category = [](const char *treeCode) {
        return [treeCode](PricingItem &i) {
            i.applyOnType = 3;
            i.materialSortCode = "S1";
            i.materialSortTreeCode = QString::fromLatin1(treeCode);
        };
    };
    // The rule's code has to be among the line's auxiliary codes; a line with no codes is refused.
    const auto auxiliary = [](PricingItem &i) {
        i.applyOnType = 5;
        i.auxSortCode = "AUX";
    };
    // Two boundaries are fixed here. A rule published at this very instant already matches: 11:00
    // UTC is s_now. Rows are compared when both are given and not 0: 5 against 6 refuses, while 5
    // against 0 or against nothing passes.
    const std::vector<MatchCase> cases{
        {"all products", none, retail, 6, {}, "M9", {}, {}, true},
        {"no sale kind given", none, {}, {}, {}, {}, {}, {}, true},
        {"other sale kind", none, SellOperateTypeEnum::wholesale, {}, {}, {}, {}, {}, false},
        {"rule without sale kind",
         [](PricingItem &i) { i.sellOperateType.reset(); },
         retail,
         {},
         {},
         {},
         {},
         {},
         false},
        {"invalid", [](PricingItem &i) { i.invalid = true; }, {}, {}, {}, {}, {}, {}, false},
        {"not consistent", [](PricingItem &i) { i.quantity = -1; }, {}, {}, {}, {}, {}, {}, false},
        {"not published",
         [](PricingItem &i) { i.publishTime = ""; },
         {},
         {},
         {},
         {},
         {},
         {},
         false},
        {"published a minute ahead",
         [](PricingItem &i) { i.publishTime = "2024-03-05T12:01:00"; },
         {},
         {},
         {},
         {},
         {},
         {},
         false},
        {"published now",
         [](PricingItem &i) { i.publishTime = "2024-03-05T11:00:00Z"; },
         {},
         {},
         {},
         {},
         {},
         {},
         true},
        {"rows 5 and 6", [](PricingItem &i) { i.rowId = 5; }, {}, 6, {}, {}, {}, {}, false},
        {"rows 5 and 5", [](PricingItem &i) { i.rowId = 5; }, {}, 5, {}, {}, {}, {}, true},
        {"rule row 0", [](PricingItem &i) { i.rowId = 0; }, {}, 6, {}, {}, {}, {}, true},
        {"line row 0", [](PricingItem &i) { i.rowId = 5; }, {}, 0, {}, {}, {}, {}, true},
        {"line row empty", [](PricingItem &i) { i.rowId = 5; }, {}, {}, {}, {}, {}, {}, true},
        {"tree 0102 under 01", category("01"), {}, {}, "0102", {}, {}, {}, true},
        {"tree 01 under 0102", category("0102"), {}, {}, "01", {}, {}, {}, false},
        {"empty rule tree", category(""), {}, {}, "0102", {}, {}, {}, false},
        {"no line tree", category("01"), {}, {}, {}, {}, {}, {}, false},
        {"tree letter case", category("ab"), {}, {}, "AB01", {}, {}, {}, false},
        {"auxiliary among the line's",
         auxiliary,
         {},
         {},
         {},
         {},
         {},
         QStringList{"X", "AUX"},
         true},
        {"auxiliary not among", auxiliary, {}, {}, {}, {}, {}, QStringList{"X"}, false},
        {"no auxiliary codes", auxiliary, {}, {}, {}, {}, {}, {}, false},
        {"listed product", listed(7), {}, {}, {}, "M2", {}, {}, true},
        {"unlisted product", listed(7), {}, {}, {}, "M3", "M1-R", {}, false},
        {"listed product, other case", listed(7), {}, {}, {}, "m2", {}, {}, false},
        {"listed variant", listed(9), {}, {}, {}, {}, "M1-R", {}, true},
        {"unlisted variant", listed(9), {}, {}, {}, "M1", "M1-B", {}, false},
        {"family for every line",
         [](PricingItem &i) {
             // Scope 7 would normally need a listed product. The family flag lifts that, so a line
             // without a product code matches too.
             i.applyOnType = 7;
             i.isFamilyPromotion = true;
         },
         retail,
         3,
         {},
         {},
         {},
         {},
         true},
        {"scope 2 applies to all",
         [](PricingItem &i) { i.applyOnType = 2; },
         {},
         {},
         {},
         "M9",
         {},
         {},
         true},
    };
    for (const MatchCase &c : cases) {
        PricingItem item = baseRule();
        c.change(item);
        EXPECT_EQ(item.isMatched(QStringLiteral("D1"), c.kind, c.rowId, c.treeCode, c.materialCode,
                                 c.matInCode, c.auxSortCodes),
                  c.expected)
            << c.name;
    }
}

// The offer date is text, as isAvailable() takes it, and an empty line quantity means that none
// was given.
struct AvailableCase {
    const char *name;
    std::function<void(PricingItem &)> change;
    const char *offerDate;
    std::optional<double> lineQuantity;
    bool expected;
};

TEST(PricingRulesTest, IsAvailableTestsTheOfferDateAndQuantity)
{
    const ScopedFakeClock clock(s_now);
    // The range starts at 8:00 and ends at 0:00, yet offers at 0:00 on the 1st and at 23:00 on the
    // 31st pass. Whole local days are compared, and both end days belong to the range.
    const auto march = [](PricingItem &i) {
        // This is the least quantity a line needs: 2 reaches it, while 1 or no quantity does not.
        // A rule with no quantity is consistent for validate() but is not available for a line of
        // 5.
        i.quantity = 2;
        i.effectStartDate = "2024-03-01T08:00:00";
        i.effectEndDate = "2024-03-31T00:00:00";
    };
    // The codes are compared with the local weekday of the offer, where Sunday is 0 and not 7. A
    // blank after the comma counts as part of the code: "1, 3" takes Monday but not Wednesday.
    const auto week = [](const char *codes) {
        return [codes](PricingItem &i) { i.weekCodes = QString::fromLatin1(codes); };
    };
    // Berlin went over to summer time on the morning of 31 March, so 22:30 UTC is 0:30 on 1 April;
    // the winter offset would have left it at 23:30 on the 31st. A rule published exactly now is
    // not available yet, though isMatched() already takes it.
    const std::vector<AvailableCase> cases{
        {"quantity reached", march, "2024-03-05", 2, true},
        {"quantity below", march, "2024-03-05", 1, false},
        {"empty line quantity", march, "2024-03-05", {}, false},
        {"empty rule quantity", [](PricingItem &i) { i.quantity.reset(); }, "2024-03-05", 5, false},
        {"last day late in the evening", march, "2024-03-31T23:00:00", 2, true},
        {"first day at midnight", march, "2024-03-01T00:00:00", 2, true},
        {"day after the end", march, "2024-04-01T00:00:00", 2, false},
        {"day before the start", march, "2024-02-29T23:59:59", 2, false},
        // 22:30 UTC on 31 March is already 1 April in Berlin.
        {"UTC offer read as local", march, "2024-03-31T22:30:00Z", 2, false},
        {"invalid", [](PricingItem &i) { i.invalid = true; }, "2024-03-05", 2, false},
        {"not published", [](PricingItem &i) { i.publishTime.reset(); }, "2024-03-05", 2, false},
        {"published now", [](PricingItem &i) { i.publishTime = "2024-03-05T12:00:00"; },
         "2024-03-05", 2, false},
        {"published a minute ahead", [](PricingItem &i) { i.publishTime = "2024-03-05T12:01:00"; },
         "2024-03-05", 2, false},
        {"1,3,5 on Monday", week("1,3,5"), "2024-03-04", 2, true},
        {"1,3,5 on Friday", week("1,3,5"), "2024-03-08", 2, true},
        {"1,3,5 on Tuesday", week("1,3,5"), "2024-03-05", 2, false},
        {"0 on Sunday", week("0"), "2024-03-03", 2, true},
        // 23:30 UTC on Saturday is Sunday in Berlin.
        {"0 on Sunday by local time", week("0"), "2024-03-02T23:30:00Z", 2, true},
        {"7 on Sunday", week("7"), "2024-03-03", 2, false},
        {"1, 3 on Monday", week("1, 3"), "2024-03-04", 2, true},
        {"1, 3 on Wednesday", week("1, 3"), "2024-03-06", 2, false},
        {"month 13", march, "2024-13-01", 2, false},
    };
    for (const AvailableCase &c : cases) {
        PricingItem item = baseRule();
        c.change(item);
        EXPECT_EQ(item.isAvailable(QString::fromLatin1(c.offerDate), c.lineQuantity), c.expected)
            << c.name;
        // Prepared, the day's part and the quantity's part answer alike.
        const std::optional<QDateTime> offer =
            TimeText::tryParse(QString::fromLatin1(c.offerDate), TimeText::Zoneless::Local);
        // The month 13 gives no day to ask about, so the checks by day are left out for it.
        if (!offer)
            continue;
        // The same rule has just answered by the clock and now answers by the instant passed in.
        // Both are s_now, so the answers must agree.
        item.prepare(s_now.toLocalTime());
        // The change to local time has to come before the date is taken: 23:30 UTC on Saturday 2
        // March is 0:30 on Sunday.
        const QDate day = offer->toLocalTime().date();
        // Takes the optional as it is, so the case without a line quantity must be refused on this
        // path as well.
        const NumberCompare::AtFourPlaces quantity(c.lineQuantity);
        EXPECT_EQ(item.isAvailableOnDay(day, quantity), c.expected) << c.name;
        // The two halves joined must equal isAvailableOnDay(), so a caller can test the day once
        // and the quantities separately.
        EXPECT_EQ(item.isInForceOnDay(day) && item.takesQuantity(quantity), c.expected) << c.name;
    }
}

TEST(PricingRulesTest, ConversionsFillThePricingItem)
{
    // Both ids come as text and must end as exact 64-bit numbers.
    SellPriceItemBrief line = SellPriceItemBrief::fromJson(PosJson::parse(QByteArray(
        R"({"priceID":"1700000000000123457","priceSubID":"8","applyOnType":7,"baseOnType":0,)"
        R"("baseOnPriceID":3,"materialSortCode":"S1","materialSortTreeCode":"01",)"
        R"("auxSortCode":"AUX","quantity":2.0,"priceType":1,"sellOperateType":3,)"
        R"("priceValue":9.5,"extendValue":1.5,"roudingType":2,"keepWhenExceed":1,)"
        R"("publishTime":"2024-03-01","invalid":0,"weekCodes":"1","effectStartDate":"2024-03-01",)"
        R"("effectEndDate":"2024-03-31"})")));
    // The JSON above holds no product rows, so they are set on the line directly.
    line.materials = QList{productRow("M1", "M1-R")};
    const PricingItem item = line.convertToPricingItem(1);
    EXPECT_EQ(item.priceID, 1700000000000123457LL);
    EXPECT_EQ(item.priceSubID, 8);
    EXPECT_EQ(item.applyOnType, 7);
    EXPECT_EQ(item.baseOnPriceID, 3);
    EXPECT_EQ(item.sellOperateType, SellOperateTypeEnum::wholesale);
    // Comes from the argument of convertToPricingItem(), not from the line.
    EXPECT_EQ(item.priceApply, 1);
    // Row 0 binds the rule to no particular line, because isMatched() skips the row test for it.
    EXPECT_EQ(item.rowId, 0);
    EXPECT_FALSE(item.isFamilyPromotion);
    EXPECT_TRUE(item.keepWhenExceed);
    EXPECT_EQ(item.auxSortCode, "AUX");
    EXPECT_EQ(item.materialSortTreeCode, "01");
    EXPECT_EQ(item.weekCodes, "1");
    // The line's product rows are shared, not copied.
    ASSERT_TRUE(item.materials.has_value());
    // Equal addresses show that both lists use the same buffer. constData() is needed for this,
    // since data() on a list that can be changed would detach it and make a copy.
    EXPECT_EQ(item.materials->constData(), line.materials->constData());

    FamilyPromotionMainBrief family = FamilyPromotionMainBrief::fromJson(PosJson::parse(
        QByteArray(R"({"promotionID":7,"invalid":0,"isDeleted":1,"baseOnType":1,"quantity":3.0,)"
                   R"("priceType":3,"sellOperateType":1,"keepWhenExceed":1})")));
    const PricingItem familyItem = family.convertToPricingItem();
    EXPECT_EQ(familyItem.priceID, 7);
    // The family's own invalid is 0, so it is isDeleted that makes the rule invalid. Once that is
    // cleared below, the rule is valid again.
    EXPECT_TRUE(familyItem.invalid);
    EXPECT_TRUE(familyItem.isFamilyPromotion);
    // Scope 7 without product rows passes validate() because isFamilyPromotion is set with it.
    EXPECT_EQ(familyItem.applyOnType, 7);
    EXPECT_EQ(familyItem.priceApply, 0);
    EXPECT_EQ(familyItem.rowId, 0);
    EXPECT_FALSE(familyItem.baseOnPriceID.has_value());
    EXPECT_FALSE(familyItem.materials.has_value());
    EXPECT_FALSE(familyItem.auxSortCode.has_value());
    EXPECT_EQ(familyItem.sellOperateType, SellOperateTypeEnum::retail);
    family.isDeleted = false;
    EXPECT_FALSE(family.convertToPricingItem().invalid);
}

// The tier is given as JSON text, so a field the text leaves out stays empty in the record.
struct TierCase {
    const char *name;
    const char *tier;
    const char *offerDate;
    std::optional<QString> matInCode;
    bool expected;
};

TEST(PricingRulesTest, ProductPromotionTierAvailability)
{
    const char *march = R"({"effectStartDate":"2024-03-01","effectEndDate":"2024-03-31"})";
    // A missing or empty matInCodes leaves the variant open, while a filled list refuses a line
    // with another variant or with none. A blank at the end of a code does not count but letter
    // case does: "M1-R " takes M1-R, and M1-R does not take m1-r. Week code 2 takes Tuesday 5
    // March and refuses the day after.
    const std::vector<TierCase> cases{
        {"last day late in the evening", march, "2024-03-31T23:00:00", {}, true},
        {"day after the end", march, "2024-04-01T00:00:00", {}, false},
        {"before the start", march, "2024-02-29T12:00:00", {}, false},
        {"open range", R"({})", "2030-01-01", "M1-R", true},
        {"weekday allowed", R"({"weekCodes":"2"})", "2024-03-05", {}, true},
        {"weekday refused", R"({"weekCodes":"2"})", "2024-03-06", {}, false},
        {"variant with a trailing blank", R"({"matInCodes":["M1-R "]})", "2024-03-05", "M1-R",
         true},
        {"other variant", R"({"matInCodes":["M1-R"]})", "2024-03-05", "M1-B", false},
        {"variant letter case", R"({"matInCodes":["M1-R"]})", "2024-03-05", "m1-r", false},
        {"no variant given", R"({"matInCodes":["M1-R"]})", "2024-03-05", {}, false},
        {"empty list, no variant", R"({"matInCodes":[]})", "2024-03-05", {}, true},
        {"empty list, any variant", R"({"matInCodes":[]})", "2024-03-05", "M1-B", true},
        // No release time, quantity or invalid flag is looked at.
        {"quantity not tested", R"({"quantity":100.0})", "2024-03-05", {}, true},
    };
    for (const TierCase &c : cases) {
        const ProductPromotionItemDTO tier =
            ProductPromotionItemDTO::fromJson(PosJson::parse(QByteArray(c.tier)));
        EXPECT_EQ(tier.isAvailable(QString::fromLatin1(c.offerDate), c.matInCode), c.expected)
            << c.name;
    }
}

// Runs a rule with standard output captured and the logger reset before and after, so that the
// lines counted belong to that rule.
class UnreadableDateTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        // The folder comes first and the logger second. TearDown goes the other way round, so the
        // logger is reset while the folder is still set up.
        TempFolderFixture::SetUp();
        LoggerManager::resetForTests();
    }
    void TearDown() override
    {
        LoggerManager::resetForTests();
        TempFolderFixture::TearDown();
    }

    // The answer of a rule and what it logged.
    static std::pair<bool, QString> logged(const std::function<bool()> &rule)
    {
        // Called before the capture begins, so that output from setting up the logger could not be
        // counted as the rule's.
        LoggerManager::instance();
        testing::internal::CaptureStdout();
        const bool answer = rule();
        // Flushed before the captured text is fetched, or a line the logger still holds would be
        // missing from the count.
        LoggerManager::instance().flush();
        return {answer, QString::fromStdString(testing::internal::GetCapturedStdout())};
    }
};

// One rule the cloud sent with a date that cannot be read must not end the
// price calculation: it answers no, logs one line naming itself, and throws nothing.
TEST_F(UnreadableDateTest, RuleAnswersNoAndLogsOneLineNamingItself)
{
    const ScopedFakeClock clock(s_now);
    struct Case {
        const char *name;
        std::function<bool()> rule;
        const char *names;
        const char *date;
    };
    // The dates go in as plain text; nothing is parsed until the rule is asked.
    const auto withDates = [](const char *start, const char *end) {
        PricingItem item = baseRule();
        item.effectStartDate = QString::fromLatin1(start);
        item.effectEndDate = QString::fromLatin1(end);
        return item;
    };
    const auto published = [](const char *when) {
        PricingItem item = baseRule();
        item.publishTime = QString::fromLatin1(when);
        return item;
    };
    // 30 February has the right form but does not exist. The log line names this rule by
    // promotionID 7, which is its priceID: isFamilyPromotion changes the name used.
    PricingItem family = withDates("2024-03-01", "2024-02-30");
    family.isFamilyPromotion = true;
    family.priceID = 7;
    const ProductPromotionItemDTO tier = ProductPromotionItemDTO::fromJson(PosJson::parse(
        QByteArray(R"({"promotionMainID":3,"promotionSubID":4,"effectStartDate":"soon"})")));
    // isMatched() gets empty arguments so that no sale kind or row refuses the rule before its
    // dates are read. The lambdas hold family, tier and the helpers by reference, so these must
    // outlive the list. A tier without ids is named with null.
    const std::vector<Case> cases{
        {"validate", [&] { return withDates("2024-13-01", "2024-03-31").validate(); },
         "Pricing rule priceID 12, priceSubID 34", "2024-13-01"},
        {"validate of a family", [&] { return family.validate(); }, "Pricing rule promotionID 7",
         "2024-02-30"},
        {"isMatched", [&] { return published("yesterday").isMatched({}, {}, {}, {}, {}, {}, {}); },
         "Pricing rule priceID 12, priceSubID 34", "yesterday"},
        {"isMatched through validate",
         [&] { return withDates("2024-03-01", "x").isMatched({}, {}, {}, {}, {}, {}, {}); },
         "Pricing rule priceID 12, priceSubID 34", "x"},
        {"isAvailable", [&] { return baseRule().isAvailable("2024-13-01", 5); },
         "Pricing rule priceID 12, priceSubID 34", "2024-13-01"},
        {"tier", [&] { return tier.isAvailable("2024-03-05", {}); },
         "Product promotion tier promotionMainID 3, promotionSubID 4", "soon"},
        {"tier offer date", [&] { return ProductPromotionItemDTO().isAvailable("13/13", {}); },
         "Product promotion tier promotionMainID null, promotionSubID null", "13/13"},
    };
    for (const Case &c : cases) {
        // Starts as true so that a rule that throws, and so assigns nothing, also fails the check
        // for false.
        bool answer = true;
        QString output;
        EXPECT_NO_THROW(std::tie(answer, output) = logged(c.rule)) << c.name;
        EXPECT_FALSE(answer) << c.name;
        // Counts the error marker in the whole output, so a second line fails even if the expected
        // one is there.
        EXPECT_EQ(output.count(QStringLiteral("logE :: ")), 1) << c.name << output.toStdString();
        EXPECT_TRUE(output.contains(
            QStringLiteral("logE :: %1 skipped: unreadable date \"%2\"").arg(c.names, c.date)))
            << c.name << output.toStdString();
    }
}

// A pricing run prepares its rules once: an unreadable date is logged then,
// once, and every later test of the rule answers no without a new line.
TEST_F(UnreadableDateTest, APreparedRuleLogsOnceForTheWholeRun)
{
    const ScopedFakeClock clock(s_now);
    PricingItem item = baseRule();
    item.effectEndDate = QStringLiteral("2024-02-30");
    const auto [prepared, output] = logged([&] {
        // Done inside the captured function, because this is where the one expected line is
        // logged.
        item.prepare(s_now.toLocalTime());
        bool any = false;
        // The answers are joined with "or", so a true one would skip the calls after it. As false
        // is expected throughout, the three methods run in each of the three rounds without
        // logging again.
        for (int i = 0; i < 3; ++i) {
            any = any || item.validate() || item.isMatched({}, {}, {}, {}, {}, {}, {}) ||
                  item.isAvailableOn(s_now.toLocalTime(), 5);
        }
        return any;
    });
    EXPECT_FALSE(prepared);
    EXPECT_EQ(output.count(QStringLiteral("logE :: ")), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral(
        "logE :: Pricing rule priceID 12, priceSubID 34 skipped: unreadable date \"2024-02-30\"")));
}

TEST(PricingRulesTest, APreparedRuleIsJudgedAtTheRunsInstant)
{
    const ScopedFakeClock clock(s_now);
    PricingItem item = baseRule();
    item.effectStartDate = QStringLiteral("2024-03-04");
    // The 10:00 does not cut the last day short: the offer at 23:00 on 6 March below is still
    // taken.
    item.effectEndDate = QStringLiteral("2024-03-06T10:00:00");
    // Published on 1 March at 9:00; the run started at 8:00 that day.
    PricingItem early = item;
    // The fake clock stands at 5 March, when the rule is long published. The early copy must go by
    // its own instant instead, an hour before publication.
    early.prepare(QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::LocalTime));
    EXPECT_TRUE(item.isMatched({}, {}, {}, {}, {}, {}, {}));
    EXPECT_FALSE(early.isMatched({}, {}, {}, {}, {}, {}, {}));
    // An offer date after publication changes nothing, since publication is measured against the
    // run's instant.
    EXPECT_FALSE(early.isAvailableOn(QDateTime(QDate(2024, 3, 5), QTime(9, 0), Qt::LocalTime), 5));
    EXPECT_FALSE(early.isAvailableOnDay(QDate(2024, 3, 5), 5));
    // Published exactly at the run's instant is not yet in force.
    PricingItem atNow = item;
    atNow.prepare(QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::LocalTime));
    // At the exact instant of publication the two tests differ: availability needs a time after
    // it, while isMatched() accepts the same time.
    EXPECT_FALSE(atNow.isAvailableOnDay(QDate(2024, 3, 5), 5));
    EXPECT_TRUE(atNow.isMatched({}, {}, {}, {}, {}, {}, {}));

    PricingItem later = item;
    later.prepare(s_now.toLocalTime());
    const std::vector<std::pair<QDate, bool>> days{
        {QDate(2024, 3, 3), false}, {QDate(2024, 3, 4), true}, {QDate(2024, 3, 6), true},
        {QDate(2024, 3, 7), false}};
    for (const auto &[day, expected] : days) {
        const QDateTime offer(day, QTime(23, 0), Qt::LocalTime);
        EXPECT_EQ(later.isAvailableOn(offer, 5), expected) << day.toString().toStdString();
        // The unprepared rule goes by the clock, which shows the instant the other was prepared
        // with, so both must agree. The offer is written out as text because isAvailable() takes
        // text.
        EXPECT_EQ(later.isAvailableOn(offer, 5), item.isAvailable(offer.toString(Qt::ISODate), 5));
        EXPECT_EQ(later.isAvailableOnDay(day, 5), expected);
        // 0.5 lies below the base rule's quantity of 1, so even a day within the range is refused.
        EXPECT_FALSE(later.isAvailableOnDay(day, 0.5));
    }
    // Fields a family changes after preparing still count.
    later.baseOnType = 1;
    // As in the cases for validate(), base 1 with list 5 is refused until keepWhenExceed is set.
    // validate() therefore has to read these fields anew and not keep an answer from prepare().
    later.baseOnPriceID = 5;
    EXPECT_FALSE(later.validate());
    later.keepWhenExceed = true;
    EXPECT_TRUE(later.validate());
}

} // namespace
