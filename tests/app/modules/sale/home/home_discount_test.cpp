/*
 * Checks manual and member discounts on an order of two lines, calling the controller directly and
 * answering its questions from a script. A percentage is stored as a deduct rate on the lines and
 * a dollar discount on the order itself, so the tests read both places to see what was applied,
 * refused or cleared. The setup fixes the limits, the right and the line order, milk before tea,
 * and the tests rely on these for their expected rates. A plain test at the end covers the text
 * helpers, which need no order.
 */
#include "support/sales/sales_home_fixture.h"

#include "utils/number_extensions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace home_discount_test {

// A line that has no deduct rate yet reads as 0, the same as one whose discount was taken back.
double number(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

// Replaces the whole list of rights, so grant({}) leaves the user with none.
void grant(QStringList functions)
{
    infraOptions().authSettings.userFunctions = functions;
}

// Milk (3.00, cost 2.00) and tea (2.00, no cost) on the order, with the
// department's limits and the discount right.
class HomeDiscountTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        grant({QStringLiteral("Pos_Discount")});
        limits(20, 50);
        scan(QStringLiteral("9300000000011"));
        scan(QStringLiteral("930000000035"));
        ASSERT_EQ(lines().size(), 2);
        // Forgets anything asked during the two scans, so the tests start with an empty record.
        dialogs->clearAsks();
    }

    // An empty optional means that the department sets no such limit. The whole department record
    // is replaced, so both values have to be given each time.
    static void limits(std::optional<double> rate, std::optional<double> cash)
    {
        DeptBriefDTO dept;
        dept.maxDiscountPerValue = rate;
        dept.maxDiscountCashValue = cash;
        configXService().deptInfo = dept;
    }

    // The answer is queued first because the controller asks for the kind during the call. Kinds
    // count from 1: all items, single item, dollar amount.
    void discount(int kind, double value)
    {
        dialogs->expect("select", kind);
        awaitTask(home->discount(value));
    }

    // One rate per line in order, so {0, 20} means that the milk is untouched and the tea has 20
    // %.
    QList<double> rates()
    {
        QList<double> list;
        for (const OrderLine &line : lines())
            list.append(number(line->deductRate));
        return list;
    }
};

TEST_F(HomeDiscountTest, TheKindsAreOfferedInOrder)
{
    // Queued without an answer, which plays a dialog closed without choosing.
    dialogs->expect("select");
    awaitTask(home->discount(5));
    const QStringList offered{QStringLiteral("all_item_discount_title"),
                              QStringLiteral("single_item_discount_title"),
                              QStringLiteral("dollar_discount_title")};
    EXPECT_EQ(dialogs->lastChoices, offered);
    // No choice changes nothing.
    EXPECT_EQ(rates(), (QList<double>{0, 0}));
    EXPECT_TRUE(dialogs->scriptDone());
}

// The limit itself is still allowed: 20 passes where 20.5 is refused. A dollar discount of 60
// fails the cash limit of 50, while 6 is within it but more than the milk and tea cost together.
TEST_F(HomeDiscountTest, DepartmentLimitsAndRangesRefuseBeforeAnyQuestion)
{
    struct Case {
        const char *name;
        int kind;
        double value;
        QString refusal;
        QString limitText;
    };
    const QString tips = QStringLiteral("max_discount_value_tips");
    const std::vector<Case> cases{
        {"a single item at the rate limit", 2, 20, {}, {}},
        {"a single item over the rate limit", 2, 20.5, tips, QStringLiteral("20.0%")},
        {"all items over the rate limit", 1, 21, tips, QStringLiteral("20.0%")},
        {"a dollar discount over the cash limit", 3, 60, tips, NumberDisplay::toMoneyString(50.0)},
        {"a dollar discount above the order", 3, 6,
         QStringLiteral("dollar_discount_cannot_bigger_than_order"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from rates of 0 and a dollar discount of 1. That 1 tells the outcomes
        // apart: a refusal leaves it standing, an accepted percentage clears it to 0.
        for (const OrderLine &line : lines())
            order().changeOrderItem(line, ChangeOrderTypeEnum::discountRate,
                                    OrderViewModel::LineChange{}.withDeductRate(0));
        order().setOrderDiscount(1);
        // Selects the tea, so a single-item discount has to show up second in the rates.
        order().orderItemSelectedIndex = 1;
        dialogs->clearAsks();
        dialogs->expect("select", c.kind);
        if (!c.refusal.isEmpty())
            dialogs->expect("message", {}, c.refusal);
        awaitTask(home->discount(c.value));
        EXPECT_TRUE(dialogs->scriptDone());
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(rates(), (QList<double>{0, c.value}));
            EXPECT_DOUBLE_EQ(order().orderDiscount(), 0);
        } else {
            EXPECT_EQ(rates(), (QList<double>{0, 0}));
            EXPECT_DOUBLE_EQ(order().orderDiscount(), 1);
            if (!c.limitText.isEmpty()) {
                EXPECT_EQ(dialogs->lastMessageArgs, QStringList{c.limitText});
            }
        }
    }
}

TEST_F(HomeDiscountTest, OutOfRangeEntriesAreRefusedWithoutLimits)
{
    limits(std::nullopt, std::nullopt);
    // A discount already in place, so the refusals below can be seen to leave it alone.
    order().setOrderDiscount(1);
    // Negative: refused before the kind is even asked.
    dialogs->expect("message", {}, QStringLiteral("cannot_be_negative"));
    awaitTask(home->discount(-5));
    // Over 100 %: refused before any cost question.
    for (int kind : {1, 2}) {
        dialogs->expect("select", kind);
        dialogs->expect("message", {}, QStringLiteral("max_discount_value_tips"));
        awaitTask(home->discount(150));
        EXPECT_EQ(dialogs->lastMessageArgs, QStringList{QStringLiteral("100.0%")});
    }
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(rates(), (QList<double>{0, 0}));
    EXPECT_DOUBLE_EQ(order().orderDiscount(), 1);

    // Without a cash limit the order's amount still caps a dollar discount.
    const double amount = order().amountOfSum.value();
    // Exactly the order's amount is still accepted, and the total may reach zero but not fall
    // below it.
    discount(3, amount);
    EXPECT_DOUBLE_EQ(order().orderDiscount(), amount);
    EXPECT_GE(order().totalOfSum.value(), 0);
}

// Follows one order through all three kinds: 10 % on both lines, then a dollar discount of 2 that
// resets the rates, then 5 % on the milk that removes the dollar discount.
TEST_F(HomeDiscountTest, TheKindsExcludeEachOther)
{
    discount(1, 10);
    EXPECT_EQ(rates(), (QList<double>{10, 10}));
    discount(3, 2);
    EXPECT_DOUBLE_EQ(order().orderDiscount(), 2);
    EXPECT_EQ(rates(), (QList<double>{0, 0}));
    order().orderItemSelectedIndex = 0;
    discount(2, 5);
    EXPECT_DOUBLE_EQ(order().orderDiscount(), 0);
    EXPECT_EQ(rates(), (QList<double>{5, 0}));
}

TEST_F(HomeDiscountTest, RewardVoidAndPromotionLinesTakeNoPercentage)
{
    AccInformationSetting settings;
    // With this setting on, the line with a promotion id refuses manual discounts.
    settings.specialPriceManualDiscountDisabled = true;
    configXService().accSettings = settings;
    // Reward and void lines are copies of the tea, given sub ids of their own and appended
    // directly to the order's list.
    auto reward = std::make_shared<SalesOrderItemDTO>(*lines()[1]);
    reward->orderSubID = 3;
    reward->sellKind = 2;
    auto voided = std::make_shared<SalesOrderItemDTO>(*lines()[1]);
    voided->orderSubID = 4;
    voided->voidFlag = true;
    order().orderItemList.append(reward);
    order().orderItemList.append(voided);
    // Set after the copies are made. Earlier, the reward and void lines would carry the promotion
    // id too, and it would be unclear which rule spared them.
    lines()[1]->sellPromotionID = 9;

    discount(1, 10);
    EXPECT_EQ(rates(), (QList<double>{10, 0, 0, 0}));

    // The single-item path refuses the promotion line, and the reward line.
    order().orderItemSelectedIndex = 1;
    dialogs->expect("select", 2).expect("message", {},
                                        QStringLiteral("item_cannot_discount_promotion_msg"));
    awaitTask(home->discount(5));
    order().orderItemSelectedIndex = 2;
    dialogs->expect("select", 2).expect("message", {},
                                        QStringLiteral("reward_item_cannot_adjust_msg"));
    awaitTask(home->discount(5));
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(rates(), (QList<double>{10, 0, 0, 0}));
}

TEST_F(HomeDiscountTest, BelowCostSellsOnlyOnAnExplicitYes)
{
    // Half off the milk goes below its cost of 2.00; the tea has no cost.
    struct Case {
        const char *name;
        // An empty value plays the dialog being closed, which must count the same as a no.
        std::any answer;
        double milkRate;
    };
    // Half of 3.00 is 1.50, below the cost of 2.00, so the milk needs a yes. The tea takes its 50
    // % whatever the answer, as it has no cost to compare with.
    for (const Case &c : {Case{"yes", true, 50}, Case{"no", false, 0}, Case{"closed", {}, 0}}) {
        SCOPED_TRACE(c.name);
        for (const OrderLine &line : lines())
            order().changeOrderItem(line, ChangeOrderTypeEnum::discountRate,
                                    OrderViewModel::LineChange{}.withDeductRate(0));
        // Lifts the setup's limit of 20 %, which would refuse the 50 before the cost question came
        // up.
        limits(std::nullopt, std::nullopt);
        dialogs->expect("select", 1);
        dialogs->expect("confirm", c.answer, QStringLiteral("deduct_price_lower_than_cost"));
        awaitTask(home->discount(50));
        EXPECT_TRUE(dialogs->scriptDone());
        EXPECT_EQ(rates(), (QList<double>{c.milkRate, 50}));
    }
}

TEST_F(HomeDiscountTest, TheDiscountTestsItsOwnRight)
{
    grant({});
    dialogs->expect("message", {}, QStringLiteral("no_permission"));
    // Goes through the button press, where the right is tested. No kind question is queued, so the
    // refusal has to come before it.
    awaitTask(home->onActionButtonPress(HomeController::OrderButtonActions::discount, 10.0));
    settle();
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(rates(), (QList<double>{0, 0}));
}

TEST_F(HomeDiscountTest, AMemberRateOverridesManualDiscounts)
{
    discount(3, 3);
    // The rate counts for a customer other than the default one, so both fields are set before the
    // recalculation. It then clears the dollar discount of 3 and puts 5 % on both lines.
    order().memberDiscountRate = 5;
    order().isDefaultCustomer = false;
    dialogs->expect("message", {}, QStringLiteral("member_discount_will_override_manual_discount_msg"));
    awaitTask(home->calAllItemsMemberDiscount(true));
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_DOUBLE_EQ(order().orderDiscount(), 0);
    EXPECT_EQ(rates(), (QList<double>{5, 5}));

    // An unchanged rate touches nothing.
    awaitTask(home->calAllItemsMemberDiscount(false));
    EXPECT_EQ(rates(), (QList<double>{5, 5}));

    // Back to the walk-in customer: 0 % at once, without message or cost question.
    order().memberDiscountRate = 0;
    order().isDefaultCustomer = true;
    awaitTask(home->calAllItemsMemberDiscount(true));
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(rates(), (QList<double>{0, 0}));
}

TEST(HomeDiscountTextTest, SplitAndPercentTexts)
{
    struct Split {
        const char *text;
        const char *separator;
        QStringList parts;
    };
    // The cut is at the first separator, which is dropped: "AMBMC" gives "A" and "BMC". Without a
    // match the whole text is the first part and the second is empty.
    for (const Split &c : {Split{"M1234567", "M", {"", "1234567"}},
                           Split{"AMBMC", "M", {"A", "BMC"}},
                           Split{"1234567", "M", {"1234567", ""}},
                           Split{"xxPREyy", "PRE", {"xx", "yy"}}}) {
        EXPECT_EQ(HomeController::splitByString(QString::fromUtf8(c.text), QString::fromUtf8(c.separator)),
                  c.parts)
            << c.text;
    }
    // An empty separator has no place to cut at and is rejected with an exception.
    EXPECT_THROW(HomeController::splitByString(QStringLiteral("M1"), QString()), std::invalid_argument);

    struct Percent {
        double limit;
        const char *text;
    };
    // Whole numbers keep one decimal, so 10 reads "10.0%", the form the refusal messages are
    // compared with.
    for (const Percent &c : {Percent{10, "10.0%"}, Percent{12.5, "12.5%"}, Percent{100, "100.0%"}})
        EXPECT_EQ(HomeController::percentText(c.limit), QString::fromLatin1(c.text)) << c.limit;
}

} // namespace home_discount_test
} // namespace
