/*
 * Checks how the sales screen parks an order in the local database and brings it back. A hold
 * stores the order with a kind, 1 from the hold button and 2 when the screen is left or locked,
 * and then starts an empty order. A recall loads a stored order into the controller and removes
 * its row, so an order is either on screen or held. Tests drive the controller directly, script
 * the expected dialogs beforehand and read the database to confirm the result. The navigator is
 * played by SalesRoutes, which records opened pages and hands back prepared answers.
 */
#include "support/sales/sales_home_fixture.h"
#include "support/sales/sales_routes.h"

#include "dataservices/sales_order_data_service.h"
#include "services/sequence/service/sequence_service.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
namespace home_hold_test {

// Runs recallOrder with the order mutex held; the guard lives in the coroutine frame until the
// result is returned. Controller and order are taken by value, so both outlive any suspension even
// if the caller's copies go away.
QCoro::Task<bool> recallUnderLock(std::shared_ptr<HomeController> home, SalesOrderMainDTO order)
{
    AsyncMutex::Guard guard = co_await home->orderMutex.lock();
    const bool recalled = co_await home->recallOrder(std::move(order));
    co_return recalled;
}

// Orders held on the shop's own database, with the held-orders list and the
// sales-order list played by the route fixture.
class HomeHoldTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        numberOrders();
        home->setNavigator(routes.navigator());
    }

    // Replaces the controller while the database keeps its rows, like a screen opened again. The
    // new controller needs the navigator set once more, since the one from SetUp went to its
    // predecessor.
    void remake()
    {
        makeHome();
        home->setNavigator(routes.navigator());
    }

    QList<SalesOrderLocal> storedOrders()
    {
        SalesOrderDataService orders;
        return awaitTask(orders.queryListAsync()).data.value_or(QList<SalesOrderLocal>());
    }

    // Uses the controller's own query for the kind, so a test sees the same rows a recall would
    // find. A query that returns no data reads as an empty list.
    QList<SalesOrderMainDTO> held(qint64 kind)
    {
        SalesOrderDataService orders;
        return awaitTask(orders.querySalesOrdersAsync(home->heldOrderQuery(kind)))
            .data.value_or(QList<SalesOrderMainDTO>());
    }

    // Void lines get the suffix " void", so comparing with plain codes also proves that no void
    // line is left.
    QStringList materialCodes()
    {
        QStringList codes;
        for (const OrderLine &line : lines())
            codes.append(line->materialCode.value_or(QString()) + (line->voidFlag ? QStringLiteral(" void") : QString()));
        return codes;
    }

    SalesRoutes routes;
};

TEST_F(HomeHoldTest, AnOrderWithoutLiveLinesIsNotStored)
{
    // Nothing to hold counts as success, so a caller may go on; false is kept for an order that
    // could not be held.
    EXPECT_TRUE(awaitTask(home->holdSales(1)));
    scan(QStringLiteral("9300000000011"));
    // Removing a line does not erase it: the list grows to two entries, of which none is visible.
    order().removeOrderItem(lines().first());
    ASSERT_EQ(order().countVisibleLines(), 0);
    EXPECT_TRUE(awaitTask(home->holdSales(2)));
    EXPECT_TRUE(storedOrders().isEmpty());
    // No new order was begun: the void pair is still there.
    EXPECT_EQ(lines().size(), 2);
}

TEST_F(HomeHoldTest, TheHoldButtonHoldsALiveOrderAndTheCountIncludesAutomaticHolds)
{
    scan(QStringLiteral("9300000000011"));
    // The button answers true only when an order was recalled, so a successful hold gives false
    // and opens no page.
    EXPECT_FALSE(awaitTask(home->onHoldOrders()));
    EXPECT_TRUE(routes.opened.isEmpty());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(home->state.heldOrderCount.value(), 1);

    scan(QStringLiteral("930000000035"));
    ASSERT_TRUE(awaitTask(home->holdSales(2)));
    awaitTask(home->holdOrderCount());
    // One button hold plus one automatic hold makes 2.
    EXPECT_EQ(home->state.heldOrderCount.value(), 2);

    const QList<SalesOrderLocal> stored = storedOrders();
    ASSERT_EQ(stored.size(), 2);
    QList<qint64> kinds;
    for (const SalesOrderLocal &row : stored) {
        kinds.append(row.holdOrderFlag.value_or(-1));
        EXPECT_EQ(row.billCode, QStringLiteral("1220"));
        EXPECT_FALSE(row.cancelFlag);
        EXPECT_EQ(row.syncStatus.value_or(0), 0);
        EXPECT_FALSE(row.orderCode.value_or(QString()).isEmpty());
    }
    // Sorted so that the check does not depend on the order in which the query returns rows.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (QList<qint64>{1, 2}));
    // Only the automatic one answers the automatic recall's query.
    EXPECT_EQ(held(2).size(), 1);
}

TEST_F(HomeHoldTest, ARefundIsNeverHeldAndTheCallerStays)
{
    struct Case {
        const char *name;
        bool referSale;
        int kind;
    };
    // A refund is recognised in two ways: by a reference to an earlier bill, even with a positive
    // total, or by a negative total, made here with quantity -1. The automatic hold is refused
    // like the manual one.
    for (const Case &c : {Case{"refund of a stored sale, manual", true, 1},
                          Case{"negative total, manual", false, 1},
                          Case{"negative total, automatic", false, 2}}) {
        SCOPED_TRACE(c.name);
        // A refused order stays in its controller, so each case starts with a new one. The order
        // of the last case is still there for the navigation check after the loop.
        remake();
        scan(QStringLiteral("9300000000011"));
        if (c.referSale)
            order().referBillCode = QStringLiteral("1220");
        else
            order().changeOrderItem(lines().first(), ChangeOrderTypeEnum::quantity,
                                    OrderViewModel::LineChange{}.withQty(-1));
        dialogs->expect("message", {}, QStringLiteral("refund_order_cannot_hold"));
        EXPECT_FALSE(awaitTask(home->holdSales(c.kind)));
        EXPECT_TRUE(dialogs->scriptDone());
        EXPECT_EQ(order().countVisibleLines(), 1);
    }
    // Leaving for another screen stops there too.
    dialogs->expect("message", {}, QStringLiteral("refund_order_cannot_hold"));
    EXPECT_FALSE(awaitTask(home->holdAndToNamed(AppRoutes::sales, SalesOrderListArgs{.onlyUnpid = true})));
    EXPECT_TRUE(routes.opened.isEmpty());
    EXPECT_TRUE(storedOrders().isEmpty());
}

TEST_F(HomeHoldTest, AFailedSaveKeepsTheOrderAndStopsTheWayOut)
{
    scan(QStringLiteral("9300000000011"));
    // A serial-tracked line without its serial numbers is refused by the save.
    lines().first()->exTrackingType = 1;
    dialogs->expect("message");
    EXPECT_FALSE(awaitTask(home->holdSales(1)));
    EXPECT_TRUE(dialogs->lastMessageArgs.isEmpty());
    EXPECT_EQ(order().countVisibleLines(), 1);
    dialogs->expect("message");
    EXPECT_FALSE(awaitTask(home->holdAndToNamed(AppRoutes::sales)));
    EXPECT_TRUE(routes.opened.isEmpty());
    EXPECT_TRUE(storedOrders().isEmpty());
}

TEST_F(HomeHoldTest, LeavingForTheSalesListHoldsFirstAndAnswersItsResult)
{
    scan(QStringLiteral("9300000000011"));
    auto refund = std::make_shared<OrderViewModel>();
    routes.refunds.push_back(refund);
    // The outer optional is empty when the hold fails and the page is never opened. Here it is set
    // and carries the very refund object the list returned.
    const std::optional<std::shared_ptr<OrderViewModel>> result =
        awaitTask(home->holdAndToNamed(AppRoutes::sales, SalesOrderListArgs{.onlyUnpid = true}));
    EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/sales unpaid")});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, refund);
    // Leaving the screen stores the order as kind 2, not as a button hold.
    EXPECT_EQ(held(2).size(), 1);
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(HomeHoldTest, TheHoldButtonOnAnEmptyOrderRecallsTheChosenOrder)
{
    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("9300000000028"));
    const double total = order().totalOfSum.value();
    ASSERT_TRUE(awaitTask(home->holdSales(1)));
    const QList<SalesOrderMainDTO> stored = held(1);
    ASSERT_EQ(stored.size(), 1);
    // The list hands over the header; the lines are read in full.
    SalesOrderMainDTO header = stored.first();
    header.items.reset();
    routes.heldChoices.push_back(header);
    EXPECT_TRUE(awaitTask(home->onHoldOrders()));
    EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/holdorder")});
    EXPECT_EQ(materialCodes(), (QStringList{QStringLiteral("SP1"), QStringLiteral("SP1")}));
    EXPECT_EQ(order().clientOrderMainID, stored.first().clientOrderMainID);
    // The index counts from 0, so the last of the two recalled lines is selected.
    EXPECT_EQ(order().orderItemSelectedIndex.value(), 1);
    EXPECT_DOUBLE_EQ(order().totalOfSum.value(), total);
    EXPECT_TRUE(storedOrders().isEmpty());
    EXPECT_EQ(home->state.heldOrderCount.value(), 0);
    EXPECT_EQ(dialogs->loadingDepth(), 0);

    // Closed without a choice: nothing changes.
    awaitTask(home->holdSales(1));
    EXPECT_FALSE(awaitTask(home->onHoldOrders()));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(home->state.heldOrderCount.value(), 1);
}

TEST_F(HomeHoldTest, ALockedOrderComesBackWithTheNextControllerNewestFirst)
{
    scan(QStringLiteral("9300000000011"));
    ASSERT_TRUE(awaitTask(home->holdSales(2)));
    // Moves the time on by a minute so that the two holds have different times and "newest" is
    // well defined.
    clock->advance(60 * 1000);
    scan(QStringLiteral("930000000035"));
    ASSERT_TRUE(awaitTask(home->holdSales(2)));

    remake();
    // Unlocked, the screen offers no opening declaration.
    home->fromLock = true;
    awaitTask(home->init());
    awaitTask(home->ready());
    // Just one order is taken back: SP2, held a minute after SP1.
    EXPECT_EQ(materialCodes(), QStringList{QStringLiteral("SP2")});
    // The older one stays held and is counted.
    EXPECT_EQ(held(2).size(), 1);
    EXPECT_EQ(home->state.heldOrderCount.value(), 1);
    awaitTask(home->close());
}

TEST_F(HomeHoldTest, ARecalledOrderSavedAgainGetsANewNumberUnderItsId)
{
    scan(QStringLiteral("9300000000011"));
    ASSERT_TRUE(awaitTask(home->holdSales(1)));
    const SalesOrderMainDTO first = held(1).first();
    // The recall removes the stored row, so the row read after the next hold is the newly saved
    // one and not a leftover.
    ASSERT_TRUE(awaitTask(recallUnderLock(home, first)));
    ASSERT_TRUE(awaitTask(home->holdSales(1)));
    const SalesOrderMainDTO again = held(1).first();
    EXPECT_EQ(again.clientOrderMainID, first.clientOrderMainID);
    EXPECT_NE(again.orderCode, first.orderCode);
}

TEST_F(HomeHoldTest, ARecallNeedsAnEmptyOrderAndAnUnpaidRow)
{
    scan(QStringLiteral("9300000000011"));
    ASSERT_TRUE(awaitTask(home->holdSales(1)));
    const SalesOrderMainDTO stored = held(1).first();
    const auto recall = [this](SalesOrderMainDTO order) { return awaitTask(recallUnderLock(home, std::move(order))); };

    // Into an order with live lines: refused, both orders as they were.
    scan(QStringLiteral("930000000035"));
    // No dialog is scripted here, as this refusal shows no message, unlike the one for a paid
    // order.
    EXPECT_FALSE(recall(stored));
    EXPECT_EQ(materialCodes(), QStringList{QStringLiteral("SP2")});
    EXPECT_EQ(held(1).size(), 1);

    // Only void lines left: they go with a fresh order.
    order().removeOrderItem(lines().first());
    SalesOrderMainDTO paid = stored;
    // A copy that differs from the stored order only in this count, so the refusal can come from
    // nothing else.
    paid.eAccountedCount = 1;
    dialogs->expect("message", {}, QStringLiteral("order_processed_message"));
    EXPECT_FALSE(recall(paid));
    // The line and its void counterpart are still there: a refused recall must not clear the
    // screen first. The same two lines do not stop the unpaid order below.
    EXPECT_EQ(lines().size(), 2);
    EXPECT_TRUE(recall(stored));
    EXPECT_EQ(materialCodes(), QStringList{QStringLiteral("SP1")});
    EXPECT_TRUE(dialogs->scriptDone());
}

} // namespace home_hold_test
} // namespace
