/*
 * Runs the customer search controller over the shop's local customers and the simulator's members.
 * makeSearch() hooks its callbacks to the fixture and restores the stored filters; a test then
 * searches, scans or taps a row and reads the list in the controller's state. A search with a
 * single hit goes straight on to the detail panel, whose answer the test has chosen in advance,
 * and what follows is seen in shownRows, shownDetails and closedWith. Those lists and the
 * simulator's request log grow through a test, so checks count on from earlier steps.
 */
#include "loyalty_fixture.h"
#include "support/task_probe.h"

#include "config/storage.h"
#include "modules/sale/loyalty/customersearch/customer_search_controller.h"
#include "provider/db_data_provider.h"

#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace {
namespace customer_search_test {

// The search's controller against the shop and the simulator's members;
// the detail panel answers as the test says.
class CustomerSearchTest : public LoyaltyFixture {
protected:
    // panelAnswer is what the detail panel returns each time: true selects the customer, false
    // removes the current one and leaves the walk-in, and no value means the panel was cancelled.
    std::shared_ptr<CustomerSearchController> makeSearch(std::optional<bool> panelAnswer = std::nullopt)
    {
        auto search = std::make_shared<CustomerSearchController>();
        search->showMessage = [this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        };
        search->showDetail = [this, panelAnswer](CustomerItem row,
                                                 std::optional<MemberDetailDTO> detail) -> QCoro::Task<std::optional<bool>> {
            shownRows.append(row.customerName.value_or(QString()));
            shownDetails.append(detail);
            co_return panelAnswer;
        };
        search->closeWith = [this](CustomerItem item) { closedWith.append(item); };
        // Reads the field at each call, so a test can go online or offline with a search it has
        // already made.
        search->isOnline = [this] { return online; };
        // Waited for here, so that the filters are in place before the first search or hint.
        awaitTask(search->restoreFilterFromStorage());
        return search;
    }
    // A row without a name becomes an empty string and is not skipped, so a comparison also checks
    // the number of rows.
    static QStringList names(const QList<CustomerItem> &rows)
    {
        QStringList shown;
        for (const CustomerItem &row : rows)
            shown.append(row.customerName.value_or(QString()));
        return shown;
    }
    // The member list queries the simulator served.
    static QStringList memberQueries()
    {
        // The log holds all requests since it was started, so callers take the size before and
        // after and compare.
        QStringList asked;
        for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("requests"))) {
            const QString path = PosJson::toQString(entry.at("path"));
            if (path.endsWith(QStringLiteral("/members/list")))
                asked.append(path);
        }
        return asked;
    }
    // The numbers are padded to a fixed width: 1 gives "TM001" and "0413000001". From 100 on the
    // mobile would grow past ten digits.
    static void addMember(int i, const QString &alias)
    {
        CloudSimProcess &sim = CloudSimProcess::instance();
        sim.admin("POST", QStringLiteral("rows/loyalty-members"),
                  Json{{"merchantId", sim.merchant()},
                       {"customerId", QStringLiteral("T%1").arg(i)},
                       {"memberCode", QStringLiteral("TM%1").arg(i, 3, 10, QLatin1Char('0'))},
                       {"customerName", alias},
                       {"alias", alias},
                       {"region", "+61"},
                       {"mobile", QStringLiteral("04130000%1").arg(i, 2, 10, QLatin1Char('0'))},
                       {"email", ""},
                       {"hardwareCode", ""},
                       {"defaultDiscount", 0.05},
                       {"balance", 0},
                       {"isActive", true}});
    }

    bool online = true;
    QList<CustomerItem> closedWith;
    QStringList shownRows;
    QList<std::optional<MemberDetailDTO>> shownDetails;
};

// The owners' names do not contain "Testmember", so the local text search cannot find them; they
// can only come in through the members' codes. Looking the codes up one by one would take twenty
// statements in place of one.
TEST_F(CustomerSearchTest, MembersFoundAreMatchedToTheShopInOneLocalQuery)
{
    Json owners = Json::array();
    for (int i = 0; i < 20; ++i) {
        addMember(i, QStringLiteral("Testmember %1").arg(i, 2, 10, QLatin1Char('0')));
        // Every other member is a customer of the shop, under another name.
        if (i % 2 == 0)
            owners.push_back({{"clientCusID", QStringLiteral("o-%1").arg(i)},
                              {"cusCode", QStringLiteral("O%1").arg(i)},
                              {"cusName", QStringLiteral("Owner %1").arg(i, 2, 10, QLatin1Char('0'))},
                              {"memberCode", QStringLiteral("TM%1").arg(i, 3, 10, QLatin1Char('0'))},
                              {"deptCode", "D1"}});
    }
    storeRows<CustomerBrief>(owners);
    const auto search = makeSearch();
    // Reset only now, so that storing the rows and restoring the filters are not counted.
    DbDataProvider::resetStatementCounts();
    awaitTask(search->searchCustomerAsync(QStringLiteral("Testmember")));
    // The text search and one look-up of the twenty member codes.
    EXPECT_EQ(DbDataProvider::statementCounts().statements, 2);
    const QList<CustomerItem> rows = search->state.customerList.value();
    // Twenty and not thirty: a member who is also a customer gives one row, with the shop's name
    // and id. One without a customer, such as number 1, is marked onlyMember and has no customer
    // code.
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(search->state.resultCount.value(), 20);
    EXPECT_EQ(rows.at(0).customerName, QStringLiteral("Owner 00"));
    EXPECT_EQ(rows.at(0).clientCusId, QStringLiteral("o-0"));
    EXPECT_EQ(rows.at(1).customerName, QStringLiteral("Testmember 01"));
    EXPECT_TRUE(rows.at(1).onlyMember.value_or(false));
    EXPECT_FALSE(rows.at(1).customerCode.has_value());
    // The region and the number are joined by a hyphen, and the leading zero is kept.
    EXPECT_EQ(rows.at(1).fullMobile, QStringLiteral("+61-0413000001"));
    // With more than one hit no panel opens; the cashier has to pick a row.
    EXPECT_TRUE(shownRows.isEmpty());
}

TEST_F(CustomerSearchTest, AMemberOfALocalCustomerAddsThatCustomerOnceAndNoRowLeaves)
{
    // Olivia's member VIP00001 belongs to "Olivia local"; a stopped
    // customer holds VIP00002, whose member then stays out.
    storeRows<CustomerBrief>(Json::array({{{"clientCusID", "c-9"}, {"cusCode", "L9"}, {"cusName", "Noah stopped"},
                                           {"memberCode", "VIP00002"}, {"stopFlag", 1}, {"deptCode", "D1"}}}));
    const auto search = makeSearch();
    // The text is also part of VIP00002's mobile, 0412000002, so that member is found at the
    // backend. It is the stopped customer that keeps it out, and it does not come back as a member
    // without a customer either.
    awaitTask(search->searchCustomerAsync(QStringLiteral("0412000")));
    EXPECT_EQ(names(search->state.customerList.value()), QStringList{QStringLiteral("Olivia local")});
    // The shop's Smithers is found locally; Olivia Smith's customer joins
    // her, and nobody is pushed out.
    storeRows<CustomerBrief>(Json::array({{{"clientCusID", "c-8"}, {"cusCode", "L8"}, {"cusName", "Smithers"},
                                           {"deptCode", "D1"}}}));
    // Local hits come first and customers reached through a member are added after them.
    awaitTask(search->searchCustomerAsync(QStringLiteral("Smith")));
    EXPECT_EQ(names(search->state.customerList.value()), (QStringList{"Smithers", "Olivia local"}));
}

// One number is stored without its leading zero and the other with it, so the search has to try
// both forms on both sides, whatever region, spaces or hyphens were typed.
TEST_F(CustomerSearchTest, AMobileIsFoundAsPeopleWriteItHereAndAtTheBackend)
{
    // Registered at this till: the number apart from its region, without the
    // trunk zero. Noah is the simulator's demo member "+61" "0412000002",
    // not a customer of the shop.
    storeRows<CustomerBrief>(Json::array({{{"clientCusID", "c-5"}, {"cusCode", "L5"}, {"cusName", "Newcomer"},
                                           {"region", "+61"}, {"cellTel", "412555777"}, {"deptCode", "D1"}}}));
    const auto search = makeSearch(false);
    const struct {
        const char *text;
        QStringList names;
    } cases[] = {
        {"0412555777", {"Newcomer"}},
        {"412555777", {"Newcomer"}},
        {"+61412555777", {"Newcomer"}},
        {"0412 555-777", {"Newcomer"}},
        {"0412000002", {"Noah Brown"}},
        {"412000002", {"Noah Brown"}},
        {"+61412000002", {"Noah Brown"}},
        {"+61 412 000 002", {"Noah Brown"}},
        {"0412-000-002", {"Noah Brown"}},
    };
    for (const auto &c : cases) {
        // Names the typed text in any failure inside the loop.
        SCOPED_TRACE(c.text);
        awaitTask(search->searchCustomerAsync(QString::fromLatin1(c.text)));
        EXPECT_EQ(names(search->state.customerList.value()), c.names);
    }
    // None of the spellings may end in a message to the cashier.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CustomerSearchTest, OfflineTheSearchAsksNoMembers)
{
    online = false;
    const auto search = makeSearch();
    // Taken after the search is made and before it is used, so only queries of the searches below
    // show in the difference.
    const qsizetype before = memberQueries().size();
    awaitTask(search->searchCustomerAsync(QStringLiteral("o")));
    EXPECT_EQ(names(search->state.customerList.value()), (QStringList{"ann", "Olivia local", "Zoe walk-in"}));
    EXPECT_EQ(memberQueries().size(), before);
    // Online the same search asks the members once.
    online = true;
    awaitTask(search->searchCustomerAsync(QStringLiteral("o")));
    EXPECT_EQ(memberQueries().size(), before + 1);
}

// After Enter, scans are refused for 800 ms: at 799 the scan is ignored and at 800 it is taken.
// The fake clock makes that limit exact. A scan is also refused while a detail panel is open,
// however long ago Enter was pressed.
TEST_F(CustomerSearchTest, AScanJustAfterEnterOrUnderTheDetailPanelIsIgnored)
{
    const auto search = makeSearch();
    // The search is a parameter, so the coroutine's frame holds its own shared pointer; a capture
    // would be lost with the temporary lambda.
    TaskProbe<bool> submitted([](std::shared_ptr<CustomerSearchController> s) -> QCoro::Task<bool> {
        co_await s->onSubmitted(QStringLiteral("ann"));
        co_return true;
    }(search));
    ASSERT_TRUE(waitUntil([&] { return submitted.done(); }));
    ASSERT_EQ(shownRows, QStringList{QStringLiteral("ann")});
    clock->advance(799);
    EXPECT_FALSE(search->acceptsScan(QStringLiteral("VIP00001")));
    clock->advance(1);
    EXPECT_TRUE(search->acceptsScan(QStringLiteral("VIP00001")));
    // A blank scan is refused even when the time is up.
    EXPECT_FALSE(search->acceptsScan(QStringLiteral("   ")));
    // The scanned code is trimmed before it is looked up, and its single hit opens the panel like
    // a typed one.
    awaitTask(search->onScanned(QStringLiteral(" VIP00001 ")));
    EXPECT_EQ(shownRows, (QStringList{"ann", "Olivia local"}));

    // While a row's panel is open a scan does nothing.
    clock->advance(1000);
    // The panel stays until the gate's timer fires.
    QTimer gate;
    // The timer is set up but not started, so the panel stays open until gate.start() below. The
    // test can look at the controller in between.
    gate.setSingleShot(true);
    bool shown = false;
    search->showDetail = [&gate, &shown](CustomerItem, std::optional<MemberDetailDTO>) -> QCoro::Task<std::optional<bool>> {
        shown = true;
        co_await qCoro(&gate, &QTimer::timeout);
        co_return std::nullopt;
    };
    TaskProbe<bool> tapped([](std::shared_ptr<CustomerSearchController> s) -> QCoro::Task<bool> {
        co_await s->onRowTapped(0);
        co_return true;
    }(search));
    // The member's detail is fetched first, then the panel waits.
    ASSERT_TRUE(waitUntil([&] { return shown; }));
    EXPECT_TRUE(search->detailOpen());
    // The 1000 ms passed above are more than the 800 after Enter, so only the open panel can be
    // the reason here.
    EXPECT_FALSE(search->acceptsScan(QStringLiteral("VIP00002")));
    gate.start(0);
    // Once the panel has closed the tap ends, and scans are taken again without any more time
    // passing.
    ASSERT_TRUE(waitUntil([&] { return tapped.done(); }));
    EXPECT_TRUE(search->acceptsScan(QStringLiteral("VIP00002")));
}

// The three searches share closedWith, so its size goes 1, 2 and stays 2: selecting and removing
// both close the dialog, cancelling does not.
TEST_F(CustomerSearchTest, SelectAnswersTheMembersDiscountAndRemoveTheWalkIn)
{
    const auto select = makeSearch(true);
    awaitTask(select->searchCustomerAsync(QStringLiteral("VIP00001")));
    ASSERT_EQ(closedWith.size(), 1);
    EXPECT_EQ(closedWith.at(0).customerCode, QStringLiteral("L1"));
    // A missing rate reads as -1, so it fails and cannot pass for a discount.
    EXPECT_DOUBLE_EQ(closedWith.at(0).memberDiscountRate.value_or(-1), 10.0);
    ASSERT_TRUE(shownDetails.at(0).has_value());
    EXPECT_EQ(shownDetails.at(0)->memberCode, QStringLiteral("VIP00001"));

    const auto remove = makeSearch(false);
    awaitTask(remove->searchCustomerAsync(QStringLiteral("VIP00001")));
    ASSERT_EQ(closedWith.size(), 2);
    EXPECT_TRUE(closedWith.at(1).isWalkIn());

    // Cancelled, the dialog stays with the tapped row highlighted.
    const auto cancel = makeSearch(std::nullopt);
    awaitTask(cancel->searchCustomerAsync(QStringLiteral("o")));
    awaitTask(cancel->onRowTapped(1));
    EXPECT_EQ(closedWith.size(), 2);
    EXPECT_EQ(cancel->state.selectedIndex.value(), 1);
}

// With no filter on, the search covers name, mobile and email, and the hint names them all. With
// mobile and email on, the name drops out of it.
TEST_F(CustomerSearchTest, TheFiltersAreKeptOverARestartAndNameTheHint)
{
    const auto first = makeSearch();
    EXPECT_FALSE(first->state.byName.value());
    EXPECT_EQ(first->getSearchHint(), QStringLiteral("Member ID/Name or ID/Mobile/Email"));
    awaitTask(first->toggleFilter(CustomerSearchController::Filter::mobile));
    awaitTask(first->toggleFilter(CustomerSearchController::Filter::email));
    // Writes the filters as they now stand to storage. The second controller shares nothing else
    // with the first, so what it starts with was read back from there.
    awaitTask(first->resetFilterToStorage());
    EXPECT_EQ(first->getSearchHint(), QStringLiteral("Member ID/Mobile/Email"));
    const auto again = makeSearch();
    EXPECT_FALSE(again->state.byName.value());
    EXPECT_TRUE(again->state.byMobile.value());
    EXPECT_TRUE(again->state.byEmail.value());
    EXPECT_EQ(awaitTask(Storage::instance().getBool(CustomerSearchController::byMobileKey)), std::optional<bool>(true));
}

} // namespace customer_search_test
} // namespace
