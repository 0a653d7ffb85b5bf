/*
 * Drives the held-orders screen through its route on a test database. storeHeld() puts orders in
 * place, open() pushes the route and lets the controller load them, and the tests then tap rows
 * and buttons and look at labels, the controller's state or the current route. The task returned
 * by the push ends when the screen closes, and its value is the chosen order or nothing; a probe
 * keeps it, so a test can tell whether the screen is still up. Orders must be stored before
 * open(), as the list is read while the screen loads.
 */
#include "app/modules/sale/sales_window_fixture.h"
#include "support/task_probe.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/sale/holdorder/holdorder_controller.h"
#include "modules/sale/holdorder/holdorder_page.h"
#include "modules/sale/holdorder/widgets/hold_order_screen_widget.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace holdorder_page_test {

Json heldRow(const char *id, const char *code, const char *made, qint64 kind, Json extra = Json::object())
{
    Json row = {{"clientOrderMainID", id}, {"orderCode", code},      {"deptCode", "D1"},
                {"cancelFlag", 0},         {"holdOrderFlag", kind},  {"totalFAmount", 12.0},
                {"eAccountedAmount", 0.0}, {"makeTime", made},       {"billDate", "2024-03-05 10:00:00"},
                {"localBillTime", made},   {"makerName", "Ann"},     {"cusName", "Walk-in"},
                {"billCode", "1220"}};
    // Comes last, so that a value in extra replaces the default of the same key.
    row.update(extra);
    return row;
}

// Stored as the data layer stores an order: header columns and the whole order.
void storeHeld(const Json &rows)
{
    QList<SalesOrderLocal> stored;
    for (const Json &row : rows)
        stored.append(SalesOrderLocal::fromDTO(SalesOrderMainDTO::fromJson(row)));
    // The count must match, so a partial write fails here and not as an odd list later. The ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(awaitTask(dbDataProvider().addList<SalesOrderLocal>(stored)), int(stored.size()));
}

// The held-orders route as the app's table has it, on the shop's database,
// in a window over a stand-in sales page; the log-in guard is left out.
class HoldorderPageTest : public SalesWindowFixture {
protected:
    void SetUp() override
    {
        SalesWindowFixture::SetUp();
        showRoutesOverSales({QString::fromLatin1(AppRoutes::holdorder.name)});
    }

    void TearDown() override
    {
        // The push task is tied to the navigator of the window, so its probe goes before the base
        // class cleans up.
        opened.reset();
        SalesWindowFixture::TearDown();
    }

    Navigator *nav() const { return window->navigator(); }

    // Opens the screen and lets its controller load.
    HoldorderPage *open()
    {
        opened = std::make_unique<TaskProbe<std::optional<SalesOrderMainDTO>>>(nav()->push(AppRoutes::holdorder));
        // Draining first lets the page come up and start its work, the clock then moves on for
        // timers that are due, and the flush lets the database read behind the list finish.
        FakeClock::drainEvents();
        clock->advance(10);
        flushDatabase();
        return qobject_cast<HoldorderPage *>(nav()->currentPage());
    }

    QList<HoldOrderRow *> rows(HoldorderPage *page) const { return page->screen()->rows(); }

    static QString textOf(QWidget *row, const char *name)
    {
        const auto *label = row->findChild<QLabel *>(QString::fromLatin1(name));
        // A fixed text, so a label that does not exist is not mistaken for a blank one.
        return label ? label->text() : QStringLiteral("<none>");
    }

    std::unique_ptr<TaskProbe<std::optional<SalesOrderMainDTO>>> opened;
};

TEST_F(HoldorderPageTest, ListsTheDepartmentsHeldOrdersNewestFirstWithTheAutomaticOnes)
{
    // The three orders that must stay out differ in one point each: another department, paid in
    // full with 12 of 12, and a hold flag of 0. They carry the latest time, so one let through
    // would head the list.
    storeHeld(Json::array({
        heldRow("C1", "B-1000", "2024-03-05T10:00:00Z", 1),
        heldRow("C2", "B-1005", "2024-03-05T10:05:00Z", 2),
        heldRow("C3", "B-0930", "2024-03-05T09:30:00Z", 1),
        heldRow("C4", "B-OTHER", "2024-03-05T11:00:00Z", 1, {{"deptCode", "D2"}}),
        heldRow("C5", "B-PAID", "2024-03-05T11:00:00Z", 1, {{"eAccountedAmount", 12.0}}),
        heldRow("C6", "B-OPEN", "2024-03-05T11:00:00Z", 0),
    }));
    HoldorderPage *page = open();
    ASSERT_TRUE(page);
    QStringList listed;
    for (const SalesOrderMainDTO &order : ServiceLocator::get<HoldorderController>()->state.holdOrders.value())
        listed.append(order.orderCode.value_or(QString()));
    EXPECT_EQ(listed, (QStringList{"B-1005", "B-1000", "B-0930"}));
    EXPECT_EQ(rows(page).size(), 3);
    ASSERT_TRUE(page->screen()->header());
    EXPECT_TRUE(page->screen()->header()->isVisible());
}

TEST_F(HoldorderPageTest, APartlyPaidOrderShowsItsBalanceInBothLayouts)
{
    // 12.00 less the 5.00 paid leaves 7.00. The long name tells the layouts apart: the desktop
    // column shows its first ten characters, the last being the space, and the phone row shows it
    // whole after a caption.
    storeHeld(Json::array({heldRow(
        "C1", "B-1", "2024-03-05T10:00:00Z", 1,
        {{"eAccountedAmount", 5.0}, {"makerName", "Alexandra Whitfield"}, {"cusName", "Bea"}})}));
    struct Case {
        QSize size;
        std::map<const char *, QString> texts;
    };
    const std::vector<Case> cases{
        {{1280, 800},
         {{"total", "$12.00"}, {"paid", "$5.00"}, {"balance", "$7.00"}, {"date", "2024-03-05"}, {"operator", "Alexandra "}}},
        {{390, 844},
         {{"balance", "$7.00"},
          {"paidOfTotal", "$5.00 / $12.00"},
          {"operator", "Operator: Alexandra Whitfield"},
          {"date", "Order Date: 2024-03-05"},
          {"bill", "B-1"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size.width());
        resize(c.size);
        HoldorderPage *page = open();
        ASSERT_TRUE(page);
        ASSERT_EQ(rows(page).size(), 1);
        for (const auto &[name, text] : c.texts)
            EXPECT_EQ(textOf(rows(page).at(0), name), text) << name;
        // The header belongs to the desktop only.
        EXPECT_EQ(page->screen()->header() != nullptr, c.size.width() > 600);
        // Closes the screen so that the next case opens a new one at its own size.
        nav()->back();
        FakeClock::drainEvents();
    }
}

TEST_F(HoldorderPageTest, RecallClosesWithTheChosenRowAndNeedsOne)
{
    storeHeld(Json::array({heldRow("C1", "B-1", "2024-03-05T10:00:00Z", 1),
                                            heldRow("C2", "B-2", "2024-03-05T10:05:00Z", 1)}));
    HoldorderPage *page = open();
    ASSERT_TRUE(page);
    tap(page->recallButton());
    EXPECT_FALSE(opened->done());
    EXPECT_EQ(nav()->currentRoute(), QStringLiteral("/holdorder"));
    // Newest comes first, so index 1 is C1 of 10:00 and not C2 of 10:05. Taking the second row
    // also shows that the result follows the selection and not the top of the list.
    tap(rows(page).at(1));
    EXPECT_TRUE(rows(page).at(1)->isSelected());
    EXPECT_FALSE(rows(page).at(0)->isSelected());
    tap(page->recallButton());
    ASSERT_TRUE(opened->done());
    ASSERT_TRUE(opened->value());
    EXPECT_EQ(opened->value()->clientOrderMainID, QStringLiteral("C1"));
    EXPECT_EQ(nav()->currentRoute(), QStringLiteral("/tabs"));
}

TEST_F(HoldorderPageTest, BackReturnsNothingAndAnEmptyListRecallsNothing)
{
    HoldorderPage *page = open();
    ASSERT_TRUE(page);
    EXPECT_TRUE(rows(page).isEmpty());
    tap(page->recallButton());
    EXPECT_FALSE(opened->done());
    tap(page->findChild<QAbstractButton *>(QStringLiteral("back")));
    // Done without a value stands for leaving with no choice, whereas Recall on the empty list did
    // not end the task at all.
    ASSERT_TRUE(opened->done());
    EXPECT_FALSE(opened->value().has_value());
}

TEST_F(HoldorderPageTest, ARowPrintsItsOwnTicketAndTheScreenStays)
{
    storeHeld(Json::array({heldRow("C1", "B-1", "2024-03-05T10:00:00Z", 1),
                           heldRow("C2", "B-2", "2024-03-05T10:05:00Z", 1)}));
    HoldorderPage *page = open();
    ASSERT_TRUE(page);
    auto controller = ServiceLocator::get<HoldorderController>();
    QStringList printed;
    controller->holdPrint = [&printed](QString bill, QString id) -> QCoro::Task<> {
        printed.append(bill + QLatin1Char('/') + id);
        co_return;
    };
    // Row 0 is selected before the print button of row 1 is clicked. A ticket for C2 would mean
    // the selection was printed, and an index other than 0 that the click had also selected its
    // row.
    tap(rows(page).at(0));
    auto *print = rows(page).at(1)->findChild<AppButton *>(QStringLiteral("print"));
    ASSERT_TRUE(print);
    QTest::mouseClick(print, Qt::LeftButton);
    FakeClock::drainEvents();
    EXPECT_EQ(printed, QStringList{QStringLiteral("B-1/C1")});
    EXPECT_EQ(controller->state.selectedIndex.value(), 0);
    EXPECT_FALSE(opened->done());
    // Without a print process the rows offer no print button.
    controller->holdPrint = nullptr;
    // The rows on screen were built with the button, so the list is fetched again to have them
    // rebuilt without it.
    awaitTask(controller->fetchHoldOrdersData());
    flushDatabase();
    EXPECT_FALSE(rows(page).at(0)->findChild<AppButton *>(QStringLiteral("print")));
}

TEST_F(HoldorderPageTest, PrintingWithoutAPrinterAsksForOneAndKeepsTheScreen)
{
    storeHeld(Json::array({heldRow("C1", "B-1", "2024-03-05T10:00:00Z", 1)}));
    // Registered before the screen opens, so that the print started from it meets the scripted
    // dialogs.
    ServiceLocator::put<SalesDialogs>(dialogs);
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("should_config_printer"));
    configXService().defaultPrinter.reset();
    HoldorderPage *page = open();
    ASSERT_TRUE(page);
    auto *print = rows(page).at(0)->findChild<AppButton *>(QStringLiteral("print"));
    ASSERT_TRUE(print);
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return dialogs->scriptDone(); }));
    EXPECT_FALSE(opened->done());
    EXPECT_EQ(nav()->currentRoute(), QStringLiteral("/holdorder"));
    ServiceLocator::remove<SalesDialogs>();
}

// The sales screen's hold button on an empty order: the list, a row, Recall.
TEST_F(HoldorderPageTest, TheSalesScreenRecallsTheOrderChosenHere)
{
    numberOrders();
    home->setNavigator(nav());
    scan(QStringLiteral("9300000000011"));
    ASSERT_TRUE(awaitTask(home->holdSales(1)));
    ASSERT_TRUE(lines().isEmpty());
    // The call stays pending while the list is open, so a probe holds it; awaiting it here would
    // block the taps that let it finish.
    TaskProbe<bool> recalled(home->onHoldOrders());
    ASSERT_TRUE(waitUntil([&] {
        clock->advance(1);
        auto *page = qobject_cast<HoldorderPage *>(nav()->currentPage());
        return page && rows(page).size() == 1;
    }));
    auto *page = qobject_cast<HoldorderPage *>(nav()->currentPage());
    tap(rows(page).at(0));
    tap(page->recallButton());
    ASSERT_TRUE(waitUntil([&] { return recalled.done(); }));
    settle();
    EXPECT_TRUE(recalled.value());
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().at(0)->materialCode, QStringLiteral("SP1"));
}

} // namespace holdorder_page_test
} // namespace
