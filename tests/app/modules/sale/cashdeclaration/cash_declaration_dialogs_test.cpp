/*
 * Opens the cash dialogs from the sales screen, types and presses as a cashier would, and checks
 * the labels, the stored rows and the printed tickets. Each dialog's task sits in a TaskProbe: the
 * test waits for the window, scripts the coming questions, presses, and learns from the probe that
 * the dialog has closed and with what. Tests that need a till already open or counted seed their
 * rows straight into the database. The dialogs find one CashDeclarationController through the
 * service locator, so noController() checks that a closed dialog has left none behind for the
 * next.
 */
#include "app/modules/sale/cashdeclaration/cash_declaration_rows.h"
#include "app/modules/sale/cashdeclaration/cash_declaration_screens.h"
#include "app/modules/sale/holdorder/hold_print_fixture.h"
#include "app/modules/sale/sales_window_fixture.h"
#include "support/sqlite_cli.h"
#include "support/task_probe.h"
#include "app/modules/sale/ticking_timer.h"

#include "data/business/cash_float_req.h"
#include "dataservices/cash_declaration_data_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/loyalty/giftcard/gift_card_search_widget.h"
#include "modules/sale/cashdeclaration/cash_declaration_controller.h"
#include "modules/sale/cashdeclaration/widgets/cash_count_form.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_dialog.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_main.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_opening_dialog.h"
#include "modules/sale/cashdeclaration/widgets/cash_in_dialog.h"
#include "modules/sale/home/sales_screen_dialogs.h"
#include "utils/text_tables.h"
#include "utils/time/date_time.h"
#include "utils/time/time_text.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace cash_declaration_dialogs_test {

// Gives the call a result that a probe can hold. home is taken by value and so stays alive in the
// coroutine's frame while it is suspended.
QCoro::Task<bool> cashFloat(std::shared_ptr<HomeController> home)
{
    co_await home->cashFloat();
    co_return true;
}

// The same wrapping for the gift card search; this task goes on until the search is closed.
QCoro::Task<bool> giftCardSale()
{
    co_await GiftCardSearchWidget::showForSale();
    co_return true;
}

// The sales screen's cash dialogs, drawn, on till M1 of the shop, printing
// on the printer simulator. The questions and messages are scripted; the
// declaration dialogs are the real ones.
class CashDialogsTest : public CashDeclarationScreens<SalesWindowFixture> {
protected:
    void SetUp() override
    {
        SalesWindowFixture::SetUp();
        // The cash summary needs a till: without a machine ID it fails to load, as a test below
        // shows by clearing it.
        configXService().machineID = QStringLiteral("M1");
        options().authSettings.userCode = QStringLiteral("manager");
        options().authSettings.userName = QStringLiteral("Demo Manager");
        // The real dialogs are drawn by the home controller, while questions and messages go
        // through the locator to the scripted object.
        home->setDialogs(std::make_shared<SalesScreenDialogs>());
        ServiceLocator::put<SalesDialogs>(dialogs);
        // The simulator writes its jobs into this folder, where jobPrinted() looks for them.
        printer = std::make_unique<PrinterSimProcess>(path(QStringLiteral("jobs")));
        ASSERT_TRUE(printer->start());
        printOnSimulator(*printer, access);
    }
    void TearDown() override
    {
        // The window is taken down first, while the scripted dialogs and the printer it may still
        // use are there.
        SalesWindowFixture::TearDown();
        ServiceLocator::remove<SalesDialogs>();
        printer.reset();
    }

    void storeDeclaration(const char *id, bool isOpening, double total, const char *end, qint64 syncStatus)
    {
        // The last value is the total in whole hundreds, so 200.0 gives 2. Anything below a
        // hundred is cut off, which suits the round totals used here.
        CashDeclarationRow{id, isOpening, total, "", end, syncStatus, 0, 0, qint64(total / 100)}.store();
    }
    // The cash float of the period, as the float form stores it.
    void storeCashFloat(const char *id, double in, double out)
    {
        // Dated 09:00, an hour after the openings these tests seed, so the float falls within the
        // period that the closing adds up.
        storeRows<CashFloatReq>(Json::array({{{"requestID", id},
                                              {"deptCode", configXService().deptCode.toStdString()},
                                              {"machineID", "M1"},
                                              {"opDate", "2024-03-05T09:00:00.000"},
                                              {"cashIn", in},
                                              {"cashOut", out},
                                              {"opUser", "manager"},
                                              {"syncStatus", 1}}}));
    }

    // The lines of a printed ticket, once its cut has come.
    QStringList ticket(int job)
    {
        Json transcript;
        // A job can be read before it is complete, so it is fetched again until a cut is among its
        // events. Without one the check fails, but the lines read so far are still returned for
        // the messages that follow.
        const bool cut = spinUntil([&] {
            transcript = printer->awaitJob(job);
            for (const Json &event : transcript.value("events", Json::array()))
                if (event.value("kind", std::string()) == "cut")
                    return true;
            return false;
        });
        EXPECT_TRUE(cut) << "job " << job;
        return transcript.is_null() ? QStringList() : PrinterSimProcess::linesOf(transcript);
    }
    int cuts(int job)
    {
        // Counts the cuts within one job, which tells a ticket printed twice in one go from a
        // single one.
        int found = 0;
        for (const Json &event : printer->awaitJob(job).value("events", Json::array()))
            found += event.value("kind", std::string()) == "cut" ? 1 : 0;
        return found;
    }
    // Looks once and does not wait, so it can only show that a job is missing after the flow that
    // would have printed it has ended.
    bool jobPrinted(int job) const { return QFileInfo::exists(path(QStringLiteral("jobs/job-%1.json").arg(job))); }

    PrinterAccess access;
    std::unique_ptr<PrinterSimProcess> printer;
};

TEST_F(CashDialogsTest, TheOpeningCountIsStoredPrintedAndNotAskedAgain)
{
    TaskProbe<bool> first(openingDeclaration(home));
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationOpeningDialog>() != nullptr; }));
    auto *dialog = shown<CashDeclarationOpeningDialog>();
    EXPECT_EQ(label(dialog, "title"), QStringLiteral("Opening Cash Declaration"));
    EXPECT_EQ(label(dialog, "label"), QStringLiteral("Opening Cash"));
    // The label is filled by a load that can end after the dialog has appeared, so the test waits
    // for it before it types.
    ASSERT_TRUE(waitUntil([&] { return label(dialog, "cashInAmount") == QStringLiteral("$0.00"); }));
    // The untouched field shows its start value "0.0"; a count rewrites it with two places.
    EXPECT_EQ(amountText(), QStringLiteral("0.0"));
    typeInto(count("hundredDollar"), QStringLiteral("2"));
    EXPECT_EQ(label(dialog, "total"), QStringLiteral("$200.00"));
    EXPECT_EQ(amountText(), QStringLiteral("200.00"));
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("need_declaration_print_tips"));
    press(dialog, "submit");
    ASSERT_TRUE(waitDriven([&] { return first.done(); }));
    EXPECT_TRUE(dialogs->scriptDone());

    // Read from the file itself, to see the columns as they are stored rather than as the data
    // service returns them.
    const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT * FROM gy_cashdeclaration"));
    ASSERT_EQ(rows.size(), 1u) << rows.dump();
    const Json &row = rows.at(0);
    EXPECT_EQ(row.at("isOpening"), 1);
    EXPECT_EQ(row.at("syncStatus"), 1);
    EXPECT_EQ(row.at("totalAmount"), 200.0);
    // The 200.00 counted are the total; opening stays 0, since an opening is not compared with
    // anything.
    EXPECT_EQ(row.at("opening"), 0.0);
    // The till's first period starts a year back, as its summary reads it.
    const QDateTime start = QDateTime::fromString(QString::fromStdString(row.at("startDateTime").get<std::string>()), Qt::ISODateWithMs);
    const QDateTime end = QDateTime::fromString(QString::fromStdString(row.at("endDateTime").get<std::string>()), Qt::ISODateWithMs);
    ASSERT_TRUE(start.isValid()) << row.dump();
    // 31536000 seconds are 365 days. The 60 on top allow for time passing between working out the
    // start and the end.
    EXPECT_GE(start.secsTo(end), 31536000);
    EXPECT_LE(start.secsTo(end), 31536000 + 60);
    EXPECT_EQ(row.at("hundredDollar"), 2);
    EXPECT_EQ(row.at("userCode"), "manager");

    const QStringList lines = ticket(1);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Cash Openning Declaration"))) << text.toStdString();
    // On an opening's ticket "Start Time:" is the moment of the count, taken from the row's end
    // time and not from its start a year back.
    const QString counted = dateTimeString(QString::fromStdString(row.at("endDateTime").get<std::string>()));
    EXPECT_FALSE(counted.isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("Start Time:") + counted)) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Total:$200.00"))) << text.toStdString();
    // These rows belong to a closing's ticket; an opening has neither an expected amount nor an
    // end to show.
    for (const char *absent : {"Expected:", "Openning:", "Diff.:", "End Time:"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;
    EXPECT_EQ(cuts(1), 1);
    EXPECT_TRUE(noController());

    // The till is open now: the next start asks nothing.
    TaskProbe<bool> second(openingDeclaration(home));
    // The task must end by itself, with no press, since the stored opening is found.
    ASSERT_TRUE(waitUntil([&] { return second.done(); }));
    EXPECT_FALSE(shown<CashDeclarationOpeningDialog>());
}

TEST_F(CashDialogsTest, CancelStoresNoOpeningAndATapBesideItDoesNotClose)
{
    // The second round shows that a cancelled opening leaves the till unopened: the question comes
    // again, with a new controller.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TaskProbe<bool> asked(openingDeclaration(home));
        ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationOpeningDialog>() != nullptr; }));
        // This point in the window's corner lies outside the dialog. The events are run
        // afterwards, so that a close set off by the click would be seen.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(3, 3));
        FakeClock::drainEvents();
        EXPECT_FALSE(asked.done());
        // Something is counted first, so that cancelling has a count to throw away.
        typeInto(count("fiftyDollar"), QStringLiteral("1"));
        press(shown<CashDeclarationOpeningDialog>(), "cancel");
        ASSERT_TRUE(waitUntil([&] { return asked.done(); }));
        EXPECT_TRUE(declarations().isEmpty());
        EXPECT_TRUE(noController());
    }
}

TEST_F(CashDialogsTest, TheClosingDialogLetsTheCashierLeaveOrStayWithoutSaving)
{
    // The answer tells the sales screen whether the cashier may go: "exit_temp" gives true and
    // "cancel" false. Neither stores the three tens typed below.
    for (const auto &[button, mayLeave] : {std::pair{"exit_temp", true}, std::pair{"cancel", false}}) {
        SCOPED_TRACE(button);
        TaskProbe<bool> asked(home->closingCashDeclaration());
        ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationClosingDialog>() != nullptr; }));
        auto *dialog = shown<CashDeclarationClosingDialog>();
        EXPECT_EQ(label(dialog, "title"), QStringLiteral("Closing Cash Declaration"));
        typeInto(count("tenDollar"), QStringLiteral("3"));
        press(dialog, button);
        ASSERT_TRUE(waitUntil([&] { return asked.done(); }));
        EXPECT_EQ(asked.value(), mayLeave);
        EXPECT_TRUE(declarations().isEmpty());
        EXPECT_TRUE(noController());
    }
}

TEST_F(CashDialogsTest, AClosingIsComparedWithTheExpectedCashAndFinishedWithItsCashIn)
{
    // Opened with 200.00 and ended at 08:00, the time at which the closing's period has to start.
    storeDeclaration("open-1", true, 200.0, "2024-03-05T08:00:00.000", 1);
    storeCashFloat("float-in", 50.0, 0.0);
    storeCashFloat("float-out", 0.0, 20.0);
    configXService().closingCashInEnable = true;
    configXService().closingCashInDefaultAmount = 200.0;

    TaskProbe<bool> leaving(home->closingCashDeclaration());
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationClosingDialog>() != nullptr; }));
    // 200 opened + 50 in − 20 out, counted exactly.
    typeInto(count("hundredDollar"), QStringLiteral("2"));
    typeInto(count("twentyDollar"), QStringLiteral("1"));
    typeInto(count("tenDollar"), QStringLiteral("1"));
    EXPECT_EQ(amountText(), QStringLiteral("230.00"));
    press(shown<CashDeclarationClosingDialog>(), "submit");
    auto *result = resultShowing("totalAmount", QStringLiteral("$230.00"));
    ASSERT_TRUE(result);
    const QList<CashDeclarationReq> stored = declarations();
    // The seeded opening and the closing just counted; the closing is stored at "submit", before
    // its result is shown.
    ASSERT_EQ(stored.size(), 2);
    // Kept apart from the widget, which is gone by the time the finished row is read.
    const QString closingID = result->controller().requestID;
    const std::optional<CashDeclarationReq> counted = declaration(closingID);
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->syncStatus, 3);
    EXPECT_EQ(counted->opening, JsonNumber(200.0));
    EXPECT_EQ(counted->startDateTime, QStringLiteral("2024-03-05T08:00:00.000"));
    // 200.00 + 0.00 + 50.00 - 20.00 = 230.00, and counted less expected is 0.00. The start time is
    // shown with the day first.
    for (const auto &[name, text] : {std::pair{"expectedAmount", "$230.00"}, std::pair{"openingAmount", "$200.00"},
                                     std::pair{"cashReceived", "$0.00"}, std::pair{"cashIn", "$50.00"},
                                     std::pair{"cashOut", "$20.00"}, std::pair{"cashDifference", "$0.00"},
                                     std::pair{"startTime", "5/3/2024 08:00"}})
        EXPECT_EQ(label(result, name), QString::fromUtf8(text)) << name;
    EXPECT_EQ(result->value("cashDifference")->palette().color(QPalette::WindowText), AppColorStyle::accentWarning());

    // Notes typed on the result are stored as the row's reason when the closing is finished.
    typeInto(result->findChild<AppInputField *>(QStringLiteral("notes")), QStringLiteral("till balanced"));
    // The cash-in starts at the shop's default of 200.0, because it is switched on above.
    finishWithCashIn(result, QStringLiteral("200.0"));
    ASSERT_TRUE(waitDriven([&] { return leaving.done(); }));
    EXPECT_TRUE(leaving.value());
    EXPECT_TRUE(dialogs->scriptDone());
    // A ticket that fails to build would leave only a toast, so an empty list is part of the proof
    // that printing went well.
    EXPECT_TRUE(dialogs->toasts().isEmpty()) << dialogs->toasts().join(u',').toStdString();

    const std::optional<CashDeclarationReq> finished = declaration(closingID);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->syncStatus, 1);
    EXPECT_EQ(finished->closingCashIn, JsonNumber(200.0));
    EXPECT_EQ(finished->reason, QStringLiteral("till balanced"));
    const QStringList lines = ticket(1);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Cash Closing Declaration"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Start Time:5/3/2024 08:00"))) << text.toStdString();
    for (const char *row : {"End Time:", "Expected:$230.00", "Openning:$200.00", "Diff.:$0.00", "Total:$230.00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(row))) << row << "\n" << text.toStdString();
    EXPECT_TRUE(noController());

    // The next opening starts from the cash left in the drawer.
    expectNextOpeningWith(QStringLiteral("$200.00"));
}

TEST_F(CashDialogsTest, AShortfallShowsInDangerAndAClosingLeftUnfinishedComesBackWithoutACount)
{
    storeDeclaration("open-1", true, 200.0, "2024-03-05T08:00:00.000", 1);
    storeCashFloat("float-in", 50.0, 0.0);
    storeCashFloat("float-out", 0.0, 20.0);
    TaskProbe<bool> leaving(home->closingCashDeclaration());
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationClosingDialog>() != nullptr; }));
    // Typed as one amount instead of counted in pieces: 225.00 - 230.00 = -5.00, shown with the
    // sign behind the dollar.
    typeInto(form()->amountField(), QStringLiteral("225"));
    press(shown<CashDeclarationClosingDialog>(), "submit");
    auto *result = resultShowing("cashDifference", QStringLiteral("$-5.00"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value("cashDifference")->palette().color(QPalette::WindowText), AppColorStyle::accentDanger());
    // Leaving from the result closes the dialog with true but leaves the row at 3, so the closing
    // is still to be finished.
    press(result, "exit_temp");
    ASSERT_TRUE(waitUntil([&] { return leaving.done(); }));
    EXPECT_TRUE(leaving.value());
    EXPECT_TRUE(noController());
    ASSERT_EQ(declarations().size(), 2);

    // Still counted, not finished: no opening; leaving shows the same result.
    TaskProbe<bool> noOpening(openingDeclaration(home));
    ASSERT_TRUE(waitUntil([&] { return noOpening.done(); }));
    // A counted closing that waits to be finished keeps the opening from being asked, although no
    // new day has been opened.
    EXPECT_FALSE(shown<CashDeclarationOpeningDialog>());
    TaskProbe<bool> again(home->closingCashDeclaration());
    ASSERT_TRUE(resultShowing("cashDifference", QStringLiteral("$-5.00")));
    // The stored count is used again, so the cashier comes straight to the result; a second count
    // would add another closing row.
    EXPECT_FALSE(shown<CashDeclarationClosingDialog>());
    EXPECT_EQ(label(shown<CashDeclarationClosingMain>(), "expectedAmount"), QStringLiteral("$230.00"));
    press(shown<CashDeclarationClosingMain>(), "exit_temp");
    ASSERT_TRUE(waitUntil([&] { return again.done(); }));
    EXPECT_TRUE(again.value());
    // Showing the result twice changed no status: the opening stays at 1 and the closing at 3.
    for (const CashDeclarationReq &row : declarations())
        EXPECT_EQ(row.syncStatus, row.isOpening ? 1 : 3);
    EXPECT_TRUE(noController());
}

// Two ways to finish without cash left in the drawer: answering no to the cash-in question, or
// answering yes and then choosing no cash-in in the dialog. Both must store 0.00.
TEST_F(CashDialogsTest, DecliningTheCashInOrNoCashInFinishesWithNone)
{
    struct Case {
        const char *name;
        bool cashInNow;
        bool enabled;
    };
    for (const Case &c : {Case{"declined", false, true}, Case{"no cash in after counting", true, false}}) {
        SCOPED_TRACE(c.name);
        // Both rounds seed the same IDs, so the rows of the round before have to go first.
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM gy_cashdeclaration")));
        storeDeclaration("open-1", true, 100.0, "2024-03-05T08:00:00.000", 1);
        // Seeded as already counted, so that leaving opens the result at once.
        storeDeclaration("close-1", false, 100.0, "2024-03-05T10:00:00.000", 3);
        configXService().closingCashInEnable = c.enabled;
        configXService().closingCashInDefaultAmount = 200.0;
        TaskProbe<bool> leaving(home->closingCashDeclaration());
        ASSERT_TRUE(resultShowing("totalAmount", QStringLiteral("$100.00")));
        dialogs->expect(QStringLiteral("confirm"), c.cashInNow, QStringLiteral("cash_in_now_tips"));
        // Scripted before the press: a quick database may reach the print
        // question while the press is still being handled.
        if (!c.cashInNow)
            dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("need_declaration_print_tips"));
        press(shown<CashDeclarationClosingMain>(), "exit_session");
        if (c.cashInNow) {
            ASSERT_TRUE(waitUntil([&] { return shown<CashInDialog>() != nullptr; }));
            // Switched off: the cash-in starts at nothing.
            EXPECT_EQ(amountText(), QStringLiteral("0.0"));
            // 200.00 is counted on purpose before the no-cash-in button is pressed: the finished
            // row must still hold 0.00, so the button throws the count away.
            typeInto(count("hundredDollar"), QStringLiteral("2"));
            EXPECT_EQ(amountText(), QStringLiteral("200.00"));
            dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("need_declaration_print_tips"));
            press(shown<CashInDialog>(), "closing_no_cash_in");
        }
        ASSERT_TRUE(waitUntil([&] { return leaving.done(); }));
        EXPECT_TRUE(dialogs->scriptDone());
        const std::optional<CashDeclarationReq> finished = declaration(QStringLiteral("close-1"));
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->syncStatus, 1);
        EXPECT_EQ(finished->closingCashIn, JsonNumber(0.0));
        // Neither round asks for a ticket, so the first job is missing after both.
        EXPECT_FALSE(jobPrinted(1));
        EXPECT_TRUE(noController());
    }
}

// The second click follows with no wait in between, so it can arrive before the first has closed
// its dialog. It must cause no second row, question, window or ticket.
TEST_F(CashDialogsTest, TwoClicksInOneTurnStoreAndFinishOnce)
{
    // Opening "submit".
    TaskProbe<bool> first(openingDeclaration(home));
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationOpeningDialog>() != nullptr; }));
    typeInto(count("fiftyDollar"), QStringLiteral("2"));
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("need_declaration_print_tips"));
    auto *submit = shown<CashDeclarationOpeningDialog>()->findChild<AppButton *>(QStringLiteral("submit"));
    QTest::mouseClick(submit, Qt::LeftButton);
    QTest::mouseClick(submit, Qt::LeftButton);
    ASSERT_TRUE(waitDriven([&] { return first.done(); }));
    EXPECT_EQ(declarations().size(), 1);
    // Only one question is scripted, and the list of those asked shows that no second came up.
    EXPECT_EQ(dialogs->asks(), QStringList{QStringLiteral("confirm need_declaration_print_tips")});
    // The first ticket is waited for to its cut, so that the check for a second job is not made
    // too early.
    ticket(1);
    EXPECT_FALSE(jobPrinted(2));

    // Closing "submit", then "exit_session".
    dialogs->clearAsks();
    TaskProbe<bool> leaving(home->closingCashDeclaration());
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationClosingDialog>() != nullptr; }));
    typeInto(count("fiftyDollar"), QStringLiteral("2"));
    // Looked up again, because the earlier pointer belongs to the opening dialog, which has
    // closed.
    submit = shown<CashDeclarationClosingDialog>()->findChild<AppButton *>(QStringLiteral("submit"));
    QTest::mouseClick(submit, Qt::LeftButton);
    QTest::mouseClick(submit, Qt::LeftButton);
    ASSERT_TRUE(resultShowing("totalAmount", QStringLiteral("$100.00")));
    EXPECT_EQ(declarations().size(), 2);
    // Two results on top of each other would also mean two controllers finishing the same closing.
    EXPECT_EQ(window->findChildren<CashDeclarationClosingMain *>().size(), 1);
    dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("cash_in_now_tips"));
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("need_declaration_print_tips"));
    auto *finish = shown<CashDeclarationClosingMain>()->findChild<AppButton *>(QStringLiteral("exit_session"));
    QTest::mouseClick(finish, Qt::LeftButton);
    QTest::mouseClick(finish, Qt::LeftButton);
    ASSERT_TRUE(waitDriven([&] { return leaving.done(); }));
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(dialogs->asks(), (QStringList{QStringLiteral("confirm cash_in_now_tips"),
                                            QStringLiteral("confirm need_declaration_print_tips")}));
    // The opening's ticket was job 1, so the closing's is job 2 and a third would be a repeat.
    ticket(2);
    EXPECT_FALSE(jobPrinted(3));
    // Finishing updates the counted closing in place; the opening and that closing remain the only
    // rows.
    EXPECT_EQ(declarations().size(), 2);
    EXPECT_TRUE(noController());
}

TEST_F(CashDialogsTest, TheCountFormCountsWholePiecesAndATypedAmountReplacesThem)
{
    TaskProbe<bool> asked(openingDeclaration(home));
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationOpeningDialog>() != nullptr; }));
    CashDeclarationController &controller = shown<CashDeclarationOpeningDialog>()->controller();
    // Reads the total from the controller, since the amount field can show another text for the
    // same amount.
    const auto total = [&] { return controller.state.cashTotal.value().toFixedString(2); };

    // One piece of each.
    for (const CashDenomination &denomination : CashDenominations::all())
        typeInto(count(denomination.key), QStringLiteral("1"));
    // 100 + 50 + 20 + 10 + 5 + 2 + 1 + 0.50 + 0.20 + 0.10 + 0.05 = 188.85.
    EXPECT_EQ(total(), QStringLiteral("188.85"));
    EXPECT_EQ(amountText(), QStringLiteral("188.85"));

    // Neither a point nor a sign is typed into a count; pasted letters count nothing.
    for (const char *typed : {"1.5", "-2"}) {
        typeInto(count("tenDollar"), QString::fromLatin1(typed));
        EXPECT_NE(count("tenDollar")->text(), QString::fromLatin1(typed));
        // Only the point or the sign is dropped and the digits around it stay: "1.5" becomes 15
        // pieces and "-2" becomes 2.
        EXPECT_EQ(controller.denominationCounts[7], typed[0] == '1' ? 15 : 2) << typed;
    }
    // Emptied first, so that the 0 after the paste comes from the pasted letters and not from text
    // added to the old count.
    typeInto(count("tenDollar"), QString());
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    count("tenDollar")->edit()->paste();
    EXPECT_EQ(controller.denominationCounts[7], 0);

    // A negative amount is refused aloud; the counts stay.
    typeInto(form()->amountField(), QStringLiteral("-5"));
    // The field is emptied and the total falls to 0.00, but the pieces typed before are still in
    // their fields, unlike after an amount that is accepted.
    EXPECT_EQ(amountText(), QString());
    EXPECT_EQ(total(), QStringLiteral("0.00"));
    auto *warning = window->findChild<QLabel *>(QStringLiteral("snackBarMessage"));
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->text(), Texts::lookup(QStringLiteral("cash_amount_must_be_greater_zero")));
    EXPECT_EQ(count("hundredDollar")->text(), QStringLiteral("1"));

    // A typed amount empties the counts; a later count is the total again.
    typeInto(form()->amountField(), QStringLiteral("120.5"));
    EXPECT_EQ(total(), QStringLiteral("120.50"));
    for (const CashDenomination &denomination : CashDenominations::all())
        EXPECT_EQ(count(denomination.key)->text(), QString()) << denomination.key;
    // 2 x 5 = 10.00 takes the place of the typed 120.50 and is not added to it.
    typeInto(count("fiveDollar"), QStringLiteral("2"));
    EXPECT_EQ(amountText(), QStringLiteral("10.00"));
    EXPECT_EQ(total(), QStringLiteral("10.00"));
    // Three places are not typed.
    typeInto(form()->amountField(), QStringLiteral("12.345"));
    // The third decimal is left out, so the text ends at 12.34 and is not rounded up to 12.35.
    EXPECT_EQ(amountText(), QStringLiteral("12.34"));

    // Emptying the amount: nothing counted.
    typeInto(count("fiveDollar"), QStringLiteral("2"));
    typeInto(form()->amountField(), QString());
    EXPECT_EQ(total(), QStringLiteral("0.00"));
    // An empty amount clears the pieces as a typed one does, which the two fives entered just
    // before make visible.
    EXPECT_EQ(count("fiveDollar")->text(), QString());

    // Three 0.05 store exactly 0.15.
    typeInto(count("fiveCent"), QStringLiteral("3"));
    dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("need_declaration_print_tips"));
    press(shown<CashDeclarationOpeningDialog>(), "submit");
    ASSERT_TRUE(waitUntil([&] { return asked.done(); }));
    const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT totalAmount, fiveCent FROM gy_cashdeclaration"));
    ASSERT_EQ(rows.size(), 1u);
    // The dumped number shows small errors: adding 0.05 three times as a double gives
    // 0.15000000000000002, so the sum has to be made in decimals.
    EXPECT_EQ(rows.at(0).at("totalAmount").dump(), "0.15");
    EXPECT_EQ(rows.at(0).at("fiveCent"), 3);
}

TEST_F(CashDialogsTest, AScannerReadIntoACountIsRefusedAndNoOpeningIsStoredWithIt)
{
    TaskProbe<bool> asked(openingDeclaration(home));
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationOpeningDialog>() != nullptr; }));
    CashDeclarationController &controller = shown<CashDeclarationOpeningDialog>()->controller();
    const QString refusal = Texts::lookupPositional(QStringLiteral("input_number_max_limit"), {QStringLiteral("9999")});
    // The label is made only when a warning shows, so it is looked up on each call and gives an
    // empty text until then.
    const auto warning = [&] {
        auto *shown = window->findChild<QLabel *>(QStringLiteral("snackBarMessage"));
        return shown ? shown->text() : QString();
    };

    // 2 typed, then the scanner's code and Enter into the focused field.
    typeInto(count("hundredDollar"), QStringLiteral("2"));
    QTest::keyClicks(count("hundredDollar")->edit(), QStringLiteral("9300000000088"));
    QTest::keyClick(count("hundredDollar")->edit(), Qt::Key_Return);
    // The field takes nine characters, the 2 and the first eight digits of the code. They stay
    // visible, while the count behind them is 0.
    EXPECT_EQ(count("hundredDollar")->text(), QStringLiteral("293000000"));
    EXPECT_EQ(controller.denominationCounts[10], 0);
    EXPECT_EQ(controller.state.cashTotal.value().toFixedString(2), QStringLiteral("0.00"));
    // While typing, the refusal is a bar on the screen; at "submit" it comes as a message, which
    // is why that one is scripted.
    EXPECT_EQ(warning(), refusal);
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("input_number_max_limit"));
    press(shown<CashDeclarationOpeningDialog>(), "submit");
    FakeClock::drainEvents();
    EXPECT_TRUE(dialogs->scriptDone());
    // The queued events have run by now, so a save that went through would have closed the dialog.
    EXPECT_FALSE(asked.done());
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT * FROM gy_cashdeclaration")).size(), 0u);

    // A pasted count is held to the same limit; one a drawer holds is taken.
    typeInto(count("hundredDollar"), QString());
    QApplication::clipboard()->setText(QStringLiteral("12345"));
    count("hundredDollar")->edit()->paste();
    // Five digits fit into the field, so here it is the limit of 9999 that refuses the count and
    // not the field's length.
    EXPECT_EQ(controller.denominationCounts[10], 0);
    EXPECT_FALSE(controller.countsAccepted());
    typeInto(count("hundredDollar"), QString());
    QApplication::clipboard()->setText(QStringLiteral("9999"));
    count("hundredDollar")->edit()->paste();
    EXPECT_EQ(controller.denominationCounts[10], 9999);
    // 9999 x 100 = 999900.00, the largest total this one field can give.
    EXPECT_EQ(controller.state.cashTotal.value().toFixedString(2), QStringLiteral("999900.00"));
    EXPECT_TRUE(controller.countsAccepted());
}

TEST_F(CashDialogsTest, TheCurrencySignFollowsTheAccount)
{
    // The setting is a function the app calls for the account; it is kept here and put back at the
    // end.
    const auto account = options().parameterSettings.accInformation;
    // Currency 1 and 5 have signs of their own; 2 and an account without a currency both show the
    // dollar sign.
    for (const auto &[currency, sign] : {std::pair{std::optional<qint64>(1), "\uFFE5"},
                                         std::pair{std::optional<qint64>(5), "\u09F3"},
                                         std::pair{std::optional<qint64>(2), "$"},
                                         std::pair{std::optional<qint64>(), "$"}}) {
        SCOPED_TRACE(currency.value_or(-1));
        // The function runs after this line, when a dialog asks for the account, so it takes a
        // copy of the currency.
        options().parameterSettings.accInformation = [currency] {
            AccInformationSetting account;
            account.currency = currency;
            return std::optional<AccInformationSetting>(account);
        };
        TaskProbe<bool> asked(openingDeclaration(home));
        ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationOpeningDialog>() != nullptr; }));
        // Each round opens a new dialog, because the changed account has to be in place before the
        // form is drawn.
        EXPECT_EQ(label(form(), "currencySign"), QString::fromUtf8(sign));
        press(shown<CashDeclarationOpeningDialog>(), "cancel");
        ASSERT_TRUE(waitUntil([&] { return asked.done(); }));
    }
    options().parameterSettings.accInformation = account;
}

TEST_F(CashDialogsTest, FailedLoadsAndRefusedSavesKeepTheDialogAndTheCount)
{
    // An add refused by the database: its message, the count kept.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "CREATE TRIGGER refuse_cash BEFORE INSERT ON gy_cashdeclaration BEGIN SELECT RAISE(ABORT, 'till locked'); END")));
    TaskProbe<bool> asked(openingDeclaration(home));
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationOpeningDialog>() != nullptr; }));
    typeInto(count("twentyDollar"), QStringLiteral("4"));
    dialogs->expect(QStringLiteral("message"));
    press(shown<CashDeclarationOpeningDialog>(), "submit");
    ASSERT_TRUE(waitUntil([&] { return dialogs->scriptDone(); }));
    // The text given by the trigger must reach the cashier, so the message is checked for it and
    // not only for having come.
    EXPECT_TRUE(dialogs->asks().first().contains(QStringLiteral("till locked"))) << dialogs->asks().first().toStdString();
    EXPECT_FALSE(asked.done());
    EXPECT_EQ(count("twentyDollar")->text(), QStringLiteral("4"));
    press(shown<CashDeclarationOpeningDialog>(), "cancel");
    ASSERT_TRUE(waitUntil([&] { return asked.done(); }));
    // The trigger stops each insert into this table, so it has to go before the rows of the later
    // cases are seeded.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TRIGGER refuse_cash")));

    // A summary that cannot load: its message at the show, and again at
    // "submit", which stores nothing.
    dialogs->clearAsks();
    // Without a machine ID the summary cannot be loaded. The dialog still opens, so the message
    // and the window are waited for together.
    configXService().machineID.clear();
    dialogs->expect(QStringLiteral("message"));
    TaskProbe<bool> leaving(home->closingCashDeclaration());
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationClosingDialog>() != nullptr && dialogs->scriptDone(); }));
    dialogs->expect(QStringLiteral("message"));
    // The summary is needed again for saving, so "submit" fails in the same way and neither a row
    // nor a result may follow.
    press(shown<CashDeclarationClosingDialog>(), "submit");
    ASSERT_TRUE(waitUntil([&] { return dialogs->scriptDone(); }));
    EXPECT_FALSE(shown<CashDeclarationClosingMain>());
    EXPECT_TRUE(declarations().isEmpty());
    press(shown<CashDeclarationClosingDialog>(), "cancel");
    ASSERT_TRUE(waitUntil([&] { return leaving.done(); }));
    EXPECT_FALSE(leaving.value());
    // Put back, as the closings below must be found for this till.
    configXService().machineID = QStringLiteral("M1");

    // A close that changes no row: not finished, the result stays open, and
    // a row still there stays counted.
    struct Case {
        const char *name;
        const char *change;
        bool rowStays;
    };
    // In both cases the update raises no error. The delete leaves no row to match, and
    // RAISE(IGNORE) makes SQLite skip the update silently, so the failure shows only in the number
    // of rows changed.
    for (const Case &c :
         {Case{"the row went away", "DELETE FROM gy_cashdeclaration", false},
          Case{"the update was skipped",
               "CREATE TRIGGER keep_counted BEFORE UPDATE ON gy_cashdeclaration BEGIN SELECT RAISE(IGNORE); END", true}}) {
        SCOPED_TRACE(c.name);
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM gy_cashdeclaration")));
        storeDeclaration("close-1", false, 100.0, "2024-03-05T10:00:00.000", 3);
        dialogs->clearAsks();
        TaskProbe<bool> unfinished(home->closingCashDeclaration());
        ASSERT_TRUE(resultShowing("totalAmount", QStringLiteral("$100.00")));
        // Done after the result has loaded; a row deleted earlier would have led to a new count
        // instead.
        awaitTask(dbDataProvider().executeSql(QString::fromLatin1(c.change)));
        dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("cash_in_now_tips"));
        // The failure comes in place of the print question, which is not scripted: no ticket is
        // offered for a closing that was not finished.
        dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("save_fail"));
        press(shown<CashDeclarationClosingMain>(), "exit_session");
        ASSERT_TRUE(waitUntil([&] { return dialogs->scriptDone(); }));
        FakeClock::drainEvents();
        // The result has to stay open, so that the cashier can try again or leave with "exit_temp"
        // as below.
        EXPECT_TRUE(shown<CashDeclarationClosingMain>());
        EXPECT_FALSE(unfinished.done());
        const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT syncStatus, closingCashIn FROM gy_cashdeclaration"));
        EXPECT_EQ(rows.size(), c.rowStays ? 1u : 0u) << rows.dump();
        if (c.rowStays) {
            EXPECT_EQ(rows.at(0).at("syncStatus"), 3);
        }
        press(shown<CashDeclarationClosingMain>(), "exit_temp");
        ASSERT_TRUE(waitUntil([&] { return unfinished.done(); }));
        EXPECT_TRUE(noController());
    }
    // This trigger stops updates only, so the DELETE that starts a round is not held up by it and
    // it can stay until both are over.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TRIGGER keep_counted")));
}

// Shows the cash-in dialog by itself. The texts are locals of the coroutine and so live until the
// dialog has answered.
QCoro::Task<std::optional<int>> cashInAnswer(Decimal start)
{
    const QString title = QStringLiteral("Cash in");
    const QString amountLabel = QStringLiteral("In Amount");
    const QString requestID = QStringLiteral("close-1");
    const std::optional<int> answer = co_await CashInDialog::show(start, title, amountLabel, requestID);
    co_return answer;
}

TEST_F(CashDialogsTest, TheCashInDialogAnswersTwoForNoCashInAndNothingWhenItsCountIsConfirmed)
{
    struct Case {
        const char *button;
        std::optional<int> answer;
        const char *total;
    };
    // The answer says only whether there is no cash-in, which is 2. After "confirm" it is empty,
    // and the amount has to be read from the controller's total.
    for (const Case &c : {Case{"closing_no_cash_in", 2, "0.00"}, Case{"confirm", std::nullopt, "70.00"}}) {
        SCOPED_TRACE(c.button);
        TaskProbe<std::optional<int>> asked(cashInAnswer(Decimal(200, 0)));
        ASSERT_TRUE(waitUntil([&] { return shown<CashInDialog>() != nullptr; }));
        // Held by the test, because the total is read after the dialog has closed and the locator
        // has let the controller go.
        std::shared_ptr<CashDeclarationController> controller = ServiceLocator::find<CashDeclarationController>();
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->requestID, QStringLiteral("close-1"));
        EXPECT_EQ(amountText(), QStringLiteral("200.0"));
        // The count replaces the 200.0 the dialog starts with: 50 + 20 = 70.00 and not 270.00.
        typeInto(count("fiftyDollar"), QStringLiteral("1"));
        typeInto(count("twentyDollar"), QStringLiteral("1"));
        press(shown<CashInDialog>(), c.button);
        ASSERT_TRUE(waitUntil([&] { return asked.done(); }));
        EXPECT_EQ(asked.value(), c.answer);
        EXPECT_EQ(controller->state.cashTotal.value().toFixedString(2), QString::fromLatin1(c.total));
        // The test gives up its own hold first, so that nothing of this round is left when the
        // check runs.
        controller.reset();
        EXPECT_TRUE(noController());
    }
}

// Checks each dialog in turn while it is open, because timers of the sales screen have to go on
// behind it.
TEST_F(CashDialogsTest, TimersKeepRunningWhileEachDialogIsOpen)
{
    const TickingTimer timer;
    // The wait of the window fixture is handed over as a function, so the ticks are watched in the
    // same way the other steps wait.
    const auto keepsTicking = [&] { return timer.keepsTicking(&SalesWindowFixture::waitUntil); };
    TaskProbe<bool> openingShown(openingDeclaration(home));
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationOpeningDialog>() != nullptr; }));
    EXPECT_TRUE(keepsTicking());
    press(shown<CashDeclarationOpeningDialog>(), "cancel");
    ASSERT_TRUE(waitUntil([&] { return openingShown.done(); }));

    TaskProbe<bool> closing(home->closingCashDeclaration());
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationClosingDialog>() != nullptr; }));
    EXPECT_TRUE(keepsTicking());
    press(shown<CashDeclarationClosingDialog>(), "cancel");
    ASSERT_TRUE(waitUntil([&] { return closing.done(); }));

    // A closing already counted, so that the next leave opens the result and not the count.
    storeDeclaration("close-2", false, 100.0, "2024-03-05T10:00:00.000", 3);
    TaskProbe<bool> result(home->closingCashDeclaration());
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationClosingMain>() != nullptr; }));
    EXPECT_TRUE(keepsTicking());
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("cash_in_now_tips"));
    press(shown<CashDeclarationClosingMain>(), "exit_session");
    ASSERT_TRUE(waitUntil([&] { return shown<CashInDialog>() != nullptr; }));
    EXPECT_TRUE(keepsTicking());
    dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("need_declaration_print_tips"));
    // Confirmed with nothing typed, as the shop's default plays no part here; the print question
    // still has to be answered for the task to end.
    press(shown<CashInDialog>(), "confirm");
    ASSERT_TRUE(waitUntil([&] { return result.done(); }));
}

TEST_F(CashDialogsTest, CashFloatOpensItsFormUnawaitedAndGiftCardSalesOpenTheCardSearch)
{
    TaskProbe<bool> asked(cashFloat(home));
    settle();
    // The task is over while the form is still on the screen: opening it is not tied to its
    // closing, unlike the gift card search below.
    EXPECT_TRUE(asked.done());
    auto *form = find(QStringLiteral("CashFloatForm"));
    ASSERT_TRUE(form);
    EXPECT_EQ(find<QLabel>(QStringLiteral("dialogTitle"), form)->text(), QStringLiteral("Cash In/Out"));
    tap(find(QStringLiteral("cancel"), form));
    EXPECT_TRUE(waitUntil([&] { return !find(QStringLiteral("CashFloatForm")); }));

    // Removed first, so that the controller found further down must have been registered by the
    // search itself.
    ServiceLocator::remove<GiftCardController>();
    TaskProbe<bool> sale(giftCardSale());
    settle();
    auto *search = find(QStringLiteral("GiftCardSearchWidget"));
    ASSERT_TRUE(search);
    EXPECT_EQ(find<QLabel>(QStringLiteral("giftCardTitle"), search)->text(), QStringLiteral("Gift Cards"));
    EXPECT_TRUE(ServiceLocator::find<GiftCardController>());
    tap(find(QStringLiteral("giftCardSearchCancel"), search));
    // This task ends only once the search has been cancelled.
    EXPECT_TRUE(waitUntil([&] { return sale.done(); }));
}

} // namespace cash_declaration_dialogs_test
} // namespace
