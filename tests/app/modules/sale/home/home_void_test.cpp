/*
 * Voiding and cancelling are run here through the home controller, then checked both on the order
 * in memory and on the rows read back from the local order table. Goods are scanned into a real
 * order, while the dialogs answer from a script. That script has to be filled before the task that
 * asks is started, since the task is awaited to its end in one go. The cases about saving call
 * saveOrder() directly to set up or test a stored row.
 */
#include "support/sales/sales_home_fixture.h"

#include "dataservices/sales_order_data_service.h"
#include "services/sequence/service/sequence_service.h"

#include <gtest/gtest.h>

namespace {
namespace home_void_test {

// Replaces the whole list of rights instead of adding to it, so grant({}) leaves the user with
// none.
void grant(QStringList functions)
{
    infraOptions().authSettings.userFunctions = functions;
}

// Orders stored as the terminal numbers them.
class HomeVoidTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        numberOrders();
        // Both rights are there from the start; a test about a refusal has to take them away
        // itself.
        grant({QStringLiteral("Pos_VoidItem"), QStringLiteral("Pos_CancelOrder")});
    }

    QList<SalesOrderLocal> storedOrders()
    {
        SalesOrderDataService orders;
        // A query that brings no data reads as an empty list, so the callers can test the size
        // without looking at the result first.
        return awaitTask(orders.queryListAsync()).data.value_or(QList<SalesOrderLocal>());
    }
};

TEST_F(HomeVoidTest, VoidingTheOnlyLineStoresACancelledOrder)
{
    scan(QStringLiteral("9300000000011"));
    order().orderItemSelectedIndex = 0;
    dialogs->expect("confirm", true, QStringLiteral("void_item_message"));
    awaitTask(home->voidItem());
    EXPECT_TRUE(dialogs->scriptDone());
    const QList<SalesOrderLocal> stored = storedOrders();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].cancelFlag);
    EXPECT_EQ(stored[0].billCode, QStringLiteral("1220"));
    EXPECT_EQ(stored[0].syncStatus, 1);
    EXPECT_FALSE(stored[0].orderCode.value_or(QString()).isEmpty());
    const SalesOrderMainDTO saved = SalesOrderMainDTO::fromJson(Json::parse(stored[0].jsonContent->toStdString()));
    EXPECT_EQ(saved.cancelBillCode, QStringLiteral("1035"));
    // One line was scanned and two items are stored: the void adds an entry to the item list
    // instead of emptying it.
    EXPECT_EQ(saved.items.value_or(QList<SalesOrderItemDTO>()).size(), 2);
    // A new, empty order.
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_FALSE(order().clientOrderMainID);
}

TEST_F(HomeVoidTest, VoidAndCancelAskOnlyWhenTheyMay)
{
    struct Case {
        const char *name;
        int selected;
        QStringList functions;
        // Each entry is the kind of dialog, a blank and the text key, the form in which the asked
        // dialogs are compared below.
        QStringList asks;
        // Stays empty for a message, which has nothing to answer; a confirm takes a bool.
        std::any answer;
    };
    const std::vector<Case> cases{
        {"no selection does nothing", OrderViewModel::kNoSelection, {QStringLiteral("Pos_VoidItem")}, {}, {}},
        {"no void right", 0, {}, {QStringLiteral("message no_permission")}, {}},
        {"a declined void", 0, {QStringLiteral("Pos_VoidItem")},
         {QStringLiteral("confirm void_item_message")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new home starts with an empty order. Without it the two lines of the case before would
        // still be there and the counts of 2 would fail.
        makeHome();
        scan(QStringLiteral("9300000000011"));
        scan(QStringLiteral("930000000035"));
        grant(c.functions);
        order().orderItemSelectedIndex = c.selected;
        dialogs->clearAsks();
        // Splits at the first blank: "confirm void_item_message" gives the kind "confirm" and the
        // text "void_item_message".
        for (const QString &ask : c.asks)
            dialogs->expect(ask.section(QLatin1Char(' '), 0, 0), c.answer, ask.section(QLatin1Char(' '), 1));
        awaitTask(home->voidItem());
        EXPECT_EQ(dialogs->asks(), c.asks);
        EXPECT_EQ(order().countVisibleLines(), 2);
        EXPECT_EQ(lines().size(), 2);
    }
    EXPECT_TRUE(storedOrders().isEmpty());
}

TEST_F(HomeVoidTest, CancellingTestsItsRightAndTheAnswer)
{
    scan(QStringLiteral("9300000000011"));
    grant({});
    dialogs->expect("message", {}, QStringLiteral("no_permission"));
    awaitTask(home->onActionButtonPress(HomeController::OrderButtonActions::cancelSales));
    // This call does not go through the action button. With no right granted it still gets as far
    // as the question, so the right is tested on the button's path and not in cancelSales().
    dialogs->expect("confirm", false, QStringLiteral("cancel_sales_message"));
    EXPECT_FALSE(awaitTask(home->cancelSales()));
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(lines().size(), 1);
    EXPECT_TRUE(storedOrders().isEmpty());
}

TEST_F(HomeVoidTest, CancellingAfterAnAbandonedPaymentReplacesTheUnpaidRow)
{
    scan(QStringLiteral("9300000000011"));
    const ApiResponse<SaveBillOperationResult> saved = awaitTask(saveOrder(order(), 0));
    ASSERT_TRUE(saved.isSuccess()) << saved.message.toStdString();
    // The number comes back in the result of the save and is put on the order by hand, so that the
    // cancelled row can be compared with it.
    order().orderCode = saved.data->billNumberCode;
    // Id and number are copied before the cancel, because the order they belong to is given up by
    // it.
    const QString id = order().clientOrderMainID.value();
    const QString number = saved.data->billNumberCode.value();
    dialogs->expect("confirm", true, QStringLiteral("cancel_sales_message"));
    EXPECT_TRUE(awaitTask(home->cancelSales()));
    const QList<SalesOrderLocal> stored = storedOrders();
    // Still one row, with the same id and number: the cancelled order has overwritten the unpaid
    // one.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].cancelFlag);
    EXPECT_EQ(stored[0].clientOrderMainID, id);
    EXPECT_EQ(stored[0].orderCode, number);
}

TEST_F(HomeVoidTest, AProcessedRowKeepsTheOrder)
{
    scan(QStringLiteral("9300000000011"));
    ASSERT_TRUE(awaitTask(saveOrder(order(), 0)).isSuccess());
    const QString id = order().clientOrderMainID.value();
    // The row is changed by SQL behind the controller's back. The order in memory knows nothing of
    // it, so the refusal has to come from the stored row.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("UPDATE %1 SET eAccountedCount = 1, syncStatus = 1")
            .arg(SalesOrderLocal::tableDefine().tableName)));
    dialogs->expect("confirm", true, QStringLiteral("cancel_sales_message"));
    // The message follows the confirm: the refusal comes after the cashier has said yes.
    dialogs->expect("message");
    EXPECT_FALSE(awaitTask(home->cancelSales()));
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(order().clientOrderMainID, id);
    const QList<SalesOrderLocal> stored = storedOrders();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored[0].cancelFlag);
}

TEST_F(HomeVoidTest, SerialLinesMustCarryTheirWholeQuantity)
{
    scan(QStringLiteral("9300000000011"));
    // A handle to the order's own line. What the loop sets through it is what saveOrder() then
    // finds in the order.
    const OrderLine line = lines()[0];
    line->exTrackingType = 1;
    SalesSerialSubDTO serial;
    serial.serialNumberQuantity = JsonNumber(1.0);
    struct Case {
        const char *name;
        double quantity;
        std::optional<QList<SalesSerialSubDTO>> serials;
        bool stored;
    };
    // The entries must add up to the size of the line's quantity. One entry of 1 is too little for
    // 2, but fits both 1 and -1, as the sign is left out.
    const std::vector<Case> cases{
        {"no entries", 1, std::nullopt, false},
        {"too few", 2, QList<SalesSerialSubDTO>{serial}, false},
        {"a refund line against its magnitude", -1, QList<SalesSerialSubDTO>{serial}, true},
        {"exact", 1, QList<SalesSerialSubDTO>{serial}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        line->quantity = JsonNumber(c.quantity);
        line->serialItems = c.serials;
        const ApiResponse<SaveBillOperationResult> saved = awaitTask(saveOrder(order(), 0));
        EXPECT_EQ(saved.isSuccess(), c.stored) << saved.message.toStdString();
        if (!c.stored) {
            EXPECT_EQ(saved.code, QStringLiteral("1001"));
        }
    }
}

} // namespace home_void_test
} // namespace
