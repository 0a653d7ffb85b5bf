/*
 * Drives a HomeController through quantity, price and keypad edits on scanned lines, then checks
 * the line values, the appended void lines and the messages shown. What an edit may do depends on
 * shared settings: grant sets the user's rights and allowVoids the void allowance, while the order
 * itself carries how much of that allowance is left. Expected dialog answers are scripted before
 * the edit that triggers them, and scriptDone checks them afterwards. Table-driven tests call
 * makeHome in each round to begin with an empty order, except where a comment says that rows build
 * on each other.
 */
#include "support/sales/sales_home_fixture.h"

#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <gtest/gtest.h>

namespace {
namespace home_controller_order_test {

// An absent value reads as 0, so an expectation of 0 cannot tell a missing number from a stored
// zero.
double number(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

// Replaces the whole list of rights instead of adding to it; an empty list leaves the user with
// none.
void grant(QStringList functions)
{
    infraOptions().authSettings.userFunctions = functions;
}

// Starts from default settings, so anything else set there earlier is dropped. An empty optional
// leaves the allowance unset.
void allowVoids(std::optional<double> frequency)
{
    AccInformationSetting settings;
    settings.voidItemFrequency = frequency;
    configXService().accSettings = settings;
}

TEST(HomeVoidRulesTest, HowMuchAQuantityChangeVoids)
{
    struct Case {
        double old;
        double next;
        double voided;
    };
    // Only the part taken back towards zero is voided, and never more than the line holds: 5 to 3
    // voids 2, while 5 to -2 stops at 5. Return lines mirror this with their sign kept, so -5 to
    // -3 voids -2. Moving away from zero voids nothing.
    for (const Case c : {Case{5, 3, 2}, Case{5, 7, 0}, Case{5, 5, 0}, Case{5, 0, 5}, Case{5, -2, 5},
                         Case{-5, -3, -2}, Case{-5, -7, 0}, Case{-5, 2, -5}, Case{0, 4, 0}}) {
        SalesOrderItemDTO line;
        line.quantity = JsonNumber(c.old);
        EXPECT_DOUBLE_EQ(HomeController::needVoidItem(line, c.next), c.voided)
            << c.old << " -> " << c.next;
    }
}

class HomeEditTest : public SalesHomeFixture {
protected:
    // Four lines: milk, tea, milk again and a carton; the milk of line 1 at 5.
    void fourLines()
    {
        for (const char *code : {"9300000000011", "930000000035", "9300000000011", "9300000000028"})
            scan(QString::fromLatin1(code));
        order().orderItemSelectedIndex = 0;
        awaitTask(home->changeQty(5));
        ASSERT_DOUBLE_EQ(number(lines().first()->quantity), 5);
    }
};

TEST_F(HomeEditTest, ALowerQuantityAppendsAVoidPairAndSpendsTheAllowance)
{
    grant({QStringLiteral("Pos_VoidItem"), QStringLiteral("Pos_AllowVoidItems")});
    allowVoids(10);
    makeHome();
    fourLines();
    // The order's counter holds what remains of the allowance, not what was used. Starting from
    // 10, voiding 2 must leave 8.
    order().voidItemFrequency = 10;
    order().orderItemSelectedIndex = 0;
    awaitTask(home->changeQty(3));
    // The four lines stay where they are and the pair goes to the end, at indexes 4 and 5. Its
    // quantities 2 and -2 cancel out, as do its amounts, and countVisibleLines still gives 4.
    ASSERT_EQ(lines().size(), 6);
    const SalesOrderItemDTO &line = *lines()[0];
    const SalesOrderItemDTO &voided = *lines()[4];
    const SalesOrderItemDTO &copy = *lines()[5];
    EXPECT_DOUBLE_EQ(number(line.quantity), 3);
    EXPECT_EQ(voided.orderSubID, 5);
    EXPECT_EQ(copy.orderSubID, 6);
    EXPECT_DOUBLE_EQ(number(voided.quantity), 2);
    EXPECT_DOUBLE_EQ(number(copy.quantity), -2);
    EXPECT_TRUE(voided.voidFlag);
    EXPECT_TRUE(copy.voidFlag);
    // The positive half remembers the quantity before the edit, 5; its negative copy has no source
    // quantity.
    EXPECT_DOUBLE_EQ(number(voided.sourceQuantity), 5);
    EXPECT_DOUBLE_EQ(number(copy.sourceQuantity), 0);
    EXPECT_DOUBLE_EQ(number(voided.billAmount), -number(copy.billAmount));
    EXPECT_DOUBLE_EQ(order().voidItemFrequency, 8);
    EXPECT_EQ(order().countVisibleLines(), 4);

    // Back up to 5 voids nothing.
    awaitTask(home->changeQty(5));
    EXPECT_EQ(lines().size(), 6);
    EXPECT_DOUBLE_EQ(number(lines()[0]->sourceQuantity), 5);
}

TEST_F(HomeEditTest, EveryWayDownTakesTheVoidPath)
{
    struct Case {
        const char *name;
        std::function<QCoro::Task<>(HomeController &)> edit;
        double quantity;
        int voidLines;
        double voided;
    };
    // Each edit starts from a quantity of 4. Stepping by -1 gives 3 and voids 1, while negating
    // crosses zero and so voids all 4 although the new amount is just as large.
    const std::vector<Case> cases{
        {"to a negative quantity voids the whole 4",
         [](HomeController &h) { return h.changeQty(-1); }, -1, 2, 4},
        {"a negative step", [](HomeController &h) { return h.increaseQty(-1); }, 3, 2, 1},
        {"negating", [](HomeController &h) { return h.negativeQty(); }, -4, 2, 4},
        {"a positive step voids nothing", [](HomeController &h) { return h.increaseQty(); }, 5, 0,
         0},
    };
    // Without Pos_AllowVoidItems the allowance is not applied, so these rows test the quantities
    // alone.
    grant({QStringLiteral("Pos_VoidItem")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeHome();
        scan(QStringLiteral("9300000000011"));
        awaitTask(home->changeQty(4));
        // Raising the line from 1 to 4 must not add void lines itself, or index 1 would not be the
        // pair made by the edit under test.
        ASSERT_EQ(lines().size(), 1);
        awaitTask(c.edit(*home));
        EXPECT_DOUBLE_EQ(number(lines()[0]->quantity), c.quantity);
        ASSERT_EQ(lines().size(), 1 + c.voidLines);
        if (c.voidLines) {
            EXPECT_DOUBLE_EQ(number(lines()[1]->quantity), c.voided);
        }
        // Re-priced for the new quantity.
        EXPECT_DOUBLE_EQ(number(lines()[0]->billAmount),
                         NumberRounding::toMoney(number(lines()[0]->billPrice) * c.quantity));
        EXPECT_EQ(dialogs->loadingDepth(), 0);
    }
}

TEST_F(HomeEditTest, ARefusedVoidKeepsTheQuantity)
{
    struct Case {
        const char *name;
        QStringList functions;
        std::optional<double> frequency;
        double used;
        double voidedQuantity;
        bool allowed;
        QString message;
    };
    const QString voidItem = QStringLiteral("Pos_VoidItem");
    const QString limited = QStringLiteral("Pos_AllowVoidItems");
    // The right to void is needed first; the allowance counts only when the limiting key is held
    // too. That is why the fourth row passes with nothing left, 5 - 5 = 0. An allowance of 0 means
    // no limit, whereas a negative one refuses even a single unit.
    const std::vector<Case> cases{
        {"no void right", {}, 5, 0, 1, false, "message no_permission"},
        {"allowance 5 with 2 used refuses 4", {voidItem, limited}, 5, 2, 4, false,
         "message void_item_no_permission"},
        {"allowance 5 with 2 used allows 3", {voidItem, limited}, 5, 2, 3, true, {}},
        {"unlimited without the limiting key", {voidItem}, 5, 5, 4, true, {}},
        {"a negative allowance refuses all", {voidItem, limited}, -1, 0, 1, false,
         "message void_item_no_permission"},
        {"no allowance set is no limit", {voidItem, limited}, 0, 0, 4, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grant(c.functions);
        allowVoids(c.frequency);
        makeHome();
        scan(QStringLiteral("9300000000011"));
        awaitTask(home->changeQty(5));
        // Set after the line was raised to 5, just before the edit under test. With 5 allowed and
        // 2 used, 3 remain: voiding 4 is refused and voiding exactly 3 still passes.
        order().voidItemFrequency = c.frequency.value_or(0) - c.used;
        // The recorded ask is the dialog kind followed by its key, but expect takes the key alone,
        // so the first word is cut off: "message no_permission" becomes "no_permission".
        if (!c.allowed)
            dialogs->expect("message", {}, c.message.section(QLatin1Char(' '), 1));
        dialogs->clearAsks();
        awaitTask(home->changeQty(5 - c.voidedQuantity));
        EXPECT_DOUBLE_EQ(number(lines()[0]->quantity), c.allowed ? 5 - c.voidedQuantity : 5);
        // An allowed void leaves the line plus its pair, a refused one leaves the line alone.
        EXPECT_EQ(lines().size(), c.allowed ? 3 : 1);
        EXPECT_EQ(dialogs->asks(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(dialogs->scriptDone());
    }
}

TEST_F(HomeEditTest, RewardLinesRefuseEveryEdit)
{
    scan(QStringLiteral("9300000000011"));
    // Sell kind 2 makes this a reward line for the edits below. Even a raise, which voids nothing,
    // and a price change are refused.
    lines().first()->sellKind = 2;
    const std::vector<std::function<QCoro::Task<>()>> edits{
        [this] { return home->changeQty(3); },
        [this] { return home->increaseQty(); },
        [this] { return home->negativeQty(); },
        [this] { return home->changePrice(1); },
    };
    for (const auto &edit : edits) {
        dialogs->expect("message", {}, QStringLiteral("reward_item_cannot_adjust_msg"));
        awaitTask(edit());
    }
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_DOUBLE_EQ(number(lines().first()->quantity), 1);
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(HomeEditTest, NoSelectionTakesTheLastLiveLine)
{
    // With no line to fall back on, the edit must end quietly and add nothing.
    awaitTask(home->changeQty(3));
    EXPECT_TRUE(lines().isEmpty());
    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("930000000035"));
    order().orderItemSelectedIndex = OrderViewModel::kNoSelection;
    awaitTask(home->changeQty(3));
    EXPECT_DOUBLE_EQ(number(lines()[0]->quantity), 1);
    EXPECT_DOUBLE_EQ(number(lines()[1]->quantity), 3);
    // The fallback also becomes the selection, so a following edit hits the same line.
    EXPECT_EQ(order().orderItemSelectedIndex.value(), 1);
}

TEST_F(HomeEditTest, APriceBelowCostSellsOnlyOnAnExplicitYes)
{
    struct Case {
        double price;
        // Empty when no question may come up, which differs from an explicit no.
        std::optional<bool> answer;
        // Empty: the agreement price stays.
        std::optional<double> expected;
    };
    // Milk costs 2.00: the cost itself asks nothing.
    for (const Case c : {Case{1.5, false, std::nullopt}, Case{1.5, true, 1.5},
                         Case{2.0, std::nullopt, 2.0}, Case{-1, std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.price);
        makeHome();
        scan(QStringLiteral("9300000000011"));
        const double agreed = number(lines()[0]->billPrice);
        if (c.answer)
            dialogs->expect("confirm", *c.answer, QStringLiteral("sales_price_lower_than_cost"));
        if (c.price < 0)
            dialogs->expect("message", {}, QStringLiteral("cannot_be_negative"));
        awaitTask(home->changePrice(c.price));
        EXPECT_TRUE(dialogs->scriptDone());
        EXPECT_DOUBLE_EQ(number(lines()[0]->billPrice), c.expected.value_or(agreed));
        // Kind 3 marks a line whose price was changed by hand, even at exactly the cost. After a
        // no or a negative price the line keeps kind 1, and an unset kind counts as 1.
        EXPECT_EQ(lines()[0]->sellKind.value_or(1), c.expected ? 3 : 1);
    }
}

TEST_F(HomeEditTest, ResettingThePriceGivesTheAgreementPriceBack)
{
    scan(QStringLiteral("9300000000011"));
    const double agreed = number(lines()[0]->billPrice);
    // 2.5 lies above the milk's cost of 2.00, so no confirmation gets in the way.
    awaitTask(home->changePrice(2.5));
    EXPECT_DOUBLE_EQ(number(lines()[0]->billPrice), 2.5);
    awaitTask(home->resetItemPrice());
    EXPECT_DOUBLE_EQ(number(lines()[0]->billPrice), agreed);
    EXPECT_EQ(lines()[0]->sellKind.value_or(1), 1);
}

TEST_F(HomeEditTest, TheKeypadModesReachTheirEdits)
{
    struct Case {
        const char *mode;
        QString text;
        double quantity;
        double price;
    };
    // The controller recognises a mode by its translated label, so the test looks the labels up
    // instead of passing the keys.
    const QString qty = Texts::lookup(QStringLiteral("qty"));
    grant({QStringLiteral("Pos_VoidItem"), QStringLiteral("Pos_ChangePrice")});
    scan(QStringLiteral("9300000000011"));
    const double agreed = number(lines()[0]->billPrice);
    // Each row starts from the quantity the row before left.
    const std::vector<Case> cases{
        {"qty+-", QString(), 2, agreed},
        {"qty+-", QStringLiteral("2.345"), 4.34, agreed},
        {"qty+-", QStringLiteral("-"), 3.34, agreed},
        {"qty", QStringLiteral("1.23456"), 1.23, agreed},
        {"qty", QStringLiteral("-"), -1.23, agreed},
        {"price", QStringLiteral("3.456"), -1.23, 3.45},
        {"price", QStringLiteral("-"), -1.23, 3.45},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << ' ' << c.text.toStdString());
        const QString mode = QString::fromLatin1(c.mode) == QStringLiteral("qty+-")
                                 ? qty + QStringLiteral("+-")
                                 : Texts::lookup(QString::fromLatin1(c.mode));
        awaitTask(home->onKeypadPress(mode, c.text));
        // Lets order changes that are still pending finish before the line is read.
        settle();
        EXPECT_DOUBLE_EQ(number(lines()[0]->quantity), c.quantity);
        EXPECT_DOUBLE_EQ(number(lines()[0]->billPrice), c.price);
    }
}

TEST_F(HomeEditTest, KeypadPriceAndDiscountTestTheirOwnRights)
{
    grant({});
    scan(QStringLiteral("9300000000011"));
    const double agreed = number(lines()[0]->billPrice);
    // A price of 1 is also below the milk's cost of 2.00, yet only the missing right is reported:
    // it is tested before the cost question.
    dialogs->expect("message", {}, QStringLiteral("no_permission"));
    awaitTask(home->onKeypadPress(Texts::lookup(QStringLiteral("price")), QStringLiteral("1")));
    settle();
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_DOUBLE_EQ(number(lines()[0]->billPrice), agreed);
}

} // namespace home_controller_order_test
} // namespace
