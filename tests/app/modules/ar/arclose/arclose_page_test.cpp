/*
 * Opens the "/arclose" page through the app's own route entry and works it as a cashier would, by
 * taps and key presses. open() pushes the route with customer arguments, keeps the pending result
 * in closing and waits for the first rows, so bills must be in the cloud before it is called. The
 * tests then watch the widgets, the fake clock and the requests that reached the simulator.
 */
#include "app/modules/ar/ar_cloud_fixture.h"
#include "support/task_probe.h"

#include "global_widgets/buttons/app_button.h"
#include "modules/ar/arclose/arclose_controller.h"
#include "modules/ar/arclose/arclose_page.h"
#include "modules/ar/arclose/widgets/arclose_screen_widget.h"
#include "routes/app_pages.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace arclose_page_test {

using namespace ar_test;

// "/arclose" as the app's table has it, over the fixture's stand-ins.
class ArClosePageTest : public ArCloudFixture {
public:
    void SetUp() override
    {
        ArCloudFixture::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so without this
        // check the route would be set up on a half-built fixture.
        if (HasFatalFailure())
            return;
        useAppRoute(AppRoutes::arclose.name);
    }

    void TearDown() override
    {
        closing.reset();
        ArCloudFixture::TearDown();
    }

    // Returns null when the current page is of another type, which the tests assert. At least one
    // bill must exist, since the wait is for a row to appear.
    ArClosePage *open(const QString &name = QStringLiteral("Harbour Trading"))
    {
        ArCloseArgs arguments;
        arguments.cusCode = QStringLiteral("C0005");
        arguments.cusName = name;
        arguments.clientCusID = QStringLiteral("CC5");
        // The pushed task ends when the page closes and carries the page's result, so it is kept
        // in a member rather than awaited here.
        closing = std::make_unique<TaskProbe<std::optional<bool>>>(window->navigator()->push(AppRoutes::arclose, arguments));
        FakeClock::drainEvents();
        auto *page = qobject_cast<ArClosePage *>(window->navigator()->currentPage());
        if (page) {
            EXPECT_TRUE(waitUntil([page] { return page->screen()->model()->rowCount() > 0; }));
        }
        return page;
    }

    // The running number of list queries sent. Opening the page already makes some, so tests
    // compare it with an earlier reading.
    qsizetype activeNeedQueries() const { return sentBodies(QStringLiteral("/api/arclose/active-need/query-list")).size(); }

    std::unique_ptr<TaskProbe<std::optional<bool>>> closing;
};

// Thirty bills of 10 make the list long enough to scroll, so a jump back to the top after an edit
// would show.
TEST_F(ArClosePageTest, TypingAPayAmountKeepsTheCaretAndUpdatesOnlyItsRowAndTheSums)
{
    Json bills = Json::array();
    for (int i = 1; i <= 30; ++i)
        bills.push_back(invoice(QStringLiteral("X%1").arg(i).toLatin1().constData(),
                                QStringLiteral("INV-%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData(), 10, 0));
    putCloudBills(bills);
    ArClosePage *page = open();
    ASSERT_TRUE(page);
    ArCloseScreenWidget *screen = page->screen();
    ASSERT_EQ(screen->model()->rowCount(), 30);
    const std::shared_ptr<ArCloseController> controller = ServiceLocator::get<ArCloseController>();
    // Ticked first, because only ticked rows count in the sums checked below.
    controller->onItemToggle(20);
    screen->table()->scrollTo(screen->model()->index(20, 0));
    FakeClock::drainEvents();
    // Read after the drained events, when the scrolling has settled, as the mark the list must
    // still stand at after typing.
    const int scrolled = screen->table()->verticalScrollBar()->value();
    QLineEdit *field = screen->payEditor(20);
    ASSERT_TRUE(field);
    field->setFocus(Qt::OtherFocusReason);
    // Focus arrives through the event loop, and keys sent before that could miss the field.
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 5000));
    // Ticking filled in the row's amount, so it is selected for the typed text to replace it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("7.5"));
    FakeClock::drainEvents();
    // The text stays as typed, 7.5 and not 7.50: reformatting it during input would move the caret
    // away from its place after the third character.
    EXPECT_EQ(field->text(), QStringLiteral("7.5"));
    EXPECT_EQ(field->cursorPosition(), 3);
    EXPECT_EQ(screen->table()->verticalScrollBar()->value(), scrolled);
    // 10 - 7.5 = 2.5 remains open on this bill.
    EXPECT_EQ(screen->model()->index(20, ArCloseItemModel::closedBalance).data().toString(), NumberDisplay::toMoneyString(2.5));
    EXPECT_EQ(screen->toPayment()->text(), QStringLiteral("7.50"));
    EXPECT_EQ(page->findChild<QLineEdit *>(QStringLiteral("totalPayAmount"))->text(), NumberDisplay::toMoneyString(7.5));
}

TEST_F(ArClosePageTest, ThreeRefreshPressesWithinTheQuietTimeReloadOnce)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0)}));
    ArClosePage *page = open();
    ASSERT_TRUE(page);
    const qsizetype before = activeNeedQueries();
    // The presses fall at 0, 100 and 200 ms and the loop ends at 300, still within the quiet time,
    // so no query has gone out yet.
    for (int press = 0; press < 3; ++press) {
        tap(page->refreshButton());
        clock->advance(100);
    }
    EXPECT_EQ(activeNeedQueries(), before);
    // Now 500 ms have passed since the last press, and the single reload is due.
    clock->advance(400);
    EXPECT_TRUE(waitUntil([&] { return activeNeedQueries() == before + 1; }));
    // Another second, so that a late reload from one of the earlier presses would be counted.
    clock->advance(1000);
    FakeClock::drainEvents();
    EXPECT_EQ(activeNeedQueries(), before + 1);
}

TEST_F(ArClosePageTest, BackClosesWithWhetherAnythingWasClosedAndAnEmptyNameHidesItsLine)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0)}));
    ArClosePage *page = open(QString());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->findChild<QLabel *>(QStringLiteral("customerName")));
    tap(page->findChild<QAbstractButton *>(QStringLiteral("back")));
    ASSERT_TRUE(waitUntil([this] { return closing->done(); }));
    // The page answers with an explicit false, not an empty result, when it is left without a
    // close.
    EXPECT_EQ(closing->value(), std::optional<bool>(false));
}

} // namespace arclose_page_test
} // namespace
