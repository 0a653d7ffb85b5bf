/*
 * Works the takings page through its widgets: counting lines on the keypad or the cash calculator,
 * saving, and opening the cash drawer. Stored bills give the recorded amounts, the tests enter the
 * counted ones, and the page shows recorded less counted. A save is followed from the confirmation
 * to the stored row and on to what the page does next, which depends on the user's rights. Rights
 * and expected dialogs are set up before the step that meets them. The drawer tests add a
 * simulated printer, whose job files show whether a kick was sent.
 */
#include "app/modules/sale/finalisetakings/takings_fixture.h"
#include "app/modules/sale/holdorder/hold_print_fixture.h"

#include "core/user_notice.h"

#include "global_widgets/buttons/app_button.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashfloat/cash_drawer.h"
#include "modules/sale/cashfloat/widgets/cash_input_form.h"
#include "modules/sale/finalisetakings/finalise_takings_page.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_controller.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_page.h"
#include "modules/sale/finalisetakings/widgets/screen_widget.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "support/task_probe.h"
#include "utils/text_tables.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace finalise_takings_page_test {

// The takings and history routes as the app's table has them, over a
// stand-in sales page; the log-in guards are left out. The day holds a card
// sale of 100 and a cash sale of 40.
class TakingsPageTest : public TakingsFixture {
protected:
    void SetUp() override
    {
        TakingsFixture::SetUp();
        if (HasFatalFailure())
            return;
        storeRows<SettlementBrief>(Json::array({method("UP", "CASH", 0)}));
        storeBills(
            Json::array({bill("S1", "09:00:00.000", 100.0, Json::array({pay("CARD", 100.0)})),
                         bill("S2", "09:30:00.000", 40.0, Json::array({pay("CASH", 40.0, 3)}))}));
        showRoutesOverSales({QString::fromLatin1(AppRoutes::finalisetakings.name),
                             QString::fromLatin1(AppRoutes::finalisehistory.name)});
    }

    // The probe holds the task of the pushed page, so it is let go while the fixture's objects
    // still stand.
    void TearDown() override
    {
        opened.reset();
        TakingsFixture::TearDown();
    }

    Navigator *nav() const { return window->navigator(); }

    // Keeps the push's task in a probe, so a test can later see that the page has closed and with
    // what value. A second call replaces the probe, so the first page should have closed by then.
    // Returns null if another page is on top.
    TakingsScreenWidget *open()
    {
        opened = std::make_unique<TaskProbe<std::optional<bool>>>(
            nav()->push(AppRoutes::finalisetakings));
        FakeClock::drainEvents();
        clock->advance(10);
        auto *page = qobject_cast<FinaliseTakingsPage *>(nav()->currentPage());
        if (!page)
            return nullptr;
        // The lines appear once the bills have been gathered, so the CARD field is the sign that
        // the screen is filled.
        EXPECT_TRUE(waitUntil(
            [page] { return page->screen()->countedField(QStringLiteral("CARD")) != nullptr; }));
        return page->screen();
    }

    // Taps the line's count, keys the digits, then the extra key.
    void count(TakingsScreenWidget *screen, const char *code, const QString &digits,
               const char *extraKey)
    {
        tap(screen->countCell(QString::fromLatin1(code)));
        auto *pad = window->findChild<DigitKeyboard *>();
        ASSERT_TRUE(pad);
        for (const QChar digit : digits)
            tap(pad->key(QString(digit)));
        // The extra key's label is translated, so it is looked up by its text key, while the
        // digits are found by the digit itself.
        tap(pad->key(Texts::lookup(QString::fromLatin1(extraKey))));
        FakeClock::drainEvents();
    }

    // Null until a page has been opened.
    std::unique_ptr<TaskProbe<std::optional<bool>>> opened;
};

TEST_F(TakingsPageTest, TheKeypadCountsALineAndTheDifferenceIsRecordedLessCounted)
{
    TakingsScreenWidget *screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->cellText(QStringLiteral("recorded_CARD")), QStringLiteral("$100.00"));
    EXPECT_EQ(screen->cellText(QStringLiteral("totalRecorded")), QStringLiteral("$140.00"));
    // A line not yet counted shows nothing, which differs from one counted as $0.00. The field is
    // disabled because the count comes in through the keypad.
    EXPECT_TRUE(screen->countedField(QStringLiteral("CARD"))->text().isEmpty());
    EXPECT_FALSE(screen->countedField(QStringLiteral("CARD"))->isEnabled());

    count(screen, "CARD", QStringLiteral("90"), "ok");
    EXPECT_EQ(screen->countedField(QStringLiteral("CARD"))->text(), QStringLiteral("$90.00"));
    EXPECT_EQ(screen->cellText(QStringLiteral("diff_CARD")), QStringLiteral("$10.00"));
    // The total holds 90 from CARD alone; the uncounted cash line adds nothing.
    EXPECT_EQ(screen->cellText(QStringLiteral("totalCounted")), QStringLiteral("$90.00"));

    // A new count replaces the old one. 100 recorded less 110 counted is -10, and the minus sign
    // stands after the dollar sign.
    count(screen, "CARD", QStringLiteral("110"), "ok");
    EXPECT_EQ(screen->cellText(QStringLiteral("diff_CARD")), QStringLiteral("$-10.00"));

    // "exit" keeps what was counted; "ok" with nothing typed counts 0.
    count(screen, "CARD", QStringLiteral("5"), "exit");
    EXPECT_EQ(screen->countedField(QStringLiteral("CARD"))->text(), QStringLiteral("$110.00"));
    count(screen, "CARD", QString(), "ok");
    EXPECT_EQ(screen->countedField(QStringLiteral("CARD"))->text(), QStringLiteral("$0.00"));
    EXPECT_EQ(screen->cellText(QStringLiteral("totalCounted")), QStringLiteral("$0.00"));
}

TEST_F(TakingsPageTest, TheCalculatorCountsCashLinesAndItsCancelLeavesTheCount)
{
    TakingsScreenWidget *screen = open();
    ASSERT_TRUE(screen);
    // CASH and UP offer the calculator, while CARD is counted on the keypad alone.
    EXPECT_TRUE(screen->calculatorButton(QStringLiteral("CASH")));
    EXPECT_TRUE(screen->calculatorButton(QStringLiteral("UP")));
    EXPECT_FALSE(screen->calculatorButton(QStringLiteral("CARD")));

    tap(screen->calculatorButton(QStringLiteral("CASH")));
    auto *form = window->findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
    ASSERT_TRUE(form);
    QLineEdit *twenties =
        form->findChild<AppInputField *>(QStringLiteral("count_twentyDollar"))->edit();
    twenties->setFocus(Qt::MouseFocusReason);
    // Two twenties make 40, just what the cash sale recorded, so the difference is 0.
    QTest::keyClicks(twenties, QStringLiteral("2"));
    tap(form->findChild<AppButton *>(QStringLiteral("ok")));
    EXPECT_EQ(screen->countedField(QStringLiteral("CASH"))->text(), QStringLiteral("$40.00"));
    EXPECT_EQ(screen->cellText(QStringLiteral("diff_CASH")), QStringLiteral("$0.00"));

    tap(screen->calculatorButton(QStringLiteral("CASH")));
    // The second tap opens the form again, so it is looked up afresh instead of through the
    // earlier pointer.
    form = window->findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
    ASSERT_TRUE(form);
    tap(form->findChild<AppButton *>(QStringLiteral("cancel")));
    EXPECT_EQ(screen->countedField(QStringLiteral("CASH"))->text(), QStringLiteral("$40.00"));
    EXPECT_EQ(screen->cellText(QStringLiteral("totalCounted")), QStringLiteral("$40.00"));
}

TEST_F(TakingsPageTest, WithoutTheHistoryRightASaveSaysSoAndClosesWithTrue)
{
    // Set before the page opens, since the history button is expected to be missing from the
    // start.
    options().authSettings.userFunctions = QStringList();
    TakingsScreenWidget *screen = open();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(find<AppButton>(QStringLiteral("history")));
    // Queued before the tap: the confirmation is answered with yes, then the success message is
    // expected.
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("taking.sure_finalised"))
        .expect(QStringLiteral("message"), {}, QStringLiteral("save_success"));
    tap(screen->saveButton());
    ASSERT_TRUE(waitUntil([this] { return opened->done(); }));
    // The page closes by itself after the save and hands true to whoever pushed it.
    EXPECT_EQ(opened->value(), std::optional<bool>(true));
    EXPECT_EQ(takingsRows().size(), 1u);
}

TEST_F(TakingsPageTest, WithTheRightASaveShowsTheNewRecordThenGathersTheNextPeriod)
{
    options().authSettings.userFunctions = QStringList{QStringLiteral("POS_TakingsHistory")};
    TakingsScreenWidget *screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(find<AppButton>(QStringLiteral("history")));
    // Only the confirmation is expected here. With the right, the history page takes the place of
    // the success message.
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("taking.sure_finalised"));
    tap(screen->saveButton());
    ASSERT_TRUE(waitUntil(
        [this] { return qobject_cast<FinaliseTakingsHistoryPage *>(nav()->currentPage()); }));
    const Json rows = takingsRows();
    ASSERT_EQ(rows.size(), 1u);
    const QString saved = QString::fromStdString(rows.at(0).at("clientID").get<std::string>());
    const QString savedEnd =
        QString::fromStdString(rows.at(0).at("localEndTime").get<std::string>());
    const auto history = ServiceLocator::find<FinaliseTakingsHistoryController>();
    ASSERT_TRUE(history);
    // The saved record's id is handed to the history controller, which selects it once its load is
    // done.
    EXPECT_EQ(history->selectClientID, saved);
    clock->advance(10);
    ASSERT_TRUE(waitUntil([&] {
        return history->state.selectedRecord.value().clientID.value_or(QString()) == saved;
    }));

    // Back on the takings: the next period starts at the saved end.
    clock->advance(60000);
    nav()->back();
    const auto takings = ServiceLocator::find<FinaliseTakingsController>();
    // The new period starts exactly where the saved one ended, so no sale falls between two
    // periods or into both.
    ASSERT_TRUE(
        waitUntil([&] { return takings->state.takingBill.value().localStartTime == savedEnd; }));
    // Both sales lie in the saved period and nothing was sold since, so the new one starts at
    // zero.
    EXPECT_EQ(JsonNumbers::orZero(takings->state.takingBill.value().totalRecordedAmount), 0.0);
    // The takings page stayed open beneath the history, so the same screen pointer serves again
    // and shows its lines anew.
    EXPECT_TRUE(screen->countedField(QStringLiteral("CARD")));
}

// The same screen with the printer simulator as the default printer and
// drawer, the services' notices collected.
class TakingsDrawerTest : public TakingsPageTest {
protected:
    void SetUp() override
    {
        TakingsPageTest::SetUp();
        if (HasFatalFailure())
            return;
        printer = std::make_unique<PrinterSimProcess>(path(QStringLiteral("jobs")));
        ASSERT_TRUE(printer->start());
        printOnSimulator(*printer, access);
        // The callback holds this fixture's pointer, so the tear-down has to unbind it before the
        // fixture is gone.
        UserNotice::bind([this](QString message) -> QCoro::Task<> {
            notices << message;
            co_return;
        });
    }

    void TearDown() override
    {
        UserNotice::bind({});
        TakingsPageTest::TearDown();
        // The print service goes before the simulator it prints to, which is stopped last.
        ServiceLocator::remove<PrintXService>();
        printer.reset();
    }

    QString job(int number) const
    {
        return QDir(path(QStringLiteral("jobs"))).filePath(QStringLiteral("job-%1.json").arg(number));
    }

    // Waits for the job's file and counts its drawer events. A job without events counts as 0.
    int kicksOf(int number) const
    {
        int found = 0;
        for (const Json &event : printer->awaitJob(number).value("events", Json::array()))
            found += event.value("kind", std::string()) == "drawer" ? 1 : 0;
        return found;
    }

    std::unique_ptr<PrinterSimProcess> printer;
    PrinterAccess access;
    QStringList notices;
};

TEST_F(TakingsDrawerTest, TheButtonKicksOnceWithTheRightAndNotAtAllWithout)
{
    options().authSettings.userFunctions = QStringList{QString::fromLatin1(CashDrawer::kRight)};
    TakingsScreenWidget *screen = open();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->drawerButton()->settings().operateDisabled);
    tap(screen->drawerButton());
    // The print's pauses run on the clock.
    for (int turn = 0; turn < 100 && !QFileInfo::exists(job(1)); ++turn) {
        // Each turn gives the print 100 ms on the test clock and then a short real wait, as the
        // simulator is a process of its own that the test clock does not drive.
        clock->advance(100);
        spinUntil([&] { return QFileInfo::exists(job(1)); }, 30);
    }
    EXPECT_EQ(kicksOf(1), 1);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u',').toStdString();
    EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(u',').toStdString();
    nav()->back();
    // The first push must have ended before the page is opened again, because that replaces the
    // probe.
    ASSERT_TRUE(waitUntil([this] { return opened->done(); }));

    // Without the right the button is greyed, and a press says why.
    options().authSettings.userFunctions = QStringList();
    screen = open();
    ASSERT_TRUE(screen);
    // The button only looks disabled and still takes the tap, which is how the user gets to see
    // the reason.
    EXPECT_TRUE(screen->drawerButton()->settings().operateDisabled);
    tap(screen->drawerButton());
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{Texts::lookup(QStringLiteral("no_permission"))});
    // That nothing is printed can only be shown by waiting: ten turns give a second on the test
    // clock. The first kick was job 1, so a second one would appear as job 2.
    for (int turn = 0; turn < 10; ++turn) {
        clock->advance(100);
        spinUntil([&] { return QFileInfo::exists(job(2)); }, 30);
    }
    EXPECT_FALSE(QFileInfo::exists(job(2)));
}

} // namespace finalise_takings_page_test
} // namespace
