/*
 * Drives the cash float form, its calculator and its day list with simulated clicks and keys in a
 * shown window, then checks the stored rows, the dialogs asked and the jobs that reached the
 * printer simulator. open() starts the form's coroutine under a probe, tap() and typeInto() act on
 * its widgets, and settled() runs the loop until closed() or another condition holds. Answers are
 * scripted with dialogs->expect before the tap that raises the question. A ticket may still be
 * printing when its form has closed, so jobs are waited for separately. The history fixture adds
 * the day list on top of the same set-up.
 */
#include "app/modules/sale/cashfloat/cash_float_ticket_fixture.h"
#include "app/modules/sale/sales_window_fixture.h"
#include "support/printer_sim/hanging_up_printer.h"
#include "support/task_probe.h"
#include "app/modules/sale/ticking_timer.h"

#include "core/user_notice.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/keyboard/custom_keyboard.h"
#include "global_widgets/keyboard/number_alpha_keyboard.h"
#include "global_widgets/keyboard/qiv_number_keyboard.h"
#include "modules/sale/cashfloat/cashfloat_controller.h"
#include "global_widgets/date_field/date_field.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/sale/cashfloat/widgets/cash_float_form.h"
#include "modules/sale/cashfloat/widgets/cash_float_history.h"
#include "modules/sale/cashfloat/widgets/cash_input_form.h"
#include "modules/sale/home/sales_screen_dialogs.h"
#include "utils/text_tables.h"
#include "utils/time/time_text.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace cash_float_form_test {

// Yields true once the form's own task has ended, which is how closed() learns through its probe
// that the form is gone.
QCoro::Task<bool> shown(std::shared_ptr<SalesDialogs> dialogs)
{
    co_await CashFloatForm::show(std::move(dialogs));
    co_return true;
}

// A coroutine with nothing to wait for, because the notice handler has to return a task. The
// message is held by value, but the list is reached through a pointer and must outlive the
// handler.
QCoro::Task<> noted(QString message, QStringList *into)
{
    into->append(message);
    co_return;
}

// The form on the cashier window of till M1, user U1 with the drawer's
// right, the printer simulator as the default printer.
class CashFloatFormTest : public CashFloatTicketFixture {
protected:
    void SetUp() override
    {
        CashFloatTicketFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the failure has to
        // be looked up here before the window is built on a half-made fixture.
        if (HasFatalFailure())
            return;
        options().authSettings.userCode = QStringLiteral("U1");
        // The drawer button depends on this function: the drawer test empties the list and finds
        // the button greyed.
        options().authSettings.userFunctions = QStringList{QStringLiteral("Pos_ManualOpenDrawer")};
        // The handler captures this fixture, so TearDown binds an empty one before the fixture
        // goes away.
        UserNotice::bind([this](QString message) { return noted(std::move(message), &notices); });
        window = SalesWindowFixture::showCashierWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The window goes first, while the probes still hold the tasks of its forms; then the
        // probes, then the notice handler, and the base fixture last. The window is null when
        // SetUp stopped early.
        if (window)
            SalesWindowFixture::closeCashierWindow(window);
        probes.clear();
        UserNotice::bind({});
        CashFloatTicketFixture::TearDown();
    }

    // Notes the forms already in the window, so that the one returned is the form opened by this
    // call even if an earlier one is still there. Returns null with a recorded failure when none
    // appears, so tests assert the result before using it.
    CashFloatForm *open()
    {
        const QList<CashFloatForm *> before = window->findChildren<CashFloatForm *>();
        probes.push_back(std::make_unique<TaskProbe<bool>>(shown(dialogs)));
        FakeClock::drainEvents();
        for (CashFloatForm *form : window->findChildren<CashFloatForm *>())
            if (!before.contains(form))
                return form;
        ADD_FAILURE() << "the form did not open";
        return nullptr;
    }
    // The index counts the calls of open() within a test, as each adds one probe at the end:
    // closed(0) is the first form, closed(1) the second. at() throws for a form that was never
    // opened.
    bool closed(std::size_t opening = 0) const { return probes.at(opening)->done(); }

    // A missing widget records a failure and still returns null. tap() copes with that itself; a
    // caller that dereferences the result has to check it first.
    template<typename T = QWidget> static T *find(QWidget *root, const char *name)
    {
        T *found = root->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The drain runs what the click has posted, but not work that waits on the database; for that
    // a test goes on to settled().
    void tap(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        FakeClock::drainEvents();
    }
    // Runs the loop until the form's steps (which wait on the database) are done.
    bool settled(const std::function<bool()> &done)
    {
        return SalesWindowFixture::waitUntil(done);
    }
    // Nothing is cleared first, so a test that needs an empty field empties it itself before
    // typing.
    void typeInto(AppInputField *field, const QString &text)
    {
        field->edit()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(field->edit(), text);
        FakeClock::drainEvents();
    }
    // Non-blocking: whether job N has arrived with its cut.
    bool jobCut(int job) const
    {
        QFile file(QDir(path(QStringLiteral("jobs"))).filePath(QStringLiteral("job-%1.json").arg(job)));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // A file caught half written does not parse and is read as having no events, so the answer
        // is "not yet" and the caller's loop asks again.
        const Json read = PosJson::tryParse(file.readAll()).value_or(Json());
        for (const Json &event : read.value("events", Json::array()))
            if (event.value("kind", std::string()) == "cut")
                return true;
        return false;
    }
    // Answers at once, without waiting. A false therefore proves that nothing was printed only
    // after the step that could have printed has ended.
    bool jobExists(int job) const
    {
        return QFileInfo::exists(QDir(path(QStringLiteral("jobs"))).filePath(QStringLiteral("job-%1.json").arg(job)));
    }
    // The form joins the two texts with a bare comma, and the scripted question has to match that
    // exactly.
    static QString printQuestion()
    {
        return Texts::lookup(QStringLiteral("processed_success")) + u','
            + Texts::lookup(QStringLiteral("need_cash_float_print_tips"));
    }

    std::unique_ptr<MainWindow> window;
    // Held by pointer, so that a second open() can grow the vector without moving a probe whose
    // task is still running.
    std::vector<std::unique_ptr<TaskProbe<bool>>> probes;
    QStringList notices;
};

TEST_F(CashFloatFormTest, ACountedCashInWithANoteAndATypedCashOutStoreTwoRowsWithTheirTickets)
{
    // The lower bound for the stored times, taken as local time because opDate is stored in local
    // time.
    const QDateTime started = clock.clock().nowUtc().toLocalTime();
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->cashOut());
    EXPECT_EQ(form->currencyMark()->text(), QStringLiteral("$"));
    // Counted in the calculator: two 20s and a 10.
    tap(find(form, "calculator"));
    auto *calculator = window->findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
    ASSERT_NE(calculator, nullptr);
    typeInto(calculator->findChild<AppInputField *>(QStringLiteral("count_twentyDollar")), QStringLiteral("2"));
    typeInto(calculator->findChild<AppInputField *>(QStringLiteral("count_tenDollar")), QStringLiteral("1"));
    tap(find(calculator, "ok"));
    EXPECT_EQ(form->amountField()->text(), QStringLiteral("50.00"));
    typeInto(form->notesField(), QStringLiteral("Till top-up"));
    dialogs->expect(QStringLiteral("confirm"), true, printQuestion());
    tap(find(form, "ok"));
    ASSERT_TRUE(settled([&] { return closed(0); }));
    // The form can close before its ticket is through. Waiting for the cut of job 1 here keeps the
    // numbers in order: job 1 is the cash in, job 2 the cash out.
    driveUntil([&] { return jobCut(1); });

    CashFloatForm *second = open();
    ASSERT_TRUE(second);
    tap(find(second, "cash_float_out"));
    EXPECT_TRUE(second->cashOut());
    EXPECT_EQ(second->signText()->text(), QStringLiteral("-"));
    typeInto(second->amountField(), QStringLiteral("20"));
    dialogs->expect(QStringLiteral("confirm"), true, printQuestion());
    tap(find(second, "ok"));
    ASSERT_TRUE(settled([&] { return closed(1); }));
    driveUntil([&] { return jobCut(2); });

    const QList<CashFloatReq> rows = storedEntries();
    ASSERT_EQ(rows.size(), 2);
    // Newest first: the same instant on the fake clock, so find each by side.
    for (const CashFloatReq &row : rows) {
        EXPECT_EQ(row.syncStatus, 1);
        EXPECT_EQ(row.deptCode, QStringLiteral("D1"));
        EXPECT_EQ(row.machineID, QStringLiteral("M1"));
        EXPECT_EQ(row.opUser, QStringLiteral("U1"));
        // Local time with its milliseconds. The printer's pauses move the fake
        // clock on as often as the simulator takes to answer, so the second
        // entry's instant lies anywhere up to now.
        const QString opDate = row.opDate.value_or(QString());
        // Ten characters of date, the T and twelve of time with milliseconds make 23; a time
        // stored without its milliseconds would have 19.
        EXPECT_EQ(opDate.size(), 23) << opDate.toStdString();
        const QDateTime at = QDateTime::fromString(opDate, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        EXPECT_TRUE(at.isValid()) << opDate.toStdString();
        EXPECT_GE(at, started) << opDate.toStdString();
        EXPECT_LE(at, clock.clock().nowUtc().toLocalTime()) << opDate.toStdString();
        // The length of a UUID written with hyphens and without braces: 32 digits and 4 hyphens.
        EXPECT_EQ(row.requestID->size(), 36);
    }
    // Only the cash out row has a cashOut above zero. If that is rows[0], the cash in is rows[1],
    // and the other way round, so the checks below do not depend on the order of equal times.
    const bool outFirst = JsonNumbers::orZero(rows[0].cashOut) > 0;
    const CashFloatReq &in = rows[outFirst ? 1 : 0];
    const CashFloatReq &out = rows[outFirst ? 0 : 1];
    EXPECT_EQ(JsonNumbers::orZero(in.cashIn), 50.0);
    EXPECT_EQ(JsonNumbers::orZero(in.cashOut), 0.0);
    EXPECT_EQ(in.remark, QStringLiteral("Till top-up"));
    EXPECT_EQ(JsonNumbers::orZero(out.cashIn), 0.0);
    EXPECT_EQ(JsonNumbers::orZero(out.cashOut), 20.0);
    EXPECT_EQ(out.remark, QString());
    EXPECT_NE(in.requestID, out.requestID) << "each opening has its own request id";

    const QString inTicket = printer->transcript(1);
    const QString outTicket = printer->transcript(2);
    EXPECT_TRUE(inTicket.contains(QStringLiteral("Cash In"))) << inTicket.toStdString();
    EXPECT_TRUE(inTicket.contains(QStringLiteral("Note:Till top-up"))) << inTicket.toStdString();
    EXPECT_TRUE(inTicket.contains(QStringLiteral("Total:$50.00"))) << inTicket.toStdString();
    EXPECT_TRUE(outTicket.contains(QStringLiteral("Cash Out"))) << outTicket.toStdString();
    EXPECT_TRUE(outTicket.contains(QStringLiteral("Total:$20.00"))) << outTicket.toStdString();
    EXPECT_FALSE(outTicket.contains(QStringLiteral("Note:")));
    // A third job would mean that one of the two tickets was printed twice.
    EXPECT_FALSE(jobExists(3));
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(CashFloatFormTest, AnAmountThatIsNoPositiveMoneyAmountStoresAndShowsNothing)
{
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    // Written past the field's validator, as pasted text may be.
    for (const char *amount : {"0", "0.00001", "-5", "abc", "", "0.004"}) {
        SCOPED_TRACE(amount);
        form->amountField()->edit()->setText(QString::fromLatin1(amount));
        tap(find(form, "ok"));
        // Checked only after the database has had its turn, so that a store begun by the tap would
        // have shown up by now.
        SalesWindowFixture::flushDatabase();
        EXPECT_FALSE(closed(0));
        EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(u',').toStdString();
    }
    EXPECT_TRUE(storedEntries().isEmpty());
    // No refused amount may leave a request id behind; the test without a printer shows that a
    // stored entry does have one.
    EXPECT_TRUE(form->controller().requestID().isEmpty());
    // Typed, a sign is refused and the third decimal does not go in.
    form->amountField()->edit()->clear();
    typeInto(form->amountField(), QStringLiteral("-12.345"));
    EXPECT_EQ(form->amountField()->text(), QStringLiteral("12.34"));
}

TEST_F(CashFloatFormTest, ACashOutWithThePrintDeclinedStoresTheAmountOutAndCloses)
{
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    tap(find(form, "cash_float_out"));
    // Choosing the chosen direction again changes nothing.
    tap(find(form, "cash_float_out"));
    EXPECT_TRUE(form->cashOut());
    typeInto(form->amountField(), QStringLiteral("12.5"));
    // The answer decides about the ticket alone: declined, the entry is still stored and the form
    // still closes.
    dialogs->expect(QStringLiteral("confirm"), false, printQuestion());
    tap(find(form, "ok"));
    ASSERT_TRUE(settled([&] { return closed(0); }));
    const QList<CashFloatReq> rows = storedEntries();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(JsonNumbers::orZero(rows[0].cashIn), 0.0);
    EXPECT_EQ(JsonNumbers::orZero(rows[0].cashOut), 12.5);
    EXPECT_FALSE(jobExists(1));
}

TEST_F(CashFloatFormTest, TwoClicksInOneTurnStoreOneRowPrintOnceAndShowNoMessage)
{
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    typeInto(form->amountField(), QStringLiteral("30"));
    dialogs->expect(QStringLiteral("confirm"), true, printQuestion());
    auto *ok = find<AppButton>(form, "ok");
    ASSERT_TRUE(ok);
    // The clicks are sent directly because tap() drains the events after each one, and the first
    // click's work would then run before the second arrives.
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(settled([&] { return closed(0); }));
    driveUntil([&] { return jobCut(1); });
    // Gives a second store, had the second click started one, the time to land before the rows are
    // counted.
    SalesWindowFixture::flushDatabase();
    EXPECT_EQ(storedEntries().size(), 1);
    EXPECT_EQ(dialogs->asks(), QStringList{QStringLiteral("confirm ") + printQuestion()});
    EXPECT_FALSE(jobExists(2));
}

TEST_F(CashFloatFormTest, APrinterThatHangsUpIsAToastAfterTheFormHasClosed)
{
    HangingUpPrinter hangingUp;
    ASSERT_TRUE(hangingUp.start());
    // Both the printer's configured port and the print service's transport settings have to name
    // the new port, so that the job goes to this printer and not to the simulator.
    configXService().defaultPrinter->port = QString::number(hangingUp.port());
    printXService().setTransportSettings({hangingUp.port(), QString()});
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    typeInto(form->amountField(), QStringLiteral("40"));
    dialogs->expect(QStringLiteral("confirm"), true, printQuestion());
    tap(find(form, "ok"));
    ASSERT_TRUE(settled([&] { return closed(0); }));
    // The print goes on without the form and tells of its failure itself;
    // its first pause waits for the hang-up.
    ASSERT_TRUE(spinUntil([&] { return hangingUp.hungUp(); }));
    // The clock is moved only now that the connection is gone: the pause ends, and the print goes
    // on to meet the closed connection and report it.
    driveUntil([&] { return !dialogs->toasts().isEmpty(); });
    EXPECT_EQ(dialogs->toasts().size(), 1);
    EXPECT_EQ(storedEntries().size(), 1) << "the stored entry stays";
    EXPECT_EQ(dialogs->asks(), QStringList{QStringLiteral("confirm ") + printQuestion()});
}

TEST_F(CashFloatFormTest, WithoutAPrinterTheStoredEntryLocksAndOkOnlyAsksAgain)
{
    configXService().defaultPrinter.reset();
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    typeInto(form->amountField(), QStringLiteral("15"));
    typeInto(form->notesField(), QStringLiteral("Coins"));
    // The script is answered in this order: yes to the ticket, then the message that no printer is
    // configured.
    dialogs->expect(QStringLiteral("confirm"), true, printQuestion())
        .expect(QStringLiteral("message"), {}, QStringLiteral("should_config_printer"));
    tap(find(form, "ok"));
    ASSERT_TRUE(settled([&] { return dialogs->scriptDone(); }));
    FakeClock::drainEvents();
    EXPECT_FALSE(closed(0));
    ASSERT_EQ(storedEntries().size(), 1);
    // Kept for the end of the test, where the single row must still carry this id. That shows the
    // second "ok" stored nothing new.
    const QString requestID = form->controller().requestID();
    EXPECT_FALSE(requestID.isEmpty());
    EXPECT_TRUE(form->amountField()->edit()->isReadOnly());
    EXPECT_TRUE(form->notesField()->edit()->isReadOnly());
    for (const char *button : {"cash_float_in", "cash_float_out", "calculator"})
        EXPECT_FALSE(find(form, button)->isEnabled()) << button;
    // A tap on the other direction changes nothing.
    tap(find(form, "cash_float_out"));
    EXPECT_FALSE(form->cashOut());
    // The next "ok" adds nothing and asks again; declined, the form closes.
    dialogs->clearAsks();
    dialogs->expect(QStringLiteral("confirm"), false, printQuestion());
    tap(find(form, "ok"));
    ASSERT_TRUE(settled([&] { return closed(0); }));
    // The first round's questions were cleared above, so this list holds what the second "ok"
    // asked and nothing else.
    EXPECT_EQ(dialogs->asks(), QStringList{QStringLiteral("confirm ") + printQuestion()});
    const QList<CashFloatReq> rows = storedEntries();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].requestID, requestID);
    EXPECT_EQ(rows[0].remark, QStringLiteral("Coins"));
}

// The sales screen's own dialogs, drawn over the form.
TEST_F(CashFloatFormTest, OnTheScreensDialogsThePrintQuestionAndTheMissingPrinterAreShown)
{
    configXService().defaultPrinter.reset();
    // open() would pass the scripted dialogs. Here the form gets the drawn ones, so the probe is
    // added by hand; it is still number 0 for closed().
    probes.push_back(std::make_unique<TaskProbe<bool>>(shown(std::make_shared<SalesScreenDialogs>())));
    FakeClock::drainEvents();
    auto *form = window->findChild<CashFloatForm *>();
    ASSERT_TRUE(form);
    typeInto(form->amountField(), QStringLiteral("25"));
    tap(find(form, "ok"));
    ASSERT_TRUE(settled([&] { return window->findChild<QWidget *>(QStringLiteral("confirmDialog")) != nullptr; }));
    QWidget *question = window->findChild<QWidget *>(QStringLiteral("confirmDialog"));
    // Written out in English instead of taken from printQuestion(), so this checks both the
    // looked-up words and the comma that joins them.
    EXPECT_EQ(find<QLabel>(question, "message")->text(), QStringLiteral("Processed successfully,Do you need to print cash float?"));
    tap(find(question, "confirm"));
    ASSERT_TRUE(settled([&] { return window->findChild<QWidget *>(QStringLiteral("messageDialog")) != nullptr; }));
    QWidget *told = window->findChild<QWidget *>(QStringLiteral("messageDialog"));
    EXPECT_EQ(find<QLabel>(told, "message")->text(), QStringLiteral("Please config printer first"));
    tap(find(told, "confirm"));
    FakeClock::drainEvents();
    // With the message dismissed the form stays open and locked, holding the entry that is already
    // stored.
    EXPECT_FALSE(closed(0));
    EXPECT_TRUE(form->amountField()->edit()->isReadOnly());
    EXPECT_EQ(storedEntries().size(), 1);
}

TEST_F(CashFloatFormTest, TheControllerFollowsTheKeyboardStripsHeight)
{
    QivNumberKeyboard::registerKeyboards();
    NumberAlphaKeyboard::registerKeyboards();
    configXService().customKeyboardEnabled = true;
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->controller().state.keyboardInset.value(), 0);
    tap(find(form, "calculator"));
    auto *calculator = window->findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
    ASSERT_NE(calculator, nullptr);
    // Focus alone brings up the keyboard strip. The field belongs to the calculator, while the
    // height is read from the form's controller underneath.
    calculator->countField(0)->edit()->setFocus(Qt::MouseFocusReason);
    FakeClock::drainEvents();
    auto *keyboards = CustomKeyboards::instance();
    // Without a strip both heights would be 0 and the comparison that follows would hold for no
    // reason, so the strip must be seen to take up room first.
    ASSERT_GT(keyboards->inset(), 0);
    EXPECT_EQ(form->controller().state.keyboardInset.value(), keyboards->inset());
    keyboards->closeStrip();
    EXPECT_EQ(form->controller().state.keyboardInset.value(), 0);
}

TEST_F(CashFloatFormTest, TheDrawerButtonKicksWithTheRightAndIsGreyedWithoutIt)
{
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    auto *drawer = find<AppButton>(form, "open_drawer");
    ASSERT_TRUE(drawer);
    EXPECT_FALSE(drawer->settings().operateDisabled);
    tap(drawer);
    // This job is recognised by its drawer event, so the raw file is searched for that word in
    // place of the cut that jobCut() looks for.
    driveUntil([&] {
        QFile file(QDir(path(QStringLiteral("jobs"))).filePath(QStringLiteral("job-1.json")));
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("drawer");
    });
    int kicks = 0;
    for (const Json &event : printer->awaitJob(1).value("events", Json::array()))
        kicks += event.value("kind", std::string()) == "drawer" ? 1 : 0;
    EXPECT_EQ(kicks, 1);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(u',').toStdString();
    tap(find(form, "cancel"));
    ASSERT_TRUE(settled([&] { return closed(0); }));

    // The right is taken away before the second form opens, and it is that form's button which
    // must come up greyed.
    options().authSettings.userFunctions = QStringList{};
    CashFloatForm *cashier = open();
    ASSERT_TRUE(cashier);
    auto *greyed = find<AppButton>(cashier, "open_drawer");
    ASSERT_TRUE(greyed);
    EXPECT_TRUE(greyed->settings().operateDisabled);
    // A greyed button still answers a tap, with the no_permission notice where the kick would have
    // been. A widget disabled in Qt's own way would swallow the click in silence.
    tap(greyed);
    ASSERT_TRUE(settled([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{Texts::lookup(QStringLiteral("no_permission"))});
    SalesWindowFixture::flushDatabase();
    EXPECT_FALSE(jobExists(2));
}

TEST_F(CashFloatFormTest, CancelStoresNothingAndTheCalculatorsCancelKeepsTheAmount)
{
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    typeInto(form->amountField(), QStringLiteral("7.5"));
    for (const char *button : {"cancel", "ok"}) {
        SCOPED_TRACE(button);
        tap(find(form, "calculator"));
        auto *calculator = window->findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
        ASSERT_NE(calculator, nullptr);
        // Nothing counted: "ok" hands back zero, which leaves the amount too.
        tap(find(calculator, button));
        FakeClock::drainEvents();
        // The text stays as it was typed: had the calculator written its result back, 7.5 would
        // not have come through unchanged.
        EXPECT_EQ(form->amountField()->text(), QStringLiteral("7.5"));
    }
    tap(find(form, "cancel"));
    ASSERT_TRUE(settled([&] { return closed(0); }));
    EXPECT_TRUE(storedEntries().isEmpty());
    EXPECT_TRUE(dialogs->asks().isEmpty());
}

// The day list of a form, over entries of D1's tills and of D2.
class CashFloatHistoryTest : public CashFloatFormTest {
protected:
    // Waits for the list to appear, as opening it may wait on the database. If it does not come, a
    // failure is recorded and null is returned.
    CashFloatHistoryWidget *openList(CashFloatForm *form)
    {
        tap(find(form, "log"));
        EXPECT_TRUE(settled([&] { return window->findChild<CashFloatHistoryWidget *>() != nullptr; }));
        return window->findChild<CashFloatHistoryWidget *>();
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // selection.
    static QStringList dates(const QList<CashFloatReq> &rows)
    {
        QStringList texts;
        for (const CashFloatReq &row : rows)
            texts.append(row.opDate.value_or(QString()));
        return texts;
    }
};

TEST_F(CashFloatHistoryTest, TheDayWindowRunsFromItsMidnightToTheNextOnesOnShortDaysToo)
{
    struct Case {
        QDate day;
        const char *start;
        const char *end;
    };
    // Berlin: 30 March 2025 has 23 hours, 26 October 2025 has 25.
    for (const Case &c : {Case{QDate(2024, 3, 5), "2024-03-04T23:59:59.999", "2024-03-06T00:00:00.000"},
                          Case{QDate(2025, 3, 30), "2025-03-29T23:59:59.999", "2025-03-31T00:00:00.000"},
                          Case{QDate(2025, 10, 26), "2025-10-25T23:59:59.999", "2025-10-27T00:00:00.000"}}) {
        SCOPED_TRACE(c.start);
        // Both bounds lie just outside the day, the last millisecond before it and the next
        // midnight. Adding 24 hours to midnight would miss that end: 30 March would run to 01:00
        // on the 31st, and 26 October would stop at 23:00.
        const CashFloatQuery query = CashfloatController::dayQuery(c.day, QStringLiteral("D1"));
        EXPECT_EQ(query.deptCode, QStringLiteral("D1"));
        // No till is named, so entries from every till of the department can come back.
        EXPECT_EQ(query.machineID, std::nullopt);
        EXPECT_EQ(query.startTime, QString::fromLatin1(c.start));
        EXPECT_EQ(query.endTime, QString::fromLatin1(c.end));
        EXPECT_EQ(query.pageIndex, 1);
    }
}

TEST_F(CashFloatHistoryTest, TheDepartmentsTillsAreListedNewestFirstMidnightOnItsOwnDay)
{
    storeEntry(QStringLiteral("e1"), 50, QString(), QStringLiteral("2024-03-05T09:00:00.000"));
    // A negative amount is stored as cash out: this -20 is listed as $20.00 in the last column.
    // The optional arguments after the time are the till and the department, which are otherwise
    // M1 and D1.
    storeEntry(QStringLiteral("e2"), -20, QString(), QStringLiteral("2024-03-05T10:00:00.000"), QStringLiteral("M2"));
    storeEntry(QStringLiteral("e3"), 5, QString(), QStringLiteral("2024-03-05T11:00:00.000"), QStringLiteral("M3"),
               QStringLiteral("D2"));
    // Midnight itself belongs to the day, so e4 is listed. e5 and e6 sit exactly on the two bounds
    // of the window and must both be left out.
    storeEntry(QStringLiteral("e4"), 1, QString(), QStringLiteral("2024-03-05T00:00:00.000"));
    storeEntry(QStringLiteral("e5"), 2, QString(), QStringLiteral("2024-03-06T00:00:00.000"));
    storeEntry(QStringLiteral("e6"), 3, QString(), QStringLiteral("2024-03-04T23:59:59.999"));
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    CashFloatHistoryWidget *list = openList(form);
    ASSERT_TRUE(list);
    EXPECT_EQ(dates(form->controller().state.cashFloatList.value()),
              (QStringList{"2024-03-05T10:00:00.000", "2024-03-05T09:00:00.000", "2024-03-05T00:00:00.000"}));
    EXPECT_EQ(list->rowTexts(),
              (QList<QStringList>{{"5/3/2024 10:00:00", "U1", "M2", "", "$20.00"},
                                  {"5/3/2024 09:00:00", "U1", "M1", "$50.00", ""},
                                  {"5/3/2024 00:00:00", "U1", "M1", "$1.00", ""}}));
    EXPECT_EQ(list->dateField()->text(), QStringLiteral("5/3/2024"));

    // Another day, then a pull that finds a row stored meanwhile.
    awaitTask(list->pickDay(QDate(2024, 3, 6)));
    SalesWindowFixture::flushDatabase();
    // The midnight row left out of 5 March turns up here, on its own day.
    EXPECT_EQ(dates(form->controller().state.cashFloatList.value()), QStringList{"2024-03-06T00:00:00.000"});
    storeEntry(QStringLiteral("e7"), 4, QString(), QStringLiteral("2024-03-06T08:00:00.000"));
    awaitTask(list->refresher()->refresh());
    SalesWindowFixture::flushDatabase();
    EXPECT_EQ(list->rowTexts().size(), 2);
    tap(find(list, "ok"));
    EXPECT_TRUE(settled([&] { return window->findChild<CashFloatHistoryWidget *>() == nullptr; }));
    // The day stays chosen while the form is open.
    CashFloatHistoryWidget *again = openList(form);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rowTexts().size(), 2);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(u',').toStdString();
}

TEST_F(CashFloatHistoryTest, OnTheShortSpringDayTheLastHourIsListedAndTheNextDayIsNot)
{
    storeEntry(QStringLiteral("late"), 8, QString(), QStringLiteral("2025-03-30T23:30:00.000"));
    // A window of 24 hours from midnight would reach 01:00 on 31 March and take in this row at
    // 00:30.
    storeEntry(QStringLiteral("next"), 9, QString(), QStringLiteral("2025-03-31T00:30:00.000"));
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    // The day is set in the controller's state and fetched directly, so this test needs no list
    // widget.
    form->controller().state.queryDate = TimeText::localDateTime(QDate(2025, 3, 30), QTime(0, 0));
    awaitTask(form->controller().fetchCashFloatList());
    EXPECT_EQ(dates(form->controller().state.cashFloatList.value()), QStringList{"2025-03-30T23:30:00.000"});
}

TEST_F(CashFloatHistoryTest, AFailedQueryShowsItsMessageAndKeepsTheRows)
{
    storeEntry(QStringLiteral("e1"), 50, QString(), QStringLiteral("2024-03-05T09:00:00.000"));
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    CashFloatHistoryWidget *list = openList(form);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rowTexts().size(), 1);
    // Makes the next query fail for certain, while the row already listed stays in the
    // controller's state.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TABLE gy_cashfloat")));
    dialogs->expect(QStringLiteral("message"));
    awaitTask(list->refresher()->refresh());
    EXPECT_TRUE(dialogs->scriptDone());
    ASSERT_EQ(dialogs->asks().size(), 1);
    // An ask is recorded as its kind, a space and its text, so "message " alone would be a message
    // without words.
    EXPECT_NE(dialogs->asks().first(), QStringLiteral("message ")) << "the failure's own text";
    EXPECT_EQ(list->rowTexts().size(), 1);
    EXPECT_EQ(form->controller().state.cashFloatList.value().size(), 1);
    tap(find(list, "ok"));
    EXPECT_TRUE(settled([&] { return window->findChild<CashFloatHistoryWidget *>() == nullptr; }));
}

TEST_F(CashFloatHistoryTest, TimersKeepRunningWhileTheFormItsCalculatorAndItsDayListAreOpen)
{
    // The timer stands for the rest of the till's work. A step that blocked the event loop would
    // stop its ticks, so they are checked again after each layer has opened.
    const TickingTimer timer;
    const auto keepsTicking = [&] { return timer.keepsTicking(&SalesWindowFixture::waitUntil); };
    CashFloatForm *form = open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(keepsTicking());
    tap(find(form, "calculator"));
    auto *calculator = window->findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
    ASSERT_NE(calculator, nullptr);
    EXPECT_TRUE(keepsTicking());
    tap(find(calculator, "cancel"));
    CashFloatHistoryWidget *list = openList(form);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(keepsTicking());
    tap(find(list, "ok"));
    tap(find(form, "cancel"));
    ASSERT_TRUE(settled([&] { return closed(0); }));
}

} // namespace cash_float_form_test
} // namespace
