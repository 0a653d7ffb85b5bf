/*
 * Checks how the loyalty controller builds, filters and opens its lists, reading its state instead
 * of widgets. Customers stored on the terminal are merged with the members the simulator serves,
 * so a test shapes a list by storing local rows or planting a fault before the load.
 * makeController() has to come before any use of the controller, and a list must be loaded before
 * it is searched or picked from. Held answers fix the order in which overlapping requests finish,
 * which the tests on late replies depend on.
 */
#include "loyalty_fixture.h"
#include "support/task_probe.h"

#include "dataservices/customer_data_service.h"

#include <gtest/gtest.h>

namespace {
namespace loyalty_controller_test {

class LoyaltyControllerTest : public LoyaltyFixture {
protected:
    void load(int tab)
    {
        // The tab is set first because the refresh loads the current tab. Awaiting the refresh
        // means the list can be compared as soon as this returns.
        loyalty->tabIndex = tab;
        awaitTask(loyalty->fetchRefresh(true));
    }
    // The names come with their group sign in front, a letter or the walk-in's star, so a
    // comparison covers grouping and order as well.
    QStringList shown() const { return namesOf(loyalty->state.shownItems()); }
};

TEST_F(LoyaltyControllerTest, TheCustomersTabListsTheWalkInFirstAndNoStoppedCustomer)
{
    makeController();
    load(LoyaltyController::customersTab);
    EXPECT_EQ(shown(), (QStringList{"★ Zoe walk-in", "A ann", "O Olivia local"}));
    EXPECT_EQ(loyalty->state.itemCount.value(), 3);
    EXPECT_EQ(loyalty->state.listTitle.value(), QStringLiteral("Customers"));
    // Four customers are held but three are listed: the stopped one stays in the records and is
    // left out of the list alone.
    EXPECT_EQ(loyalty->localCustomerRecords.size(), 4);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LoyaltyControllerTest, TheMembersTabListsALocalMemberOnceWithItsCard)
{
    // Member C2 belongs to a stopped local customer: it is hidden.
    storeRows<CustomerBrief>(Json::array({{{"clientCusID", "c-4"}, {"cusCode", "L4"}, {"cusName", "Noah old"},
                                           {"customerId", "C2"}, {"stopFlag", 1}, {"deptCode", "D1"}}}));
    makeController();
    load(LoyaltyController::membersTab);
    // The test after this one, without the extra row, lists Noah as well. The stopped local row
    // shares the customer id C2, and that is enough to hide the cloud member.
    EXPECT_EQ(shown(), (QStringList{"O Olivia local"}));
    EXPECT_EQ(loyalty->state.listTitle.value(), QStringLiteral("Members"));
    const CustomerItem olivia = loyalty->state.shownItems().constFirst();
    // The merged entry has the local code L1 and the member's card code side by side.
    EXPECT_EQ(olivia.customerCode, QStringLiteral("L1"));
    EXPECT_EQ(olivia.hardwareCode, QStringLiteral("HW-0001"));
    // The local entries share the card code.
    EXPECT_EQ(loyalty->localCustomerItems.at(2).hardwareCode, QStringLiteral("HW-0001"));
}

TEST_F(LoyaltyControllerTest, ACloudOnlyMemberIsListedByItsAliasAndCustomerId)
{
    makeController();
    load(LoyaltyController::membersTab);
    ASSERT_EQ(shown(), (QStringList{"N Noah Brown", "O Olivia local"}));
    const CustomerItem noah = loyalty->state.shownItems().constFirst();
    // With no local customer behind it, the member takes its customer id as customer code, and the
    // flag checked below marks it as existing in the cloud alone.
    EXPECT_EQ(noah.customerCode, QStringLiteral("C2"));
    EXPECT_EQ(noah.memberCode, QStringLiteral("VIP00002"));
    // Region and number are joined by a dash, and the number keeps its leading zero.
    EXPECT_EQ(noah.fullMobile, QStringLiteral("+61-0412000002"));
    EXPECT_TRUE(noah.onlyMember.value_or(false));
}

TEST_F(LoyaltyControllerTest, AnOlderTabLoadAnsweringLastChangesNothing)
{
    makeController();
    CloudSimProcess &sim = CloudSimProcess::instance();
    // The members request is answered when the test releases it, so the older load can be made to
    // finish after the newer one.
    sim.admin("POST", QStringLiteral("faults"),
              Json{{"method", "GET"},
                   {"path", "vs/merchant-member/" + sim.merchant().toStdString() + "/members/list"},
                   {"effect", "hold"}});
    loyalty->tabIndex = LoyaltyController::membersTab;
    // The controller is passed as an argument and not captured: arguments live in the coroutine's
    // frame, while the lambda is a temporary that is gone before the coroutine resumes.
    TaskProbe<bool> members([](std::shared_ptr<LoyaltyController> c) -> QCoro::Task<bool> {
        co_await c->fetchRefresh(true);
        co_return true;
    }(loyalty));
    // One held request proves that the members load is on its way. Changing the tab earlier could
    // turn the old load into a second customers load.
    ASSERT_TRUE(waitUntil([&] { return sim.admin("GET", QStringLiteral("held")).size() == 1; }));
    load(LoyaltyController::customersTab);
    const QStringList customers = shown();
    // Makes sure that a filled list is compared later, not two empty ones.
    ASSERT_EQ(customers.size(), 3);
    sim.admin("POST", QStringLiteral("held/release"), Json::object());
    // The old load must have run to its end, or the checks below would pass before it had a chance
    // to overwrite something.
    ASSERT_TRUE(waitUntil([&] { return members.done(); }));
    EXPECT_EQ(shown(), customers);
    EXPECT_EQ(loyalty->state.listTitle.value(), QStringLiteral("Customers"));
    EXPECT_EQ(loyalty->state.itemCount.value(), 3);
}

TEST_F(LoyaltyControllerTest, TheSearchFiltersInMemoryAndOneHitShowsItsMemberAccount)
{
    makeController();
    load(LoyaltyController::membersTab);
    // The cases show that letter case is ignored, that a part of a code is enough, that card codes
    // are searched too, and that an empty text brings back the full list.
    const struct {
        const char *text;
        QStringList names;
    } cases[] = {
        {"vip0000", {"N Noah Brown", "O Olivia local"}},
        {"000", {"N Noah Brown", "O Olivia local"}},
        {"hw-0001", {"O Olivia local"}},
        {"nobody", {}},
        {"", {"N Noah Brown", "O Olivia local"}},
    };
    for (const auto &c : cases) {
        // The call is not awaited and the list is compared at once, so filtering has to work on
        // the rows already loaded.
        loyalty->onSearchChanged(QString::fromLatin1(c.text));
        EXPECT_EQ(shown(), c.names) << c.text;
        EXPECT_EQ(loyalty->state.itemCount.value(), c.names.size()) << c.text;
    }
    loyalty->onSearchChanged(QStringLiteral("noah"));
    // A single hit loads the member's account by itself. That answer comes later, so it is waited
    // for.
    ASSERT_TRUE(waitUntil([&] { return loyalty->state.memberInfo.value().has_value(); }));
    const CustomerItem current = *loyalty->state.currentItem.value();
    // Built from the account, the cloud member keeps its code.
    EXPECT_EQ(current.customerName, QStringLiteral("Noah Brown"));
    EXPECT_EQ(current.customerCode, QStringLiteral("C2"));
    EXPECT_EQ(current.memberCode, QStringLiteral("VIP00002"));
    EXPECT_EQ(loyalty->state.memberInfo.value()->balance, 1550);
    // On the desktop setup, a single hit fills in the account without opening the detail panel.
    EXPECT_FALSE(loyalty->state.showDetail.value());
    // Several hits clear the choice.
    loyalty->onSearchChanged(QStringLiteral("vip"));
    // The text matches both members again, so the choice made for the single hit must not linger.
    EXPECT_FALSE(loyalty->state.currentItem.value().has_value());
}

TEST_F(LoyaltyControllerTest, TheSearchFindsAMobileAsPeopleWriteIt)
{
    // Noah is the simulator's member "+61" "0412000002"; a member registered
    // here keeps "412555777" apart from its "+61".
    storeRows<CustomerBrief>(Json::array({{{"clientCusID", "c-5"}, {"cusCode", "L5"}, {"cusName", "Newcomer"},
                                           {"region", "+61"}, {"cellTel", "412555777"}, {"deptCode", "D1"}}}));
    makeController();
    load(LoyaltyController::membersTab);
    // Blanks and dashes do not matter, and a leading zero and the region code can stand for each
    // other: 0412000002 under +61 is found by +61412000002, and 412555777 by 0412555777. A region
    // that is typed still has to match, so +64 before the same digits finds nobody.
    const struct {
        int tab;
        const char *text;
        QStringList names;
    } cases[] = {
        {LoyaltyController::membersTab, "0412000002", {"N Noah Brown"}},
        {LoyaltyController::membersTab, "412000002", {"N Noah Brown"}},
        {LoyaltyController::membersTab, "+61412000002", {"N Noah Brown"}},
        {LoyaltyController::membersTab, "0412 000-002", {"N Noah Brown"}},
        {LoyaltyController::customersTab, "0412555777", {"N Newcomer"}},
        {LoyaltyController::customersTab, "412555777", {"N Newcomer"}},
        {LoyaltyController::customersTab, "+61412555777", {"N Newcomer"}},
        {LoyaltyController::customersTab, "+61 412-555-777", {"N Newcomer"}},
        {LoyaltyController::customersTab, "+64412555777", {}},
    };
    for (const auto &c : cases) {
        // The search is emptied before the other tab loads, so the last case's text cannot narrow
        // the new list. Cases are grouped by tab to reload once.
        if (loyalty->tabIndex.value() != c.tab) {
            loyalty->onSearchChanged(QString());
            load(c.tab);
        }
        loyalty->onSearchChanged(QString::fromLatin1(c.text));
        EXPECT_EQ(shown(), c.names) << c.text;
    }
}

TEST_F(LoyaltyControllerTest, ALocalMemberShownStandsAsItsLocalCustomerAndOpensOnThePhone)
{
    // Set before the controller is made, as the phone layout is what opens the detail panel below.
    mobile = true;
    makeController();
    load(LoyaltyController::membersTab);
    // Noah sorts first, so index 1 is Olivia, the member who is also a local customer.
    const CustomerItem olivia = loyalty->state.shownItems().at(1);
    awaitTask(loyalty->onItemDetail(olivia));
    ASSERT_TRUE(loyalty->state.memberInfo.value().has_value());
    // After the account has loaded, the current item still has the local code L1 and not the
    // member's customer id.
    EXPECT_EQ(loyalty->state.currentItem.value()->customerCode, QStringLiteral("L1"));
    EXPECT_EQ(loyalty->state.memberInfo.value()->couponList.value_or(QList<CouponInfoDTO>()).size(), 2);
    EXPECT_TRUE(loyalty->state.showCustomerContent.value());
    EXPECT_TRUE(loyalty->state.showDetail.value());
    // Called with the panel open, this closes it.
    loyalty->onShowDetail();
    EXPECT_FALSE(loyalty->state.showDetail.value());
}

// The member's account answers after the screen has closed: the closed
// screen's panel stays shut, and nothing asks the page that made it.
TEST_F(LoyaltyControllerTest, AMemberAnsweringAfterTheScreenClosedOpensNoPanel)
{
    mobile = true;
    makeController();
    load(LoyaltyController::membersTab);
    const CustomerItem noah = loyalty->state.shownItems().constFirst();
    CloudSimProcess &sim = CloudSimProcess::instance();
    // Holds the account request, so the screen can be closed between the question and its answer.
    sim.admin("POST", QStringLiteral("faults"),
              Json{{"method", "GET"},
                   {"path", "vs/merchant-member/" + sim.merchant().toStdString() + "/members/from-pad"},
                   {"effect", "hold"}});
    TaskProbe<bool> opening([](std::shared_ptr<LoyaltyController> c, CustomerItem item) -> QCoro::Task<bool> {
        co_await c->onItemDetail(std::move(item));
        co_return true;
    }(loyalty, noah));
    ASSERT_TRUE(waitUntil([&] { return sim.admin("GET", QStringLiteral("held")).size() == 1; }));
    loyalty->onClose();
    int asked = 0;
    // Swapped in after closing, so it counts just the questions put by the late answer. The count
    // must stay 0, as the page behind this hook may no longer exist.
    loyalty->isMobile = [&asked] {
        ++asked;
        return true;
    };
    sim.admin("POST", QStringLiteral("held/release"), Json::object());
    // Without waiting for the coroutine to end, the count of 0 would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return opening.done(); }));
    EXPECT_FALSE(loyalty->state.showDetail.value());
    EXPECT_EQ(asked, 0);
}

TEST_F(LoyaltyControllerTest, APickedCloudOnlyMemberIsSavedOnceAndHandedBack)
{
    makeController();
    loyalty->forSelect = true;
    QList<CustomerItem> picked;
    // In selection mode this hook receives the chosen customer, so the length of the list tells
    // how many picks went through.
    loyalty->leave = [&picked](CustomerItem item) { picked.append(item); };
    load(LoyaltyController::membersTab);
    const CustomerItem noah = loyalty->state.shownItems().constFirst();
    // A second tap while the first one saves does nothing.
    TaskProbe<bool> first([](std::shared_ptr<LoyaltyController> c, CustomerItem item) -> QCoro::Task<bool> {
        co_await c->onItemSelected(std::move(item));
        co_return true;
    }(loyalty, noah));
    // Started while the first pick is still saving. It has to return without saving or handing
    // back a second time.
    awaitTask(loyalty->onItemSelected(noah));
    ASSERT_TRUE(waitUntil([&] { return first.done(); }));
    ASSERT_EQ(picked.size(), 1);
    // The item handed back needs the id it got from being saved, so that the caller can refer to
    // the stored customer.
    EXPECT_FALSE(picked.constFirst().clientCusId.value_or(QString()).isEmpty());
    CustomerDataService customers;
    CustomerQuery query;
    query.searchText = QStringLiteral("VIP00002");
    const QList<CustomerBrief> stored = awaitTask(customers.queryCustomers(query)).data.value_or(QList<CustomerBrief>());
    // Read back from storage through a separate service: one row means that the second tap did not
    // store Noah twice.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.constFirst().customerType, QStringLiteral("03"));
    EXPECT_EQ(stored.constFirst().customerId, QStringLiteral("C2"));

    // A member already stored locally goes back at once, without a save.
    awaitTask(loyalty->fetchRefresh(true));
    // Noah is still first after the refresh, so index 1 is Olivia again. Her existing id c-1 comes
    // back unchanged.
    const CustomerItem olivia = loyalty->state.shownItems().at(1);
    awaitTask(loyalty->onItemSelected(olivia));
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked.at(1).clientCusId, QStringLiteral("c-1"));
}

TEST_F(LoyaltyControllerTest, AFailedListLoadShowsItsMessageAndListsNothing)
{
    CloudSimProcess &sim = CloudSimProcess::instance();
    sim.admin("POST", QStringLiteral("faults"),
              Json{{"method", "GET"},
                   {"path", "vs/merchant-member/" + sim.merchant().toStdString() + "/members/list"},
                   {"effect", "refusal"},
                   {"message", "Members are resting."}});
    makeController();
    load(LoyaltyController::membersTab);
    // Olivia is a stored customer too, yet the list stays empty: a failed members load does not
    // fall back on local rows. The message is the backend's own and appears once.
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(loyalty->state.itemCount.value(), 0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Members are resting.")});
}

} // namespace loyalty_controller_test
} // namespace
