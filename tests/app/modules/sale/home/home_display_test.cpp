/*
 * Checks what the sales screen sends to a second display while an order changes. Each test edits
 * the order, calls sendOrderToSecond, waits until the TestDisplay has received the expected number
 * of envelopes and then reads the last one. The wait has to come before the read, because an
 * envelope read too early could belong to the previous send. Code 20003 carries the order, and
 * 20001 with the data "back" returns the display to idle.
 */
#include "support/sales/sales_home_fixture.h"
#include "support/sales/test_display.h"

#include "modules/sale/secondscreen/second_send_service.h"

#include <gtest/gtest.h>

namespace {
namespace home_display_test {

// The extra keys are merged last, so they add to the four base fields or override them. Building
// the line through fromJson means a case can set a field such as normalPrice by its JSON key and
// leave the others absent.
OrderLine displayLine(const char *name, double price, double quantity, Json extra = Json::object())
{
    Json row = {{"materialName", name}, {"price", price}, {"quantity", quantity}, {"voidFlag", false}};
    row.update(extra);
    return std::make_shared<SalesOrderItemDTO>(SalesOrderItemDTO::fromJson(row));
}

class HomeDisplayTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        // Registered anew for every test, so the check on sent() does not meet an instance that an
        // earlier test used.
        ServiceLocator::put<SecondSendService>(std::make_shared<SecondSendService>());
    }
};

TEST_F(HomeDisplayTest, WithoutADisplayNothingIsSent)
{
    ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
    home->sendOrderToSecond();
    EXPECT_TRUE(SecondSendService::instance().sent().isEmpty());
}

TEST_F(HomeDisplayTest, TheDisplayFollowsTheOrderAsItIsRungUp)
{
    TestDisplay display;
    ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
    ASSERT_TRUE(display.waitForEnvelopes(1));
    EXPECT_EQ(display.envelopes().last().code, QStringLiteral("20003"));
    Json payload = display.lastPayload();
    ASSERT_EQ(payload.at("items").size(), 1u);
    EXPECT_EQ(payload.at("items")[0].at("materialName"), "Milk");
    EXPECT_EQ(payload.at("saleOrder").at("totalOfSum").get<double>(), order().totalOfSum.value());

    // Every line voided: still the ordering message, with no items.
    for (OrderLine &line : order().orderItemList)
        line->voidFlag = true;
    // Later waits are relative to this count, so the test does not depend on how many envelopes
    // the scan produced. With 1 received so far, the voided order is awaited as number 2 and the
    // cleared one as number 3.
    const qsizetype before = display.envelopes().size();
    home->sendOrderToSecond();
    ASSERT_TRUE(display.waitForEnvelopes(int(before) + 1));
    EXPECT_EQ(display.envelopes().last().code, QStringLiteral("20003"));
    EXPECT_TRUE(display.lastPayload().at("items").empty());

    // No line at all: back to the idle screen.
    order().orderItemList.clear();
    home->sendOrderToSecond();
    ASSERT_TRUE(display.waitForEnvelopes(int(before) + 2));
    EXPECT_EQ(display.envelopes().last().code, QStringLiteral("20001"));
    EXPECT_EQ(display.envelopes().last().data, QStringLiteral("back"));
}

TEST_F(HomeDisplayTest, ThePayloadMarksPromotionPricesAndTheSaving)
{
    struct Case {
        const char *name;
        OrderLine line;
        double total;
        bool promotion;
        double saving;
    };
    // The saving is the gap between list and sold price times the quantity: (12 - 10) * 2 = 4.
    // Lines without a normalPrice save 0, even at a promotion price.
    const QList<Case> cases = {
        {"a list price above the sold price", displayLine("Tea", 10.0, 2, {{"normalPrice", 12.0}}), 20.0,
         false, 4.0},
        {"a promotion price", displayLine("Tea", 2.0, 1, {{"promotionPriceID", 7}}), 2.0, true, 0.0},
        {"a sell promotion", displayLine("Tea", 2.0, 1, {{"sellPromotionID", 9}}), 2.0, true, 0.0},
        {"zero ids are no promotion", displayLine("Tea", 2.0, 1, {{"promotionPriceID", 0}, {"sellPromotionID", 0}}),
         2.0, false, 0.0},
    };
    TestDisplay display;
    int expected = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Line and total are set directly instead of by a scan, so the single call below accounts
        // for the one envelope awaited per case.
        order().orderItemList = {c.line};
        order().totalOfSum = c.total;
        home->sendOrderToSecond();
        ASSERT_TRUE(display.waitForEnvelopes(++expected));
        const Json payload = display.lastPayload();
        const Json &flag = payload.at("items")[0].at("isPromotionPrice");
        // The flag may arrive as a boolean or as a number, where anything but 0 counts as true.
        EXPECT_EQ(flag.is_boolean() ? flag.get<bool>() : flag.get<int>() != 0, c.promotion) << flag.dump();
        EXPECT_NEAR(payload.at("saleOrder").at("savePrice").get<double>(), c.saving, 1e-9);
    }
}

} // namespace home_display_test
} // namespace
