/*
 * Captures the pages around signing in, from login and lock to start-up, side menu and attendance,
 * each in a real main window of a given size and language. Every case sets up the services, then
 * the window and the controllers' state, then the page, and only then fills in the users and opens
 * what belongs on top. After the capture it walks the live widgets and checks that buttons fit the
 * window and are tall enough, and that labels are translated. Animation times are set to zero and
 * the clock is a fake one, so pictures do not depend on timing.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "data/services/net_work_utils.h"
#include "global_widgets/pin/app_pin.h"
#include "modules/framework/attendance/attendance_page.h"
#include "modules/framework/initial/initial_controller.h"
#include "modules/framework/initial/initial_page.h"
#include "modules/framework/lock/lock_controller.h"
#include "modules/framework/lock/lock_page.h"
#include "modules/framework/login/login_controller.h"
#include "modules/framework/login/login_page.h"
#include "modules/framework/login/pin_input_widget.h"
#include "modules/framework/login/pin_user_widget.h"
#include "modules/framework/switchuser/switchuser_page.h"
#include "modules/framework/tabs/drawer_host.h"
#include "modules/framework/tabs/tabs_page.h"
#include "modules/framework/verify/verify_page.h"
#include "utils/text_tables.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace sign_in_screenshot {

// Several values lead to the same widget: the four login ones all show LoginPage and differ only
// in the controller's state or in what is opened afterwards.
enum class Page {
    loginGrid,
    loginPassword,
    loginAttendance,
    loginPad,
    lock,
    initialLoading,
    initialFailed,
    tabsMenu,
    switchuser,
    attendance,
    verify
};

struct SignInShot {
    ScreenshotShot shot;
    Page page;
};

// gtest finds this by the parameter's namespace and uses it in failure messages; without it the
// struct would be printed as raw bytes.
void PrintTo(const SignInShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

// One person for each state a tile can show: clocked in, clocked in but on a break, and not
// clocked in. The person code is the user code in capitals, so "cashier1" gives "CASHIER1".
QList<PersonAttendance> demoPersons()
{
    QList<PersonAttendance> persons;
    const struct {
        const char *name;
        const char *user;
        bool in;
        bool onBreak;
    } rows[] = {{"Manager City", "manager", true, false},
                {"Cashier One City", "cashier1", true, true},
                {"Cashier Two City", "cashier2", false, false}};
    for (const auto &row : rows) {
        PersonAttendance person;
        person.personName = QString::fromLatin1(row.name);
        person.userCode = QString::fromLatin1(row.user);
        person.personCode = QString::fromLatin1(row.user).toUpper();
        person.clockedIn = row.in;
        person.onBreak = row.onBreak;
        persons << person;
    }
    return persons;
}

// Walks up from the parent to the window, so a widget counts at any depth inside a scroll area,
// while the scroll area itself does not count unless it sits in another one.
bool inScrollingList(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(up))
            return true;
    return false;
}

class SignInScreenshot : public ::testing::TestWithParam<SignInShot> {};

TEST_P(SignInScreenshot, ThePageFitsTheWindow)
{
    const SignInShot &param = GetParam();
    // Stands before everything that may read the time, so the whole page lives on the fake clock.
    ScopedFakeClock clock;
    // With these three at zero, fades, the drawer's slide and the lock page's transition have
    // nothing left to run when the picture is taken.
    LoginScreenWidget::setFadeDuration(0);
    DrawerHost::setSlideDuration(0);
    ScreenLockPage::setTransitionDurationMs(0);
    auto config = std::make_shared<ConfigXService>();
    config->deptName = QStringLiteral("City");
    config->merchantID = QStringLiteral("M1");
    config->version = QStringLiteral("1.4.2.0");
    // Just these two pages run with attendance on. The same value is copied into the login state
    // below, so configuration and page cannot disagree.
    config->attendanceEnabled =
        param.page == Page::loginAttendance || param.page == Page::tabsMenu;
    ServiceLocator::put<ConfigXService>(config);
    auto options = std::make_shared<InfrastructureOptions>();
    options->authSettings.userName = QStringLiteral("cashier1");
    options->authSettings.personName = QStringLiteral("Cashier One City");
    options->authSettings.userFunctions =
        QStringList{QStringLiteral("Pos_DailyReportView"), QStringLiteral("POS_Takings_Edit"),
                    QStringLiteral("Pos_ShowMargin")};
    // Both services are registered before the window and the controllers are made, so anything
    // that looks them up while being built finds them.
    ServiceLocator::put<InfrastructureOptions>(options);

    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    LoginController login;
    // The tab names and the filter, as when the route opens it; not under
    // the lock screen, whose clock is moved on below.
    if (param.page != Page::lock)
        login.onInit();
    // Set after onInit(), so these fixed values win over whatever it has put into the state.
    login.state().setTitle(QStringLiteral("Qiv POS"));
    login.state().setDeptName(QStringLiteral("City"));
    login.state().setBranchId(3);
    login.state().setConnectivity(NetWorkUtils::ConnectionKind::ethernet);
    login.state().setAttendanceEnabled(config->attendanceEnabled);
    // The filter is 0 with attendance and -1 without: the login grid ends up with -1, the side
    // menu with 0, and the attendance view goes from 0 to 1 just below.
    login.state().setUserFilter(config->attendanceEnabled ? 0 : -1);
    // The attendance view lists everyone, whatever their state; "active_users" would not.
    if (param.page == Page::loginAttendance) {
        login.state().setUserFilter(1);
        login.selectTab(1);
    }
    // Has to be set before the page is built in the switch, so that LoginPage starts out in its
    // password form with the name filled in.
    if (param.page == Page::loginPassword) {
        login.state().setUiType(LoginUITypes::password);
        login.userNameController = QStringLiteral("manager");
    }
    // Made for every case to keep the setup in one place; the switch shows at most one of them.
    LockController lock(window.navigator());
    InitialController initial(FromLockArgs{}, window.navigator());

    switch (param.page) {
    case Page::loginGrid:
    case Page::loginPassword:
    case Page::loginAttendance:
    case Page::loginPad:
        window.pages()->addWidget(new LoginPage(&login, &window));
        break;
    case Page::lock:
        window.pages()->addWidget(new LockPage(&lock, &window));
        break;
    case Page::initialLoading:
        initial.state().setMessage(Texts::lookup(QStringLiteral("data_initializing")));
        initial.state().setProgress(0.42);
        window.pages()->addWidget(new InitialPage(&initial, &window));
        break;
    case Page::initialFailed: {
        // These fill the placeholders of the translated message by position, so their order
        // matters: first the "2", then the reason.
        const QStringList values{QStringLiteral("2"), QStringLiteral("HTTP status 500")};
        initial.state().setMessage(
            Texts::lookupPositional(QStringLiteral("data_initialize_fail"), values));
        initial.state().setProgress(0);
        // Only the failed picture offers the retry; the loading one leaves this alone and shows a
        // progress of 0.42 instead.
        initial.state().setCanRetry(true);
        window.pages()->addWidget(new InitialPage(&initial, &window));
        break;
    }
    case Page::tabsMenu: {
        // The side menu as the sales screen opens it, over an empty frame.
        auto *page = new QWidget(&window);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        // The menu comes from a factory, so it is made when the drawer asks for it. Its actions
        // get a callback that does nothing, as no entry is chosen here. The drawer itself is
        // opened further down, once it is part of the window.
        column->addWidget(new DrawerHost(new QWidget, [] { return new SliderView(SalesMenu::actions([] {})); }));
        window.pages()->addWidget(page);
        break;
    }
    case Page::switchuser:
        window.pages()->addWidget(new SwitchuserPage(&login, true, &window));
        break;
    case Page::attendance:
        window.pages()->addWidget(new AttendancePage(&login, &window));
        break;
    case Page::verify:
        // The check is captured with a login page behind it, so that page goes into the window
        // first.
        window.pages()->addWidget(new LoginPage(&login, &window));
        VerifyPage::show();
        break;
    }
    // Comes after the page is built, so the tiles in the picture also show that an open page
    // follows a change of the user list.
    login.state().setQuickUsers(demoPersons());
    if (param.page == Page::tabsMenu) {
        if (auto *drawer = window.findChild<DrawerHost *>())
            drawer->openDrawer();
    }
    // Locked a while ago: the elapsed clock has counted.
    if (param.page == Page::lock)
        clock->advance(83'000);
    if (param.page == Page::loginPad) {
        // Lets the page handle the new user list first, so the tiles taken below are the ones
        // built from it.
        QCoreApplication::processEvents();
        const QList<PinUserWidget *> tiles =
            window.findChild<PinInputWidget *>()->tiles();
        // With no tiles the pad stays closed and the test goes on, where front() on an empty list
        // would be undefined.
        if (!tiles.isEmpty())
            tiles.front()->openPad();
    }
    const QString path = ScreenshotTool::capture(&window, param.shot);
    ASSERT_FALSE(path.isEmpty());
    // Shot sizes are in logical pixels and the image is in device pixels: 1194x834 on a screen
    // with ratio 2 gives 2388x1668.
    EXPECT_EQ(QImage(path).size(), param.shot.size * window.devicePixelRatio());
    // Every shown button lies inside the window and is big enough for a finger.
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        // Those in a scrolling list are reached by scrolling.
        if (!button->isVisibleTo(&window) || inScrollingList(button) ||
            button->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        // The button's own corner is mapped into the window, since its geometry is relative to its
        // parent. One starting at x 350 and 60 wide would end at 410 and fail in the 390 wide
        // phone window.
        const QRect box(button->mapTo(&window, QPoint()), button->size());
        EXPECT_TRUE(window.rect().contains(box)) << qPrintable(button->objectName());
        EXPECT_GE(button->height(), 28) << qPrintable(button->objectName());
    }
    // No raw key: a label that equals its own key has no translation.
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        const QString text = label->text();
        // All three signs must meet: an underscore, no space, and a lookup that gives the text
        // back unchanged. "data_initializing" left untranslated fails, while "City" passes because
        // it has no underscore.
        EXPECT_FALSE(text.contains(u'_') && Texts::lookup(text) == text && !text.contains(u' '))
            << qPrintable(text);
        // A font without Chinese characters would still give a label of normal size, so the glyphs
        // are checked for themselves.
        if (param.shot.language == QStringLiteral("zh")) {
            EXPECT_TRUE(ScreenshotTool::hasRealGlyphs(text, label->font())) << qPrintable(text);
        }
    }
    // The pin pad and overlays are closed, and pending events handled, while both services are
    // still registered, so nothing that reacts to the closing misses them.
    AppPin::close();
    window.overlays()->closeAll();
    QCoreApplication::processEvents();
    ServiceLocator::remove<InfrastructureOptions>();
    ServiceLocator::remove<ConfigXService>();
}

// Fixes the blue theme for every case, so the pictures differ only in page, size and language.
ScreenshotShot shot(const char *name, QSize size, const char *language = "en")
{
    return {QString::fromLatin1(name), size, QStringLiteral("blue"), QString::fromLatin1(language)};
}

const QSize tablet(1194, 834);
const QSize portrait(720, 1280);
const QSize desktop(1280, 800);
// By far the narrowest window, so it is here that the check for buttons reaching past the edge is
// hardest to pass.
const QSize phone(390, 844);

// A new page needs a value in Page, a branch in the switch and at least one entry here. Only the
// entries marked "zh" go through the glyph check.
INSTANTIATE_TEST_SUITE_P(
    SignIn, SignInScreenshot,
    ::testing::Values(
        SignInShot{shot("login_grid", tablet), Page::loginGrid},
        SignInShot{shot("login_grid_portrait", portrait), Page::loginGrid},
        SignInShot{shot("login_grid_desktop", desktop), Page::loginGrid},
        SignInShot{shot("login_grid_phone", phone), Page::loginGrid},
        SignInShot{shot("login_grid_zh", tablet, "zh"), Page::loginGrid},
        SignInShot{shot("login_password", tablet), Page::loginPassword},
        SignInShot{shot("login_password_portrait", portrait), Page::loginPassword},
        SignInShot{shot("login_password_phone", phone), Page::loginPassword},
        SignInShot{shot("login_attendance", tablet), Page::loginAttendance},
        SignInShot{shot("login_attendance_phone", phone), Page::loginAttendance},
        SignInShot{shot("login_pad", desktop), Page::loginPad},
        SignInShot{shot("login_pad_phone", phone), Page::loginPad},
        SignInShot{shot("lock", tablet), Page::lock},
        SignInShot{shot("lock_desktop", desktop), Page::lock},
        SignInShot{shot("lock_phone", phone), Page::lock},
        SignInShot{shot("lock_zh", tablet, "zh"), Page::lock},
        SignInShot{shot("initial_loading", tablet), Page::initialLoading},
        SignInShot{shot("initial_loading_phone", phone), Page::initialLoading},
        SignInShot{shot("initial_failed", tablet), Page::initialFailed},
        SignInShot{shot("initial_failed_desktop", desktop), Page::initialFailed},
        SignInShot{shot("initial_failed_phone", phone), Page::initialFailed},
        SignInShot{shot("tabs_menu", desktop), Page::tabsMenu},
        SignInShot{shot("tabs_menu_phone", phone), Page::tabsMenu},
        SignInShot{shot("switchuser", desktop), Page::switchuser},
        SignInShot{shot("switchuser_phone", phone), Page::switchuser},
        SignInShot{shot("attendance", desktop), Page::attendance},
        SignInShot{shot("attendance_phone", phone), Page::attendance},
        SignInShot{shot("verify", desktop), Page::verify},
        SignInShot{shot("verify_phone", phone), Page::verify}),
    [](const ::testing::TestParamInfo<SignInShot> &info) {
        // Becomes part of the test's name, so shot names must be unique and made of letters,
        // digits and underscores.
        return info.param.shot.name.toStdString();
    });

} // namespace sign_in_screenshot
} // namespace
