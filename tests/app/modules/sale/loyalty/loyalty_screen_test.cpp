/*
 * Drives the loyalty screen in a real window as the cashier does, with the cloud simulator behind
 * it. Each screen test pushes "/loyalty" through the navigator, waits for its first rows, then
 * taps and types and reads the result from the widgets and the controller's state. The pushed
 * route's task is kept in a probe, which tells whether the screen has closed and with which
 * customer. Account data arrives later than the tap that asks for it, so the tests wait on state
 * before they read labels. The last test needs no window and checks how coupons, discounts and
 * balances are worded.
 */
#include "loyalty_fixture.h"
#include "support/task_probe.h"

#include "global_widgets/buttons/app_button.h"
#include "global_widgets/index_list/index_list_view.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/sale/loyalty/customer/customer_content_widget.h"
#include "modules/sale/loyalty/customer/loyalty_page.h"
#include "modules/sale/loyalty/customer/loyalty_screen_widget.h"
#include "modules/sale/loyalty/customer/member_display.h"
#include "modules/sale/loyalty/customer/panel_customer_widget.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"

#include <QLabel>
#include <QListView>

#include <gtest/gtest.h>

namespace {
namespace loyalty_screen_test {

// "/loyalty" as the app's table has it, over a stand-in sales page; the
// log-in guard is left out.
class LoyaltyScreenTest : public LoyaltyFixture {
protected:
    // The route table is replaced before the first page is opened, and the events are drained so
    // that the sales page is in place when a test pushes the screen on top of it.
    void SetUp() override
    {
        LoyaltyFixture::SetUp();
        std::vector<RouteEntry> routes;
        RouteEntry tabs;
        tabs.name = QStringLiteral("/tabs");
        tabs.page = [](const std::any &) { return new QLabel(QStringLiteral("/tabs")); };
        routes.push_back(tabs);
        for (const RouteEntry &entry : AppPages::routes())
            if (entry.name == QLatin1String(AppRoutes::loyalty.name)) {
                routes.push_back(entry);
                routes.back().middlewares.clear();
            }
        nav()->setRoutes(std::move(routes));
        nav()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        FakeClock::drainEvents();
    }

    void TearDown() override
    {
        // The probe watches the task of the pushed route, so it goes before the base fixture is
        // taken down.
        opened.reset();
        LoyaltyFixture::TearDown();
    }

    Navigator *nav() const { return window->navigator(); }
    // The controller the route registered. The fixture's own pointer stays null here, since these
    // tests do not call makeController.
    static std::shared_ptr<LoyaltyController> controllerOf() { return ServiceLocator::find<LoyaltyController>(); }

    // Opens the screen and waits for its first list.
    LoyaltyPage *open(LoyaltyArgs args = {})
    {
        // The wait asks for the page and the list before the row count, because rowCount
        // dereferences the list view.
        opened = std::make_unique<TaskProbe<std::optional<CustomerItem>>>(nav()->push(AppRoutes::loyalty, args));
        EXPECT_TRUE(waitUntil([this] { return page() && listView() && rowCount() > 0; }));
        return page();
    }
    // Null once the screen has closed, which the tests use as their sign of it.
    LoyaltyPage *page() const { return find<LoyaltyPage>(QStringLiteral("loyaltyPage")); }
    PanelCustomerWidget *panel() const { return page()->screen()->panel(); }
    QListView *listView() const { return page() ? find<QListView>(QStringLiteral("indexRows")) : nullptr; }
    int rowCount() const { return listView()->model()->rowCount(); }
    QStringList rowNames() const
    {
        QStringList names;
        for (int row = 0; row < rowCount(); ++row)
            names.append(listView()->model()->index(row, 0).data().toString());
        return names;
    }
    CustomerContentWidget *content() const { return find<CustomerContentWidget>(QStringLiteral("CustomerContentWidget")); }
    QString label(const char *name) const
    {
        const QLabel *found = find<QLabel>(QString::fromLatin1(name), content());
        return found ? found->text() : QStringLiteral("<none>");
    }

    // Done only when the screen closes; its value is then the customer picked, if there was one.
    std::unique_ptr<TaskProbe<std::optional<CustomerItem>>> opened;
};

TEST_F(LoyaltyScreenTest, TheCustomersTabListsTheShopAndTheEmptyPanelCountsIt)
{
    // Stopped Sam is left out, which makes three. This order also fixes the rows the other tests
    // tap: 1 is ann, 2 is Olivia.
    open();
    EXPECT_EQ(rowNames(), (QStringList{"Zoe walk-in", "ann", "Olivia local"}));
    EXPECT_EQ(label("itemCount"), QStringLiteral("3"));
    EXPECT_EQ(label("listTitle"), QStringLiteral("Customers"));
    // Without forSelect the rows offer no select button: a tap on the row's
    // end shows the details.
    panel()->tapRow(1, true);
    ASSERT_TRUE(waitUntil([this] { return label("customerName") == QStringLiteral("ann"); }));
    EXPECT_FALSE(opened->done());
    EXPECT_EQ(label("email"), QStringLiteral("ann@example.com"));
    // No member code: the register button, no "more_detail" row.
    EXPECT_TRUE(find<AppButton>(QStringLiteral("register_member"), content()));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("more_detail"), content()));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("receivables"))->isVisible());
}

TEST_F(LoyaltyScreenTest, AMemberOpensWithItsSectionBehindMoreDetail)
{
    open();
    panel()->tapRow(2, false);
    // The account comes from the simulator after the tap; the events are drained afterwards so
    // that the panel is redrawn with it.
    ASSERT_TRUE(waitUntil([this] { return controllerOf()->state.memberInfo.value().has_value(); }));
    FakeClock::drainEvents();
    EXPECT_FALSE(find<AppButton>(QStringLiteral("register_member"), content()));
    QWidget *more = find<QWidget>(QStringLiteral("more_detail"), content());
    ASSERT_TRUE(more);
    // The member section is not built until "more_detail" is tapped. It then shows the simulator's
    // discount of 0.1 as 10% and its 5000 cents as $50.00.
    EXPECT_EQ(label("memberCode"), QStringLiteral("<none>"));
    tap(more);
    FakeClock::drainEvents();
    EXPECT_EQ(label("memberCode"), QStringLiteral("VIP00001"));
    EXPECT_EQ(label("cardCode"), QStringLiteral("HW-0001"));
    EXPECT_EQ(label("memberDiscount"), QStringLiteral("10%"));
    EXPECT_EQ(label("depositBalance"), QStringLiteral("$50.00"));
    EXPECT_EQ(content()->findChildren<QWidget *>(QStringLiteral("coupon")).size(), 2);
}

// Both searches leave exactly one row, so a view that redraws only when the count changes would
// still show Zoe.
TEST_F(LoyaltyScreenTest, ASearchWithAsManyHitsAsBeforeRedrawsTheRows)
{
    open();
    AppInputField *search = page()->screen()->searchField();
    QTest::keyClicks(search->edit(), QStringLiteral("zoe"));
    FakeClock::drainEvents();
    ASSERT_EQ(rowNames(), QStringList{QStringLiteral("Zoe walk-in")});
    // Typed keys add to the text in the field, so the first search is cleared before the second.
    search->edit()->clear();
    QTest::keyClicks(search->edit(), QStringLiteral("ann"));
    FakeClock::drainEvents();
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("ann")});
    // The one hit shows its details.
    EXPECT_TRUE(waitUntil([this] { return label("customerName") == QStringLiteral("ann"); }));
}

TEST_F(LoyaltyScreenTest, TypingGoesOnIntoTheSearchWhileItsOneHitOpensAndTheTabsKeepIt)
{
    open();
    AppInputField *search = page()->screen()->searchField();
    // "ol" already leaves one member, whose account is fetched meanwhile.
    QTest::keyClicks(search->edit(), QStringLiteral("olivia"));
    // The text is whole only if the detail that opened after "ol" did not take the keyboard focus
    // from the field.
    EXPECT_EQ(search->edit()->text(), QStringLiteral("olivia"));
    ASSERT_TRUE(waitUntil([] { return controllerOf()->state.memberInfo.value().has_value(); }));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Olivia local")});
    EXPECT_EQ(label("customerName"), QStringLiteral("Olivia local"));

    // The members' list loads under the same text, and shows what it finds.
    tap(find<QWidget>(QStringLiteral("membersTab")));
    // The tab index alone is not enough: the title must have changed and the loading overlay gone
    // before the rows belong to the members' list.
    ASSERT_TRUE(waitUntil([this] {
        return controllerOf()->tabIndex.value() == LoyaltyController::membersTab &&
               controllerOf()->state.listTitle.value() == QStringLiteral("Members") && !AppLoading::isShowing();
    }));
    EXPECT_EQ(search->edit()->text(), QStringLiteral("olivia"));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Olivia local")});
    EXPECT_EQ(label("itemCount"), QStringLiteral("1"));
    search->edit()->clear();
    // Noah has no local customer record, so he is found only in the members' list, here by a
    // number typed with country code and spaces.
    QTest::keyClicks(search->edit(), QStringLiteral("+61 412 000 002"));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Noah Brown")});
}

TEST_F(LoyaltyScreenTest, PickingForTheSaleClosesTheScreenWithTheEntry)
{
    open(LoyaltyArgs{true});
    // The same tap that showed ann's details in the first test picks her here, because the screen
    // was opened for selection.
    panel()->tapRow(1, true);
    ASSERT_TRUE(waitUntil([this] { return opened->done(); }));
    ASSERT_TRUE(opened->value().has_value());
    EXPECT_EQ(opened->value()->customerCode, QStringLiteral("L2"));
    EXPECT_FALSE(page());
}

TEST_F(LoyaltyScreenTest, OnAPhoneTheDetailReplacesTheListAndBackBringsItBack)
{
    // The window gets its phone size before the screen opens. The member code is then readable
    // without a tap on "more_detail".
    resize(QSize(390, 844));
    open();
    const auto controller = controllerOf();
    panel()->tapRow(2, false);
    ASSERT_TRUE(waitUntil([&] { return controller->state.showCustomerContent.value(); }));
    FakeClock::drainEvents();
    ASSERT_TRUE(content());
    EXPECT_EQ(label("memberCode"), QStringLiteral("VIP00001"));
    // The first step back only drops the chosen entry and keeps the page; the second one leaves
    // the screen.
    page()->goBack();
    FakeClock::drainEvents();
    EXPECT_TRUE(page());
    EXPECT_FALSE(controller->state.currentItem.value().has_value());
    EXPECT_FALSE(content());
    page()->goBack();
    FakeClock::drainEvents();
    EXPECT_FALSE(page());
}

// Type 1 holds cents, so 550 reads 5.50, and type 2 holds a percentage, so 15 reads 15%. A
// discount is a fraction rounded to whole percent: 0.125 is 12.5 and reads 13%. An unset coupon
// volume or discount reads as zero, but an unset balance gives an empty text rather than $0.00.
TEST(MemberDisplayTest, CouponsDiscountsAndBalancesReadAsTheCashierExpects)
{
    CouponInfoDTO amount;
    amount.couponType = 1;
    amount.discountVolume = 550;
    CouponInfoDTO percent;
    percent.couponType = 2;
    percent.discountVolume = 15;
    CouponInfoDTO blank;
    blank.couponType = 1;
    EXPECT_EQ(MemberDisplay::couponValue(amount), QStringLiteral("5.50"));
    EXPECT_EQ(MemberDisplay::couponValue(percent), QStringLiteral("15%"));
    EXPECT_EQ(MemberDisplay::couponValue(blank), QStringLiteral("0.00"));
    EXPECT_EQ(MemberDisplay::discount(0.1), QStringLiteral("10%"));
    EXPECT_EQ(MemberDisplay::discount(0.125), QStringLiteral("13%"));
    EXPECT_EQ(MemberDisplay::discount(std::nullopt), QStringLiteral("0%"));
    EXPECT_EQ(MemberDisplay::depositBalance(1999), QStringLiteral("$19.99"));
    EXPECT_EQ(MemberDisplay::depositBalance(std::nullopt), QString());
}

} // namespace loyalty_screen_test
} // namespace
