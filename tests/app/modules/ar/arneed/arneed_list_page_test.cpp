/*
 * Opens the "/arneed" route in the fixture's window over bills in the local database, and checks
 * which rows, details and buttons appear after taps, on a narrow window and with fewer rights.
 * Bills, window size and rights come before open(), which pushes the route and lets the first
 * search finish. The page's controller is then reached through ServiceLocator, so a test can
 * change its state behind the page's back. Which buttons show depends on the chosen bill, the
 * width and the user's rights together.
 */
#include "app/modules/ar/ar_cloud_fixture.h"
#include "app/modules/ar/arneed/arneed_page_taps.h"

#include "global_widgets/buttons/app_button.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/ar/arneed/arneed_list_page.h"
#include "modules/ar/arneed/widgets/arneed_detail_widget.h"
#include "modules/ar/arneed/widgets/arneed_list_screen_widget.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "utils/number_extensions.h"

#include <QLabel>
#include <QListView>

#include <gtest/gtest.h>

namespace {
namespace arneed_list_page_test {

using namespace ar_test;

// Builds a whole bill of one line with two serial numbers. The balance is worked out from the
// arguments, so 100 with 40 paid leaves 60 due.
Json localBill(const char *id, const char *code, double amount, double paid, Json extra = Json::object())
{
    Json bill = {{"clientNeedBillID", id},
                 {"needBillCode", code},
                 {"needType", 1},
                 {"billCode", "0210"},
                 {"deptCode", "D1"},
                 {"cusCode", "C0005"},
                 {"cusName", "Harbour Trading"},
                 {"billDate", "2024-03-05T09:00:00.000"},
                 {"localBillTime", "2024-03-05T09:00:00.000"},
                 {"dueDate", "2024-04-04"},
                 {"billAmount", amount},
                 {"ePayAmount", paid},
                 {"balance", amount - paid},
                 {"items", Json::array({{{"materialCode", "SP1"}, {"materialName", "Milk"}, {"quantity", 2},
                                         {"price", amount / 2}, {"billPrice", amount / 2}, {"fAmount", amount},
                                         {"billAmount", amount},
                                         {"serialItems", Json::array({{{"serialNumber", "A001"}, {"serialNumberQuantity", 1}},
                                                                      {{"serialNumber", "A002"}, {"serialNumberQuantity", 1}}})}}})}};
    // Keys in extra replace whole top-level values. The balance is not worked out again, so a
    // changed amount needs its own balance in extra.
    bill.update(extra);
    return bill;
}

// "/arneed" as the app's table has it, on the shop's database.
class ArNeedListPageTest : public ArCloudFixture {
public:
    void SetUp() override
    {
        ArCloudFixture::SetUp();
        // A failed ASSERT in the base SetUp() only leaves that function, so without this check the
        // route would be set up on a half-built fixture.
        if (HasFatalFailure())
            return;
        useAppRoute(AppRoutes::arneed.name);
    }

    void TearDown() override
    {
        // The probe holds the task of the pushed page and has to go before the window is taken
        // down.
        pageRoute.reset();
        ArCloudFixture::TearDown();
    }

    Navigator *nav() const { return window->navigator(); }

    // Returns void because ASSERT_EQ needs that. A failure ends this helper but not the test that
    // called it.
    static void storeBills(const Json &bills)
    {
        for (const Json &bill : bills)
            ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(bill)))), 1);
    }

    // Opens the page with the side menu's bare push and lets it search.
    ArNeedListPage *open()
    {
        // The push finishes only when the page is left again, so it is kept in a probe instead of
        // being awaited.
        pageRoute = std::make_unique<TaskProbe<std::optional<NoResult>>>(nav()->push(AppRoutes::arneed));
        FakeClock::drainEvents();
        clock->advance(10);
        flushDatabase();
        // Null when another page is on top, which is why the tests assert the result before using
        // it.
        auto *page = qobject_cast<ArNeedListPage *>(nav()->currentPage());
        if (page) {
            EXPECT_TRUE(waitUntil([] {
                // find() may come back empty, so the controller is checked before its methods are.
                // Once the settlement items are filled, the controller has got through its start.
                const auto controller = ServiceLocator::find<ArNeedListController>();
                return controller && !controller->settlementItems.isEmpty();
            }));
        }
        flushDatabase();
        return page;
    }

    // Dereferences the registered controller, so use it only while the page is open. Where it may
    // be gone, the tests call ServiceLocator::find() instead.
    ArNeedListController &controller() const { return *ServiceLocator::get<ArNeedListController>(); }

    std::unique_ptr<TaskProbe<std::optional<NoResult>>> pageRoute;
};

TEST_F(ArNeedListPageTest, TheSideMenuOpensTodaysBillsAndATappedRowFillsTheDetail)
{
    // The third bill is from February and lies outside the default range of today, so two rows are
    // expected from three bills.
    storeBills(Json::array({localBill("L1", "INV-1", 100, 40), localBill("L2", "INV-2", 20, 20),
                            localBill("L3", "INV-OLD", 5, 0, {{"billDate", "2024-02-01T09:00:00.000"}})}));
    ArNeedListPage *page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Invoices"));
    ASSERT_EQ(page->listPane()->model()->rowCount(), 2);
    EXPECT_EQ(page->listPane()->model()->textsAt(0).code.startsWith(u'#'), true);
    // Nothing chosen: only the menu.
    EXPECT_FALSE(page->paymentButton()->isVisible());
    EXPECT_FALSE(page->creditNoteButton()->isVisible());
    EXPECT_TRUE(page->menuButton()->isVisible());
    EXPECT_TRUE(detailTexts(page).isEmpty());

    // Both bills carry the same time, so the order of the rows is not taken for granted. With two
    // rows, 1 - unpaidRow is always the other one.
    const int unpaidRow = controller().state.needList.value().first().needBillCode == u"INV-1" ? 0 : 1;
    tapBillRow(page, unpaidRow);
    EXPECT_TRUE(page->paymentButton()->isVisible());
    EXPECT_TRUE(page->creditNoteButton()->isVisible());
    const QStringList shown = detailTexts(page);
    // The amount due is the balance, 100 - 40 = 60, and each serial number is shown with its
    // quantity in brackets.
    for (const QString &expected : {QStringLiteral("Harbour Trading"), QStringLiteral("INV-1"),
                                    QStringLiteral("A001 (1)"), QStringLiteral("A002 (1)"),
                                    NumberDisplay::toMoneyString(60.0), QStringLiteral("Due Amount")})
        EXPECT_TRUE(shown.contains(expected)) << expected.toStdString() << " in " << shown.join(u'|').toStdString();
    // A settled bill offers no payment.
    tapBillRow(page, 1 - unpaidRow);
    EXPECT_FALSE(page->paymentButton()->isVisible());

    // The gift-receipt and job-list entries follow the account settings.
    AccInformationSetting settings;
    settings.printGiftReceipt = true;
    configXService().accSettings = settings;
    QStringList entries;
    // Only the visible entries are gathered, in menu order, so the comparison also catches an
    // entry that is shown without its setting.
    for (const auto &[key, visible] : page->menuEntries())
        if (visible)
            entries.append(key);
    EXPECT_EQ(entries, (QStringList{"print_invoice_a4", "print_invoice_receipt", "print_gift_receipt", "email",
                                    "customer_unpaid_invoices"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ArNeedListPageTest, OnAPhoneTheDetailReplacesTheListAndBackBringsItBack)
{
    storeBills(Json::array({localBill("L1", "INV-1", 100, 40), localBill("L2", "INV-2", 30, 0)}));
    // Narrowed before the page opens, so it starts out with only one of the two panes showing.
    resize({360, 640});
    ArNeedListPage *page = open();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->listPane()->isVisible());
    EXPECT_FALSE(page->detailPane()->isVisible());
    tapBillRow(page, 0);
    EXPECT_TRUE(page->detailPane()->isVisible());
    EXPECT_FALSE(page->listPane()->isVisible());
    // Never offered on a phone.
    EXPECT_FALSE(page->creditNoteButton()->isVisible());
    // The same button does two things: with the detail showing it returns to the list and the
    // route stays, and from the list it leaves the page.
    tap(page->findChild<QAbstractButton *>(QStringLiteral("back")));
    EXPECT_EQ(nav()->currentRoute(), QStringLiteral("/arneed"));
    EXPECT_TRUE(page->listPane()->isVisible());
    EXPECT_FALSE(page->detailPane()->isVisible());
    tap(page->findChild<QAbstractButton *>(QStringLiteral("back")));
    EXPECT_TRUE(waitUntil([this] { return nav()->currentRoute() == QStringLiteral("/tabs"); }));
    // The next visit starts afresh.
    EXPECT_FALSE(ServiceLocator::find<ArNeedListController>());
}

TEST_F(ArNeedListPageTest, AChangedDateSearchesNothingUntilTheSearchButton)
{
    // INV-2 is dated 1 March and the default range covers only 5 March, so a single row is listed
    // at first.
    storeBills(Json::array({localBill("L1", "INV-1", 100, 40), localBill("L2", "INV-2", 30, 0, {{"billDate", "2024-03-01T09:00:00.000"}})}));
    ArNeedListPage *page = open();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->listPane()->model()->rowCount(), 1);
    controller().state.dateStart = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    // Gives a search time to finish if the new date had started one. Without this, an unchanged
    // row count would prove little.
    flushDatabase();
    EXPECT_EQ(page->listPane()->model()->rowCount(), 1);
    tap(page->listPane()->findChild<AppButton *>(QStringLiteral("search")));
    // The range now runs from 1 to 5 March and takes in both bills.
    EXPECT_TRUE(waitUntil([page] { return page->listPane()->model()->rowCount() == 2; }));
    EXPECT_FALSE(page->listPane()->searchArea() == nullptr);
}

TEST_F(ArNeedListPageTest, WithoutTheRefundRightNoCreditNoteIsOfferedAndNoLoadAsksForIt)
{
    // Leaves the right to take payments but not the one to refund, so the two buttons can be told
    // apart on the same bill.
    options().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut")};
    storeBills(Json::array({localBill("L1", "INV-1", 100, 40), localBill("L2", "INV-2", 30, 0)}));
    ArNeedListPage *page = open();
    ASSERT_TRUE(page);
    // Either row will do, as both bills still have something to pay.
    tapBillRow(page, 0);
    EXPECT_TRUE(page->paymentButton()->isVisible());
    EXPECT_FALSE(page->creditNoteButton()->isVisible());
    // A second load asks nothing either: no dialog, no message.
    tap(page->listPane()->findChild<AppButton *>(QStringLiteral("search")));
    flushDatabase();
    EXPECT_FALSE(controller().state.canRefund.value());
    EXPECT_FALSE(page->creditNoteButton()->isVisible());
    // A request for the missing right would show up as an overlay, so the count must stay at zero
    // even after the second load.
    EXPECT_EQ(window->overlays()->count(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // With the right the same bill offers it.
    options().authSettings.userFunctions->append(QStringLiteral("Pos_Refund"));
    tap(page->listPane()->findChild<AppButton *>(QStringLiteral("search")));
    EXPECT_TRUE(waitUntil([page] { return page->creditNoteButton()->isVisible(); }));
}

} // namespace arneed_list_page_test
} // namespace
