/*
 * Drives the PIN pad in a shown main window through mouse clicks on its keys, with a fake clock
 * standing in for real time. A pad is opened through AppPin, and the tests reach it again through
 * AppPin::current(), so it is shared state that the fixture closes after a test. In validate mode
 * a full entry goes to a check coroutine that records it and gives its verdict 100 ms later, so a
 * test has to advance the clock before it looks at the outcome. In create mode the pad itself
 * compares two entries and hands over the PIN once they match.
 */
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/pin/app_pin.h"

#include "support/fake_clock.h"

#include "utils/text_tables.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace pin_test {

using namespace std::chrono_literals;

struct Checks {
    QStringList seen;
    bool answer = true;
};

// The entry is recorded before the delay, so seen fills as soon as the check starts, while answer
// is read only after the 100 ms. The PIN is taken by value because the coroutine frame has to keep
// it across the suspension; checks must outlive that frame.
QCoro::Task<bool> answerLater(QString pin, Checks *checks)
{
    checks->seen.append(pin);
    co_await clockDelay(100);
    co_return checks->answer;
}

QCoro::Task<> recordPin(QString pin, QStringList *confirmed)
{
    confirmed->append(pin);
    co_return;
}

// Owns the wrapped task for as long as it runs and sets the flag once it has ended, so a test can
// tell a finished task from one still suspended.
QCoro::Task<> markDone(QCoro::Task<> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

class PinPadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppTheme::apply(QStringLiteral("blue"));
        // With no transition time, the clock steps in the tests count nothing but the pad's own
        // delays.
        ScreenLockPage::setTransitionDurationMs(0);
        window.resize(1194, 834);
        ScreenUnits::instance()->attach(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // The pad goes first, while the window and checks its callbacks use still exist. Events
        // are drained after both closing steps so that queued work runs before the members are
        // destroyed.
        AppPin::close();
        FakeClock::drainEvents();
        window.overlays()->closeAll();
        FakeClock::drainEvents();
        // The singleton outlives the fixture, so it has to let go of the window before that is
        // destroyed.
        ScreenUnits::instance()->attach(nullptr);
    }
    ScreenLock *pad() const
    {
        ScreenLockPage *page = AppPin::current();
        return page ? page->pad() : nullptr;
    }
    // A failed ASSERT here leaves only this helper: the test is marked as failed but carries on
    // with its next statement.
    void tap(const QString &name)
    {
        ASSERT_NE(pad(), nullptr);
        KeyPadButton *key = pad()->key(name);
        ASSERT_NE(key, nullptr) << name.toStdString();
        QTest::mouseClick(key, Qt::LeftButton);
    }
    // Taps one key per character: "12" becomes digit1, then digit2.
    void enter(const char *digits)
    {
        for (const char *d = digits; *d; ++d)
            tap(QStringLiteral("digit") + QLatin1Char(*d));
    }
    // The callbacks count through the caller's pointers and reach checks through this. The pad's
    // task is returned without being awaited, so the caller can go on tapping while the pad is
    // open.
    QCoro::Task<> validate(int *accepted, int *cancels, bool autoValidate = true,
                           PinWaitFunction wait = {})
    {
        return AppPin::showValidatePin([cancels] { ++*cancels; }, [accepted] { ++*accepted; },
                                       [this](QString pin) { return answerLater(pin, &checks); },
                                       {.autoValidate = autoValidate, .waitFunction = wait});
    }

    // Members are built in this order and destroyed in reverse, so the fake clock is there before
    // the window and until after it.
    ScopedFakeClock clock;
    MainWindow window;
    Checks checks;
};

TEST_F(PinPadTest, ValidateModeHandsTheEntryToTheCheckAndFollowsItsVerdict)
{
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        // Clears the entries of the previous pass. It also puts answer back to true, so the
        // verdict has to be set after it.
        checks = {};
        checks.answer = answer;
        int accepted = 0;
        int cancels = 0;
        bool done = false;
        QCoro::Task<> running = markDone(validate(&accepted, &cancels), &done);
        ASSERT_NE(pad(), nullptr);
        EXPECT_EQ(pad()->heading()->text(), QStringLiteral("Enter your PIN"));
        EXPECT_EQ(pad()->rightKeyName(), QStringLiteral("cancel"));
        // The right key depends on the dots: cancel while they are empty, delete once a digit
        // stands.
        enter("12");
        EXPECT_EQ(pad()->rightKeyName(), QStringLiteral("delete"));
        enter("34");
        // The fourth digit alone starts the check; no confirm key is pressed and the clock has not
        // moved yet.
        EXPECT_EQ(checks.seen, QStringList{QStringLiteral("1234")});
        // A fifth digit while four stand is ignored.
        enter("5");
        EXPECT_EQ(pad()->secrets()->filled(), 4);
        clock->advance(100);
        if (answer) {
            EXPECT_EQ(accepted, 1);
            // After an accepted PIN the pad stays up but is locked, so the 9 below starts no
            // second check.
            EXPECT_FALSE(pad()->inputEnabled());
            EXPECT_EQ(pad()->rightKeyName(), QStringLiteral("cancel"));
            enter("9");
            EXPECT_EQ(checks.seen.size(), 1);
        } else {
            EXPECT_EQ(accepted, 0);
            EXPECT_TRUE(pad()->secrets()->isShaking());
            EXPECT_EQ(pad()->secrets()->filled(), 4);
            // The shake lasts 300 ms. At 299 the four dots still stand; one millisecond later they
            // are cleared and input is open again.
            clock->advance(299);
            EXPECT_EQ(pad()->secrets()->filled(), 4);
            clock->advance(1);
            EXPECT_EQ(pad()->secrets()->filled(), 0);
            EXPECT_FALSE(pad()->secrets()->isShaking());
            EXPECT_TRUE(pad()->inputEnabled());
        }
        // In this mode the left key runs the cancel callback. That does not close the pad, so the
        // pass closes it itself.
        tap(QStringLiteral("side"));
        EXPECT_EQ(cancels, 1);
        AppPin::close();
        FakeClock::drainEvents();
        EXPECT_TRUE(done);
    }
}

TEST_F(PinPadTest, WithoutAutoValidateARefusalNeitherShakesNorClears)
{
    checks.answer = false;
    int accepted = 0;
    int cancels = 0;
    QCoro::Task<> running = validate(&accepted, &cancels, false);
    enter("4321");
    // Well past the 100 ms of the check and the 300 ms of a shake, so neither can still be
    // pending.
    clock->advance(1000);
    EXPECT_EQ(checks.seen, QStringList{QStringLiteral("4321")});
    EXPECT_FALSE(pad()->secrets()->isShaking());
    EXPECT_EQ(pad()->secrets()->filled(), 4);
    EXPECT_EQ(accepted, 0);
    tap(QStringLiteral("delete"));
    EXPECT_EQ(pad()->secrets()->filled(), 3);
}

TEST_F(PinPadTest, CreateModeTakesTheEntryThenItsRepeat)
{
    QStringList confirmed;
    int cancels = 0;
    QCoro::Task<> running = AppPin::showCreatePin(
        QStringLiteral("later"), [&cancels] { ++cancels; },
        [&confirmed](QString pin) { return recordPin(pin, &confirmed); },
        QStringLiteral("New PIN"));
    ASSERT_NE(pad(), nullptr);
    EXPECT_EQ(pad()->heading()->text(), QStringLiteral("New PIN"));
    enter("1234");
    EXPECT_EQ(pad()->heading()->text(), Texts::lookup(QStringLiteral("confirm_pin_title")));
    EXPECT_EQ(pad()->secrets()->filled(), 0);

    // A wrong repeat clears the dots but keeps the first entry, which is why 1234 is accepted
    // below without starting over.
    enter("1235");
    EXPECT_TRUE(pad()->secrets()->isShaking());
    clock->advance(300);
    EXPECT_EQ(pad()->secrets()->filled(), 0);
    EXPECT_EQ(pad()->heading()->text(), Texts::lookup(QStringLiteral("confirm_pin_title")));
    EXPECT_TRUE(confirmed.isEmpty());

    enter("1234");
    FakeClock::drainEvents();
    EXPECT_EQ(confirmed, QStringList{QStringLiteral("1234")});
    EXPECT_FALSE(pad()->inputEnabled());
}

TEST_F(PinPadTest, ResetDropsTheFirstEntry)
{
    QStringList confirmed;
    QCoro::Task<> running = AppPin::showCreatePin(
        QStringLiteral("later"), [] {},
        [&confirmed](QString pin) { return recordPin(pin, &confirmed); },
        QStringLiteral("New PIN"));
    enter("1111");
    enter("22");
    tap(QStringLiteral("side"));
    EXPECT_EQ(pad()->heading()->text(), QStringLiteral("New PIN"));
    EXPECT_EQ(pad()->secrets()->filled(), 0);
    // The next four digits are a first entry again.
    enter("2222");
    // The heading shows that 1111 is gone: measured against it, 2222 would have been a wrong
    // repeat.
    EXPECT_EQ(pad()->heading()->text(), Texts::lookup(QStringLiteral("confirm_pin_title")));
    enter("2222");
    FakeClock::drainEvents();
    EXPECT_EQ(confirmed, QStringList{QStringLiteral("2222")});
}

TEST_F(PinPadTest, AWaitHoldsTheDigitsAndCountsDown)
{
    std::chrono::milliseconds waitLeft = 2500ms;
    // Reads waitLeft at the time of the call, so a test changes the next answer by setting the
    // variable beforehand.
    const auto waitFunction = [&waitLeft] { return waitLeft; };
    checks.answer = false;
    int accepted = 0;
    int cancels = 0;
    QCoro::Task<> running = validate(&accepted, &cancels, true, waitFunction);
    ASSERT_TRUE(pad()->isWaiting());
    const auto waitText = [](int seconds) {
        return Texts::lookupPositional(QStringLiteral("pin_attempts_wait"),
                                       {QString::number(seconds)});
    };
    // Part seconds round up: 2500 ms shows as 3, and the 2000 ms left after the next 500 as 2.
    EXPECT_EQ(pad()->waitMessage()->text(), waitText(3));
    EXPECT_TRUE(pad()->waitMessage()->isVisible());
    enter("1234");
    EXPECT_EQ(pad()->secrets()->filled(), 0);
    EXPECT_TRUE(checks.seen.isEmpty());
    // The left key and cancel still work.
    tap(QStringLiteral("side"));
    tap(QStringLiteral("cancel"));
    EXPECT_EQ(cancels, 2);

    clock->advance(500);
    EXPECT_EQ(pad()->waitMessage()->text(), waitText(2));
    clock->advance(1000);
    // waitLeft is still 2500 ms here, so the falling seconds come from the pad's own count and not
    // from fresh answers.
    EXPECT_EQ(pad()->waitMessage()->text(), waitText(1));
    waitLeft = 0ms;
    clock->advance(1000);
    EXPECT_FALSE(pad()->isWaiting());
    EXPECT_FALSE(pad()->waitMessage()->isVisible());

    // A refusal asks again: a wait in place of the shake, the dots empty.
    enter("1234");
    EXPECT_EQ(checks.seen, QStringList{QStringLiteral("1234")});
    // Set between the fourth digit and the verdict at 100 ms, so the refusal finds the new wait.
    waitLeft = 30000ms;
    clock->advance(100);
    EXPECT_TRUE(pad()->isWaiting());
    EXPECT_FALSE(pad()->secrets()->isShaking());
    EXPECT_EQ(pad()->secrets()->filled(), 0);
    EXPECT_EQ(pad()->waitMessage()->text(), waitText(30));
    enter("5");
    EXPECT_EQ(pad()->secrets()->filled(), 0);
    waitLeft = 0ms;
    clock->advance(30000);
    enter("5");
    EXPECT_EQ(pad()->secrets()->filled(), 1);
    EXPECT_EQ(accepted, 0);
}

TEST_F(PinPadTest, TheBackActionLeavesThePadOpen)
{
    int accepted = 0;
    int cancels = 0;
    QCoro::Task<> running = validate(&accepted, &cancels);
    // Turns null if the pad is deleted, so the checks after the back step can detect that without
    // touching a dead object.
    QPointer<ScreenLock> shown = pad();
    ASSERT_TRUE(shown);
    window.navigator()->back();
    FakeClock::drainEvents();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(AppPin::current()->entry()->isFinished());
    EXPECT_EQ(window.overlays()->topmost(), AppPin::current()->entry());

    QTest::keyClick(shown, Qt::Key_Escape);
    FakeClock::drainEvents();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(AppPin::current()->isClosed());
    // It still works after the back step.
    enter("12");
    EXPECT_EQ(shown->secrets()->filled(), 2);
}

} // namespace pin_test
} // namespace
