/*
 * Feeds codes and a tapped product row into a HomeController and checks the order lines that
 * result: product, unit, quantity, price, cost and line number. Codes arrive either through scan,
 * whose answer tells whether the code was dealt with, or as scanner events on the event bus, which
 * finish later and must be waited for. The scale, the scripted dialogs and the consolidation flag
 * are set before a scan, because they decide how the line is built. Some tests also change the
 * product table between scans to show when prices are read again.
 */
#include "support/sales/sales_home_fixture.h"

#include "event_bus/infrastructure_events.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace home_controller_product_test {

double number(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

// Gives the first row with that code, or a default row when none matches. Callers notice a miss
// through the empty fields.
MaterialChooseInfoDTO rowOf(const QList<MaterialChooseInfoDTO> &rows, const char *matInCode)
{
    for (const MaterialChooseInfoDTO &row : rows)
        if (row.matInCode == QString::fromLatin1(matInCode))
            return row;
    return {};
}

class HomeScanTest : public SalesHomeFixture {};

struct ScanCase {
    const char *name;
    QString code;
    // Runs after the scale and the recorded asks were reset and before the scan; may be empty.
    std::function<void(HomeScanTest &)> arrange;
    // False only when the code leads nowhere. A product found but then cancelled in the selector
    // still counts as handled.
    bool answer;
    // matInCode, unit, quantity, price of the one line; empty for no line.
    std::optional<std::tuple<QString, QString, double, double>> line;
    QStringList asks;
};

TEST_F(HomeScanTest, EachKindOfCodeEndsInOnePricedLineOrNone)
{
    // The carton costs 12 times the unit, 12 x 3.3 = 39.6. The scale's 1.505 becomes a quantity of
    // 1.5. The weight typed by hand shows a price following the rounded amount: 0.75 x 5.5 = 4.125
    // gives 4.13, and 4.13 / 0.75 is about 5.5067.
    const std::vector<ScanCase> cases{
        {"a unit barcode", "9300000000011", {}, true,
         std::tuple{QString("SP1-V"), QString("EA"), 1.0, 3.3}, {}},
        {"a carton barcode", "9300000000028", {}, true,
         std::tuple{QString("SP1-V"), QString("CTN"), 1.0, 39.6}, {}},
        {"twelve digits stored with a leading 0", "930000000035", {}, true,
         std::tuple{QString("SP2-V"), QString("EA"), 1.0, 2.2}, {}},
        {"an identity code in other case", "tea-bag", {}, true,
         std::tuple{QString("SP2-V"), QString("EA"), 1.0, 2.2}, {}},
        {"a weighed product on the scale", "9300000000042",
         [](HomeScanTest &t) {
             t.scale->connected = true;
             t.scale->weights = {1.505};
         },
         true, std::tuple{QString("SP3-V"), QString("KG"), 1.5, 5.5}, {}},
        {"a weighed product entered by hand", "9300000000042",
         [](HomeScanTest &t) { t.dialogs->expect("weight", QStringLiteral("0.75")); }, true,
         std::tuple{QString("SP3-V"), QString("KG"), 0.75, 5.5067}, {"weight"}},
        {"a miss answers false without a message", "0000000", {}, false, std::nullopt, {}},
        {"a cancelled choice answers true", "9300000000059",
         [](HomeScanTest &t) { t.dialogs->expect("item"); }, true, std::nullopt, {"item"}},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.name);
        makeHome();
        dialogs->clearAsks();
        // The scale is shared by the rows, so a weight left from one row would otherwise answer
        // the next.
        scale->connected = false;
        scale->weights.clear();
        if (c.arrange)
            c.arrange(*this);
        EXPECT_EQ(scan(c.code), c.answer);
        EXPECT_EQ(dialogs->asks(), c.asks);
        EXPECT_EQ(dialogs->loadingDepth(), 0);
        EXPECT_GE(focusRequests->count(), 1);
        if (!c.line) {
            EXPECT_TRUE(lines().isEmpty());
            continue;
        }
        ASSERT_EQ(lines().size(), 1);
        const SalesOrderItemDTO &line = *lines().first();
        const auto &[matInCode, unitCode, quantity, price] = *c.line;
        EXPECT_EQ(line.matInCode, matInCode);
        EXPECT_EQ(line.unitCode, unitCode);
        EXPECT_DOUBLE_EQ(number(line.quantity), quantity);
        // The tolerance is half a unit of the fourth decimal, which lets 5.506666... match the
        // 5.5067 in the table.
        EXPECT_NEAR(number(line.price), price, 0.00005);
        EXPECT_EQ(line.orderSubID, 1);
        EXPECT_DOUBLE_EQ(number(line.sourceQuantity), quantity);
    }
}

TEST_F(HomeScanTest, TheItemSelectorOffersEveryColourAndAddsTheChosenOne)
{
    // The selector is answered with the blue row it was offered.
    dialogs->expect("item");
    dialogs->pickItem = [](const QList<MaterialChooseInfoDTO> &rows) { return rowOf(rows, "SP4-B"); };
    EXPECT_TRUE(scan(QStringLiteral("9300000000059")));
    // One scanned code offers both colours, not just the variant that carries the barcode.
    ASSERT_EQ(dialogs->lastItemRows.size(), 2);
    // Offered at the agreement price.
    EXPECT_DOUBLE_EQ(rowOf(dialogs->lastItemRows, "SP4-R").price.value_or(-1), 20.0);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().first()->matInCode, QStringLiteral("SP4-B"));
    EXPECT_EQ(lines().first()->materialDescription, QStringLiteral("Shirt(Blue)"));
}

TEST_F(HomeScanTest, AScannedMissGoesToTheCustomerLookup)
{
    // Records the codes handed to the customer lookup instead of opening it, so the test sees
    // which scans ended there.
    struct LookingHome : HomeController {
        QStringList looked;
        QCoro::Task<> showCustomerDetail(QString code) override
        {
            looked.append(code);
            co_return;
        }
    };
    // This controller replaces the fixture's own, so its dialogs, scale and warehouse have to be
    // set by hand.
    auto looking = std::make_shared<LookingHome>();
    looking->setDialogs(dialogs);
    looking->setScale(scale);
    looking->state.warehouseCode = QStringLiteral("WH1");
    looking->registerScannerListener();
    // Three kinds of scan in a row: a code no product has goes to the lookup, an empty text goes
    // nowhere, and a product barcode adds a line without a lookup.
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("M0005")));
    EventBusUtil::fire(QivScanTextEvent(QString()));
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("9300000000011")));
    FakeClock::drainEvents();
    // The wait has to name this controller, since settle looks after the fixture's own one.
    awaitTask(waitForOrderChanges(looking));
    EXPECT_EQ(looking->looked, QStringList{QStringLiteral("M0005")});
    EXPECT_EQ(looking->orderModel->orderItemList.size(), 1);
    EXPECT_TRUE(dialogs->asks().isEmpty());
}

// A scan's lookup reads its line's price and promotion data ahead; what it
// read serves that scan only, and gives what the calculators read themselves.
TEST_F(HomeScanTest, EachScanPricesFromTheDatabaseAsItStandsThen)
{
    // The whole reward result as text, so two calculations can be compared in one step; empty when
    // there is none.
    const auto rewardsText = [this] {
        return order().rewardResult ? PosJson::dump(order().rewardResult->toJson()) : QString();
    };
    // Writes to the product table behind the controller's back. Line prices come out at 1.1 times
    // the stored one: 4.0 gives 4.4 and 5.0 gives 5.5.
    const auto setMilkPrice = [](double price) {
        awaitTask(dbDataProvider().executeSql(
            QStringLiteral("UPDATE gy_materialinfo SET consultSalePrice = %1 WHERE materialCode = 'SP1'")
                .arg(price)));
    };
    ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
    ASSERT_TRUE(scan(QStringLiteral("930000000035")));
    ASSERT_EQ(lines().size(), 2);
    EXPECT_NEAR(number(lines().at(0)->price), 3.3, 0.00005);
    const QString scanned = rewardsText();
    // Without this, two missing results would compare as equal.
    ASSERT_FALSE(scanned.isEmpty());
    // Calculates again outside a scan, thus without its read-ahead, and must reach the same
    // rewards.
    awaitTask(home->calculatePromotion());
    EXPECT_EQ(rewardsText(), scanned);

    setMilkPrice(4.0);
    ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
    ASSERT_EQ(lines().size(), 3);
    EXPECT_NEAR(number(lines().at(2)->price), 4.4, 0.00005);
    // After the scan its read-ahead serves nothing: a repricing reads anew.
    setMilkPrice(5.0);
    const OrderLine first = lines().at(0);
    const QList<OrderLine> repriced =
        awaitTask(home->fetchAndSetProductSalesPrice(first, number(first->quantity), false));
    ASSERT_FALSE(repriced.isEmpty());
    // The price is read from the line passed in, not from the returned list: repricing changes
    // that line itself.
    EXPECT_NEAR(number(first->billPrice), 5.5, 0.00005);
}

class HomeLinesTest : public SalesHomeFixture {};

TEST_F(HomeLinesTest, LinesAreNumberedAboveEveryNumberUsed)
{
    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("930000000035"));
    // Removing a line does not shorten the list: the line stays and a copy is appended as number
    // 3. The next scan is therefore number 4, not a reused 1.
    order().removeOrderItem(lines().first());
    scan(QStringLiteral("9300000000011"));
    ASSERT_EQ(lines().size(), 4);
    EXPECT_EQ(lines().last()->orderSubID, 4);
}

TEST_F(HomeLinesTest, EqualLinesMergeOnlyWhenConsolidating)
{
    struct Case {
        bool consolidate;
        const char *code;
        int lines;
    };
    // Milk scanned twice merges into one line of 2 only with the flag on. Weighed goods stay apart
    // even then.
    for (const Case c : {Case{true, "9300000000011", 1}, Case{false, "9300000000011", 2},
                         Case{true, "9300000000042", 2}}) {
        SCOPED_TRACE(c.code);
        configXService().allowConsolidate = c.consolidate;
        makeHome();
        home->state.allowConsolidate = c.consolidate;
        scale->connected = true;
        // One weight for each of the two scans.
        scale->weights = {1.005, 2.005};
        scan(QString::fromLatin1(c.code));
        scan(QString::fromLatin1(c.code));
        ASSERT_EQ(lines().size(), c.lines);
        EXPECT_EQ(lines().first()->orderSubID, 1);
        if (c.lines == 1) {
            EXPECT_DOUBLE_EQ(number(lines().first()->quantity), 2);
            EXPECT_DOUBLE_EQ(number(lines().first()->sourceQuantity), 2);
        }
    }
}

TEST_F(HomeLinesTest, TheMemberRateGoesOntoNewLinesOnly)
{
    home->state.allowConsolidate = true;
    scan(QStringLiteral("9300000000011"));
    order().memberDiscountRate = 5;
    // This scan merges into the first line, which keeps its rate of 0 although the order now has
    // 5. Only the tea, a new line, takes the rate.
    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("930000000035"));
    ASSERT_EQ(lines().size(), 2);
    EXPECT_DOUBLE_EQ(number(lines()[0]->deductRate), 0);
    EXPECT_DOUBLE_EQ(number(lines()[1]->deductRate), 5);
}

TEST_F(HomeLinesTest, NoToAZeroPriceRemovesTheLineWithoutAVoidCopy)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        makeHome();
        dialogs->expect("confirm", keep, QStringLiteral("price_zero_confirm_add"));
        scan(QStringLiteral("9300000000066"));
        settle();
        EXPECT_TRUE(dialogs->scriptDone());
        // After a no the list is empty, unlike an ordinary removal, which keeps the line and adds
        // a copy.
        EXPECT_EQ(lines().size(), keep ? 1 : 0);
        // The lock must be free after either answer, or the next change to the order would wait
        // for good.
        EXPECT_FALSE(home->orderMutex.isLocked());
    }
}

TEST_F(HomeLinesTest, ConvertedLinesCarryCostPerUnitAndTheColour)
{
    struct Case {
        std::optional<double> cost;
        double unitRatio;
        double hsRatio;
        double expected;
    };
    // Cost times unit ratio divided by HS ratio: 2.0 x 12 / 1 = 24 and 6.0 x 1 / 12 = 0.5. An HS
    // ratio of 0 is treated as 1 instead of dividing by zero, and a missing cost gives 0.
    for (const Case c : {Case{2.0, 12, 1, 24}, Case{2.0, 12, 0, 24}, Case{6.0, 1, 12, 0.5},
                         Case{std::nullopt, 12, 1, 0}}) {
        EXPECT_DOUBLE_EQ(HomeController::salesCostPrice(c.cost, c.unitRatio, c.hsRatio), c.expected);
    }
}

// A scan reads the whole product row and prices the cost from it; a tap hands
// over a grid row, which need not carry the cost, so the row is read.
TEST_F(HomeLinesTest, EachWayInGivesTheLineTheStoredCostPerUnit)
{
    struct Case {
        const char *name;
        std::function<bool(HomeLinesTest &)> add;
        double cost;
    };
    // Only code and name are filled in, so the 2.0 expected for the tapped row cannot come from
    // the row itself.
    MaterialInfoBrief gridRow;
    gridRow.materialCode = QStringLiteral("SP1");
    gridRow.materialName = QStringLiteral("Milk");
    const std::vector<Case> cases{
        {"scanned in the HS unit", [](HomeLinesTest &t) { return t.scan(QStringLiteral("9300000000011")); }, 2.0},
        {"scanned as a carton of 12", [](HomeLinesTest &t) { return t.scan(QStringLiteral("9300000000028")); }, 24.0},
        {"tapped on a row without the cost",
         [gridRow](HomeLinesTest &t) {
             return awaitTask(t.home->onProductSelected(gridRow, QStringLiteral("EA"), QStringLiteral("SP1-V")));
         },
         2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new order on the same controller, so each way in starts without lines.
        awaitTask(home->newOrder());
        ASSERT_TRUE(c.add(*this));
        ASSERT_EQ(lines().size(), 1);
        EXPECT_DOUBLE_EQ(number(lines()[0]->costPrice), c.cost);
    }
}

TEST_F(HomeLinesTest, TwoCodesFiredBackToBackGiveTwoLinesInOrder)
{
    home->registerScannerListener();
    // Both events are fired before anything is awaited. The second scan must not overtake the
    // first or take the same line number.
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("9300000000011")));
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("930000000035")));
    settle();
    ASSERT_EQ(lines().size(), 2);
    EXPECT_EQ(lines()[0]->matInCode, QStringLiteral("SP1-V"));
    EXPECT_EQ(lines()[1]->matInCode, QStringLiteral("SP2-V"));
    EXPECT_EQ(lines()[1]->orderSubID, 2);
}

} // namespace home_controller_product_test
} // namespace
