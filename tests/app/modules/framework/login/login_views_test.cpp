/*
 * Drives the login page with synthetic mouse and key input and checks what the window, the
 * navigator and the login controller hold afterwards. The fixture tests open the page through
 * openLogin(), find people as tiles in its grid and reach the open PIN pad through
 * AppPin::current(). Sign-in and listing are coroutines on the event loop, so results are polled
 * with spinUntil() instead of being read right after a click. Tests that need attendance or a
 * network link set it before they open the page. The tile and pull-to-refresh tests need no login
 * window and stand alone.
 */
#include "app/modules/framework/login_area_fixture.h"

#include "data/basic/person_attendance.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/connectivity_widget.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/pin/app_pin.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/framework/login/login_icons.h"
#include "modules/framework/login/login_page.h"
#include "modules/framework/login/pin_input_widget.h"
#include "modules/framework/login/pin_user_widget.h"
#include "core/theme/app_styles.h"
#include "data/services/net_work_utils.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QScroller>
#include <QTest>

namespace {
namespace login_views_test {

// Expected messages come from the text table by key, so the tests do not depend on the wording.
QString tr(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// The open pad and the source of connection kinds are static state that outlives a test, so
// TearDown() clears both before the window goes.
class LoginViewsTest : public LoginAreaFixture {
protected:
    void SetUp() override
    {
        // The base creates m_window, which the lines below show, so it has to run first.
        LoginAreaFixture::SetUp();
        // With both durations at 0 a test can check shownForm() directly after a click instead of
        // waiting for a fade.
        LoginScreenWidget::setFadeDuration(0);
        ScreenLockPage::setTransitionDurationMs(0);
        m_window->show();
        // Children of a window that is not shown report isVisible() as false, so the visibility
        // checks depend on this. A failure here makes gtest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        // The pad is closed and its pending events run while m_window still exists; the base
        // destroys the window.
        AppPin::close();
        FakeClock::drainEvents();
        NetWorkUtils::setConnectionKinds({});
        LoginAreaFixture::TearDown();
    }

    // A left-button drag over the widget, from one point of it to another.
    static void drag(QWidget *widget, QPoint from, QPoint to)
    {
        // The points are in the widget's own coordinates. The moves stop at each quarter: from
        // (10, 0) to (110, 0) they are at x 35, 60, 85 and 110, so the receiver sees a path and
        // not one jump. QTest reads a null point as the widget's centre, so (0, 0) cannot stand
        // for the corner.
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(widget, from + (to - from) * i / 4);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    }

    // "/login" with its first listing done (an empty one with attendance on).
    LoginPage *openLogin(bool listed = true)
    {
        navigator()->offAll(AppRoutes::login);
        auto *page = qobject_cast<LoginPage *>(m_window->pages()->currentWidget());
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and the caller stops on the null page.
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        // Waiting for a tile would run into the timeout when the listing is empty, so with listed
        // false only the pending events are run.
        if (listed)
            EXPECT_TRUE(spinUntil([&] { return !grid(page)->tiles().isEmpty(); }));
        else
            FakeClock::drainEvents();
        return page;
    }

    static PinInputWidget *grid(LoginPage *page) { return page->screen()->pinGrid(); }

    // Searches the tiles the grid has now, by exact name. The answer is null while the person is
    // not listed, which lets a test poll it until a reload is through.
    PinUserWidget *tileOf(LoginPage *page, const QString &name)
    {
        for (PinUserWidget *tile : grid(page)->tiles())
            if (tile->person().personName == name)
                return tile;
        return nullptr;
    }

    // Null while no pad is open. enter() and the tests use the result unchecked, so padOpens() has
    // to succeed first.
    ScreenLock *pad() const
    {
        ScreenLockPage *open = AppPin::current();
        return open ? open->pad() : nullptr;
    }

    bool padOpens()
    {
        return spinUntil([&] { return pad() != nullptr; });
    }

    void enter(const QString &digits)
    {
        // Each digit is clicked on the key of that name, so "12" clicks "digit1" and then
        // "digit2". The ASSERT leaves only this helper; the calling test goes on.
        for (const QChar digit : digits) {
            KeyPadButton *key = pad()->key(QStringLiteral("digit") + digit);
            ASSERT_NE(key, nullptr);
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }

    // Closes each message dialog that opens until done() holds; answers them.
    QStringList closeDialogsUntil(const std::function<bool()> &done)
    {
        QStringList messages;
        // The condition itself does the work: each poll closes at most one dialog and then asks
        // done(), so a dialog that follows another is met on a later poll. Overlays with another
        // name, such as the PIN pad or a confirm dialog, are left open.
        spinUntil([&] {
            if (OverlayEntry *top = m_window->overlays()->topmost();
                top && top->objectName() == QStringLiteral("messageDialog") && !top->isFinished()) {
                if (auto *label = top->findChild<QLabel *>(QStringLiteral("message")))
                    messages << label->text();
                top->finish();
            }
            return done();
        });
        return messages;
    }

    // Uses up the free failures through the controller, without the pad. The last argument 1 goes
    // with a PIN, where the password sign-in further down passes 0. Each attempt is run to its
    // end, its message closed, before the next one starts, so the failures are counted one by one.
    void failPinFiveTimes(const QString &user)
    {
        auto controller = ServiceLocator::get<LoginController>();
        for (int i = 0; i < PinAttemptLimiter::freeFailures; ++i) {
            TaskProbe<bool> wrong(controller->login(user, QStringLiteral("0000"), 1));
            answerDialogs(wrong);
        }
    }
};

TEST(PinUserTileTest, InitialsColoursAndDotFollowThePerson)
{
    // Two words give the first letter of each, and a third word is ignored: "Cashier One City"
    // gives CO, not CC. A slash parts words like a space does. A single word gives up to its first
    // two letters, and blanks alone give an empty text.
    const struct {
        const char *name;
        const char *initials;
    } names[] = {{"ab cd", "AC"}, {"abc", "AB"}, {"a", "A"}, {"   ", ""},
                 {"anna/berg", "AB"}, {" Cashier  One City ", "CO"}};
    for (const auto &c : names)
        EXPECT_EQ(PinUserWidget::initialsOf(QString::fromUtf8(c.name)),
                  QString::fromLatin1(c.initials))
            << c.name;

    // The break outranks the presence: a person who is clocked in but on a break gets the break's
    // colour and no green dot. QRgb keeps the alpha in its top byte, so the opaque literals begin
    // with FF.
    const struct {
        bool clockedIn;
        bool onBreak;
        QRgb colour;
        bool green;
    } states[] = {{false, false, 0xFFC2C7CC, false},
                  {true, true, 0xFFFFAA00, false},
                  {true, false, AppColorStyle::primary().rgba(), true}};
    for (const auto &c : states) {
        PersonAttendance person;
        person.clockedIn = c.clockedIn;
        person.onBreak = c.onBreak;
        EXPECT_EQ(PinUserWidget::avatarColor(person).rgba(), c.colour);
        EXPECT_EQ(PinUserWidget::dotIsGreen(person), c.green);
    }
}

TEST(PinUserTileTest, TheAttendanceFooterOffersTheButtonsOfThePersonsState)
{
    // The names are compared as a list, so their order counts too: clock_out has to come before
    // the break button.
    const struct {
        bool clockedIn;
        bool onBreak;
        QStringList buttons;
    } cases[] = {{false, false, {QStringLiteral("clock_in")}},
                 {true, false, {QStringLiteral("clock_out"), QStringLiteral("start_break")}},
                 {true, true, {QStringLiteral("clock_out"), QStringLiteral("end_break")}}};
    for (const auto &c : cases) {
        PersonAttendance person;
        person.clockedIn = c.clockedIn;
        person.onBreak = c.onBreak;
        // The footer comes back without a parent, so the test owns it and deletes it at the end of
        // each pass.
        std::unique_ptr<QWidget> footer(PinUserWidget::attendanceFooter(person, {}, false));
        QStringList shown;
        for (AppButton *button : footer->findChildren<AppButton *>())
            shown << button->objectName();
        EXPECT_EQ(shown, c.buttons);
    }
}

// A free coroutine that takes the pointer by value: the parameter is copied into the coroutine's
// frame and stays valid after the lambda that started it has returned.
QCoro::Task<> waitForGate(QPointer<OverlayEntry> gate)
{
    co_await awaitFinished(gate);
}

TEST(PullToRefreshTest, APullPastTheTopReloadsOnceAndShowsTheIndicatorUntilDone)
{
    QScrollArea area;
    area.resize(300, 300);
    // The scroll area takes ownership of the empty content widget.
    area.setWidget(new QWidget);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    int reloads = 0;
    // The reload ends when the gate is finished.
    OverlayEntry gate(false);
    // Declared after reloads and gate, which its callback refers to, so it is destroyed before
    // them. The task it gets back stays pending until gate.finish().
    PullToRefresh pull(&area, [&]() {
        ++reloads;
        return waitForGate(QPointer<OverlayEntry>(&gate));
    });
    // The content fits: an empty list can still be pulled.
    QScroller *scroller = QScroller::scroller(area.viewport());
    // The scroller works out speeds from the time stamps, so they are counted by hand. The press
    // is at 0 and 24 moves follow, 16 ms apart, from y 30 to y 260; the last is at 384 ms.
    qint64 t = 0;
    scroller->handleInput(QScroller::InputPress, QPointF(150, 20), t);
    for (int y = 30; y <= 260; y += 10)
        scroller->handleInput(QScroller::InputMove, QPointF(150, y), t += 16);
    // The scroller reports the content's place on its animation's frames.
    EXPECT_TRUE(spinUntil([&] { return reloads > 0; }, 5000));
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(pull.isRefreshing());
    EXPECT_TRUE(pull.indicator()->isVisible());
    // A second pull while loading runs nothing more.
    pull.refresh();
    EXPECT_EQ(reloads, 1);
    gate.finish();
    // finish() lets the waiting coroutine go on, but the refresh need not have ended when the call
    // returns, so its end is polled.
    EXPECT_TRUE(spinUntil([&] { return !pull.isRefreshing(); }));
    EXPECT_FALSE(pull.indicator()->isVisible());
    // The press was held all along, so the reload above began and ended without a release. Letting
    // go now closes the gesture before the area is destroyed.
    scroller->handleInput(QScroller::InputRelease, QPointF(150, 260), t += 16);
}

TEST_F(LoginViewsTest, WithoutAttendanceEveryoneIsListedAndTheFormSwitches)
{
    LoginPage *page = openLogin();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->tabRow()->isVisible());
    EXPECT_TRUE(page->screen()->formSwitch()->isVisible());
    for (const char *name : {"Manager City", "Cashier One City", "Cashier Two City"})
        EXPECT_NE(tileOf(page, QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(page->screen()->shownForm(), grid(page));
    QTest::mouseClick(page->screen()->formSwitch(), Qt::LeftButton);
    EXPECT_EQ(page->screen()->shownForm(), page->screen()->passwordForm());
    // The icon names the form that the next click leads to, not the one shown: the PIN pad while
    // the password form is open.
    EXPECT_EQ(page->screen()->formSwitch()->loginIcon(), LoginIcon::pinPad);
    QTest::mouseClick(page->screen()->formSwitch(), Qt::LeftButton);
    EXPECT_EQ(page->screen()->shownForm(), grid(page));
}

TEST_F(LoginViewsTest, ThePasswordFormSignsInAndEmptiesThePassword)
{
    LoginPage *page = openLogin();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->screen()->formSwitch(), Qt::LeftButton);
    PasswordInputWidget *form = page->screen()->passwordForm();
    auto *login = form->findChild<AppButton *>(QStringLiteral("login"));
    ASSERT_NE(login, nullptr);
    // Both empty: the user name alone is asked for.
    form->userField()->edit()->clear();
    QTest::mouseClick(login, Qt::LeftButton);
    // The whole list is compared, so a second message, for instance about the empty password,
    // would fail the test.
    EXPECT_EQ(closeDialogsUntil([&] { return !m_window->overlays()->topmost(); }),
              QStringList{tr("user_name_empty")});

    QTest::keyClicks(form->userField()->edit(), QStringLiteral("manager"));
    QTest::keyClicks(form->passwordField()->edit(), password(QStringLiteral("manager")));
    QTest::mouseClick(login, Qt::LeftButton);
    // An empty answer means that no message dialog had to be closed while the sign-in ran.
    EXPECT_TRUE(closeDialogsUntil([&] {
                    return navigator()->currentRoute() == QStringLiteral("/initial");
                }).isEmpty());
}

TEST_F(LoginViewsTest, ATileOpensThePadAndThePersonsPinSignsIn)
{
    LoginPage *page = openLogin();
    ASSERT_NE(page, nullptr);
    PinUserWidget *tile = tileOf(page, QStringLiteral("Cashier One City"));
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(padOpens());
    EXPECT_TRUE(pad()->heading()->text().contains(QStringLiteral("Cashier One City")));
    // The footer with the clock buttons belongs to the attendance pad; with attendance off the
    // same tile opens a pad without it.
    EXPECT_EQ(pad()->findChild<QWidget *>(QStringLiteral("attendanceFooter")), nullptr);
    enter(pin(QStringLiteral("cashier1")));
    EXPECT_TRUE(closeDialogsUntil([&] {
                    return navigator()->currentRoute() == QStringLiteral("/initial");
                }).isEmpty());
    // The pad may close later than the route changes, so its end is awaited on its own.
    EXPECT_TRUE(spinUntil([&] { return AppPin::current() == nullptr; }));
}

TEST_F(LoginViewsTest, AfterFiveWrongPinsThatPersonsPadWaitsAlsoAfterARestart)
{
    LoginPage *page = openLogin();
    ASSERT_NE(page, nullptr);
    failPinFiveTimes(QStringLiteral("cashier1"));
    struct Case {
        const char *name;
        bool restart;
        const char *person;
        bool waits;
    };
    // The cases share one page and one limiter and run in this order: the failures made above have
    // to hold for the first person, leave the second one alone and outlast the restart.
    const Case cases[] = {
        {"the failing person", false, "Cashier One City", true},
        {"another person", false, "Cashier Two City", false},
        {"the failing person after a restart", true, "Cashier One City", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The reset drops what the limiter holds in memory but leaves Storage as it is, as a new
        // start of the program would. The pad can wait again only if the wait was stored.
        if (c.restart)
            PinAttemptLimiter::resetForTests();
        PinUserWidget *tile = tileOf(page, QString::fromLatin1(c.person));
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton);
        ASSERT_TRUE(padOpens());
        EXPECT_EQ(pad()->isWaiting(), c.waits);
        if (c.waits) {
            EXPECT_TRUE(pad()->waitMessage()->isVisible());
            EXPECT_FALSE(pad()->waitMessage()->text().isEmpty());
            // A key pressed during the wait must not count: with no digit taken, filled() stays at
            // 0.
            enter(QStringLiteral("1"));
            EXPECT_EQ(pad()->secrets()->filled(), 0);
        }
        // The old pad has to be gone before the next case, or padOpens() would find it and the
        // checks would run against the wrong person's pad.
        AppPin::close();
        ASSERT_TRUE(spinUntil([&] { return AppPin::current() == nullptr; }));
    }
    // Once the wait is over the right PIN signs in.
    m_clock->advance(PinAttemptLimiter::firstWaitMs);
    QTest::mouseClick(tileOf(page, QStringLiteral("Cashier One City")), Qt::LeftButton);
    ASSERT_TRUE(padOpens());
    // The clock was moved by the whole first wait, so the test spends no real time on it.
    EXPECT_FALSE(pad()->isWaiting());
    enter(pin(QStringLiteral("cashier1")));
    EXPECT_TRUE(spinUntil([&] { return navigator()->currentRoute() == QStringLiteral("/initial"); }));
}

TEST_F(LoginViewsTest, OnTheAllUsersTabAPinAloneSignsNobodyIn)
{
    // Set before the page opens, so that the page is built with its tab row.
    m_config->attendanceEnabled = true;
    // Nobody is clocked in yet, so the first tab lists no one and there is no tile to wait for.
    LoginPage *page = openLogin(false);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->tabRow()->isVisible());
    QTest::mouseClick(page->tab(1), Qt::LeftButton);
    auto controller = ServiceLocator::get<LoginController>();
    EXPECT_EQ(controller->state().userFilter(), 1);
    EXPECT_FALSE(page->screen()->formSwitch()->isVisible());
    // The blank is shown while the form switch is hidden, and this tab offers no password form.
    EXPECT_TRUE(page->screen()->switchBlank()->isVisible());
    // Asking for the attendance mode as well as the name makes sure that the listing of the new
    // tab has arrived.
    ASSERT_TRUE(spinUntil([&] {
        PinUserWidget *tile = tileOf(page, QStringLiteral("Cashier One City"));
        return tile && tile->attendanceMode();
    }));
    QTest::mouseClick(tileOf(page, QStringLiteral("Cashier One City")), Qt::LeftButton);
    ASSERT_TRUE(padOpens());
    auto *footer = pad()->findChild<QWidget *>(QStringLiteral("attendanceFooter"));
    ASSERT_NE(footer, nullptr);
    // The demo person is not clocked in, so the footer offers clock_in, as in the table of the
    // footer test.
    EXPECT_NE(footer->findChild<AppButton *>(QStringLiteral("clock_in")), nullptr);
    enter(pin(QStringLiteral("cashier1")));
    // The four digits have to reach the controller first. Without this wait the checks below,
    // which expect that nothing happened, would pass before the PIN was even entered.
    EXPECT_TRUE(spinUntil([&] { return controller->state().pin().size() == 4; }));
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/login"));
    EXPECT_NE(AppPin::current(), nullptr);
    EXPECT_FALSE(infraOptions().authSettings.logined);
}

TEST_F(LoginViewsTest, TheFootShowsTheBranchOnlyAboveZeroAndALateUpdateIcon)
{
    LoginPage *page = openLogin();
    ASSERT_NE(page, nullptr);
    // The test changes the state directly and reads the label right after, so the page has to
    // follow a change at once, without a reload.
    LoginState &state = ServiceLocator::get<LoginController>()->state();
    EXPECT_TRUE(page->footLabel()->text().startsWith(QStringLiteral("City")));
    EXPECT_TRUE(page->footLabel()->text().contains(QStringLiteral("V") + m_config->version));
    // A branch of 0 counts as none: the foot then has no ID part, while 7 gives "City,ID:7".
    state.setBranchId(0);
    EXPECT_FALSE(page->footLabel()->text().contains(QStringLiteral(",ID:")));
    state.setBranchId(7);
    EXPECT_TRUE(page->footLabel()->text().contains(QStringLiteral("City,ID:7")));
    EXPECT_FALSE(page->updateIcon()->isVisible());
    state.setHasNewVersion(true);
    EXPECT_TRUE(page->updateIcon()->isVisible());
}

TEST_F(LoginViewsTest, TheSettingsButtonVerifiesFirstOnlyOnAConfiguredTerminal)
{
    LoginPage *page = openLogin();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->settingsButton(), Qt::LeftButton);
    // The fixture's terminal is fully configured, so the button asks for verification before it
    // opens anything.
    ASSERT_TRUE(spinUntil([&] {
        OverlayEntry *top = m_window->overlays()->topmost();
        return top && top->objectName() == QStringLiteral("verifyDialog");
    }));
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/login"));
    // "back" gives nothing: the configuration stays closed.
    auto *back = m_window->overlays()->topmost()->findChild<AppButton *>(QStringLiteral("back"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return m_window->overlays()->topmost() == nullptr; }));
    // A navigation that was still pending would run here, so the route checked next is the final
    // one.
    FakeClock::drainEvents();
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/login"));

    // One empty field is enough to make the terminal count as not set up. The fixture's check
    // reads this same object at each call, so the change takes effect without reopening the page.
    m_config->merchantID.clear();
    QTest::mouseClick(page->settingsButton(), Qt::LeftButton);
    EXPECT_TRUE(spinUntil(
        [&] { return navigator()->currentRoute() == QStringLiteral("/configuration"); }));
}

TEST_F(LoginViewsTest, CancellingTheNewPinAsksAndOnlyYesSignsInWithoutOne)
{
    // %7C is the encoded bar, so the row is manager|D001. The flag has to be gone before the
    // sign-in, which then asks for a new PIN.
    sim().admin("PATCH", QStringLiteral("rows/user-secrets/manager%7CD001"),
                Json{{"hasPasscode", false}});
    LoginPage *page = openLogin();
    ASSERT_NE(page, nullptr);
    auto controller = ServiceLocator::get<LoginController>();
    // The sign-in stays pending while the pad is open; the probe keeps the task and tells when it
    // is done.
    TaskProbe<bool> signIn(
        controller->login(QStringLiteral("manager"), password(QStringLiteral("manager")), 0));
    ASSERT_TRUE(padOpens());
    // Looks at the topmost overlay anew at each call, so the same lambda serves to wait for the
    // dialog and for its end.
    const auto confirmDialog = [this]() -> OverlayEntry * {
        OverlayEntry *top = m_window->overlays()->topmost();
        return top && top->objectName() == QStringLiteral("confirmDialog") ? top : nullptr;
    };
    // "no": the pad stays and nothing moves on.
    for (const char *answer : {"cancel", "confirm"}) {
        SCOPED_TRACE(answer);
        // This is the pad's own cancel key. The dialog it opens has a button of the same name,
        // which the first pass clicks further down.
        QTest::mouseClick(pad()->key(QStringLiteral("cancel")), Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
        EXPECT_EQ(confirmDialog()->findChild<QLabel *>(QStringLiteral("message"))->text(),
                  tr("exit_pos_window_message"));
        auto *button = confirmDialog()->findChild<QAbstractButton *>(QString::fromLatin1(answer));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return confirmDialog() == nullptr; }));
        FakeClock::drainEvents();
        // Only after "cancel" must the pad still be there, as the second pass clicks its key
        // again. After "confirm" the sign-in ends, which is checked behind the loop.
        if (QLatin1String(answer) == QLatin1String("cancel")) {
            EXPECT_NE(AppPin::current(), nullptr);
            EXPECT_FALSE(signIn.done());
        }
    }
    ASSERT_TRUE(spinUntil([&] { return signIn.done(); }));
    EXPECT_TRUE(signIn.value());
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/initial"));
}

TEST_F(LoginViewsTest, ASwipeAcrossTheGridTurnsTheTabAndNeverTapsATile)
{
    m_config->attendanceEnabled = true;
    LoginPage *page = openLogin(false);
    ASSERT_NE(page, nullptr);
    auto controller = ServiceLocator::get<LoginController>();
    QWidget *viewport = grid(page)->scrollArea()->viewport();
    const QPoint middle = viewport->rect().center();
    // A third of the width to each side of the middle: in a viewport 900 wide the drag runs 600
    // pixels, well past the short one below.
    const QPoint wide(viewport->width() / 3, 0);

    // A short drag is no swipe.
    drag(viewport, middle, middle - QPoint(20, 0));
    EXPECT_EQ(controller->state().userFilter(), 0);

    drag(viewport, middle + wide, middle - wide);
    EXPECT_EQ(controller->state().userFilter(), 1);
    // The filter and the tab index are read separately, as both have to follow the swipe.
    EXPECT_EQ(controller->tabIndex(), 1);
    ASSERT_TRUE(spinUntil([&] {
        PinUserWidget *tile = tileOf(page, QStringLiteral("Cashier One City"));
        return tile && tile->attendanceMode();
    }));

    // Begun on a person: the tab turns back and no pad opens.
    PinUserWidget *tile = tileOf(page, QStringLiteral("Cashier One City"));
    // drag() wants viewport coordinates, so the tile's centre is mapped from the tile to the
    // viewport that contains it.
    const QPoint onTile = tile->mapTo(viewport, tile->rect().center());
    drag(viewport, onTile, onTile + QPoint(viewport->width() / 2, 0));
    EXPECT_EQ(controller->state().userFilter(), 0);
    EXPECT_EQ(controller->tabIndex(), 0);
    // A tap opens the pad only after some events, so they are run first; otherwise its absence
    // would prove nothing.
    FakeClock::drainEvents();
    EXPECT_EQ(AppPin::current(), nullptr);

    // Past the first tab there is nothing further to the left.
    drag(viewport, middle - wide, middle + wide);
    // The first tab is the end: a swipe to the right there does not wrap round to the last one.
    EXPECT_EQ(controller->state().userFilter(), 0);

    // Last, as the list may still be flicking after it: a mostly vertical
    // drag scrolls and turns no tab.
    drag(viewport, middle + QPoint(0, 150), middle + QPoint(-200, -150));
    // The drag went 200 pixels to the left but 300 up. The direction decides, not the sideways
    // length alone, or the filter would now be 1.
    EXPECT_EQ(controller->state().userFilter(), 0);
}

TEST_F(LoginViewsTest, TheHeaderShowsTheReportedLinkInTheHeadersOwnInk)
{
    // Installed before the page is opened, so the header finds a wired link from the start.
    // TearDown() takes it out again.
    NetWorkUtils::setConnectionKinds([] {
        return std::optional<QList<NetWorkUtils::ConnectionKind>>(
            {NetWorkUtils::ConnectionKind::ethernet});
    });
    LoginPage *page = openLogin();
    ASSERT_NE(page, nullptr);
    auto *link = page->findChild<ConnectivityWidget *>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->icon(), ConnectivityWidget::Icon::signalBars);
    // Light on the primary-coloured bar, not the page's dark text.
    EXPECT_EQ(link->ink(), AppColorStyle::onPrimary());
}

} // namespace login_views_test
} // namespace
