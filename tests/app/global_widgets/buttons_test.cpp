/*
 * Checks how buttons choose their colours, size and reaction to presses, where the responsive
 * limits lie, and how a page frame counts presses and gives way to a bottom inset. The fixture
 * shows a real 1194x834 window and ties the screen units to it, and the tests place their widgets
 * inside that window. Theme, screen units and the idle callback are shared by the whole process,
 * so the fixture resets them after each test.
 */
#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "core/responsive.h"

#include "support/fake_clock.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
namespace buttons_test {

class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppTheme::apply(QStringLiteral("blue"));
        show(QSize(1194, 834));
    }
    void TearDown() override
    {
        // The idle test's callback captures a local of its test body, which is gone by now, so it
        // must not stay registered. The units are detached while the window, a member destroyed
        // later, still exists.
        QivScaffold::setIdleRestart({});
        ScreenUnits::instance()->attach(nullptr);
        AppTheme::apply(QStringLiteral("blue"));
    }
    void show(QSize size)
    {
        window.resize(size);
        ScreenUnits::instance()->attach(&window);
        window.show();
        // A failed ASSERT leaves only this helper. Called from SetUp it still stops the test,
        // since gtest skips the body after a fatal failure there; called from a body, the test
        // runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    AppButton *place(AppButton *button)
    {
        // From here the window owns the button, so tests never delete one. Reparenting also hides
        // a widget, hence the explicit show.
        button->setParent(&window);
        button->move(20, 20);
        button->show();
        button->adjustSize();
        return button;
    }

    // Declared before the window, so it is in place when the window is built and outlives it.
    ScopedFakeClock clock;
    MainWindow window;
};

TEST_F(ButtonsTest, OperateDisabledOnlyGreysAndPressesStillRun)
{
    int presses = 0;
    auto *action = place(new AppButton(
        Buttons::action,
        {.onPressed = [&] { ++presses; }, .text = QStringLiteral("x"), .operateDisabled = true}));
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->labelColor(), AppColorStyle::hint());
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    action->setOperateDisabled(false);
    EXPECT_EQ(action->labelColor(), AppColorStyle::onBackground());

    // The filled kinds turn the fill grey instead, whatever colour was given.
    auto *primary = place(new AppButton(
        Buttons::primary, {.backgroundColor = Qt::red, .operateDisabled = true}));
    EXPECT_EQ(primary->fillColor(), AppColorStyle::hint());
    primary->setOperateDisabled(false);
    EXPECT_EQ(primary->fillColor(), QColor(Qt::red));
}

TEST_F(ButtonsTest, WithoutOnPressedItLooksEnabledAndDoesNothing)
{
    auto *button = place(new AppButton(Buttons::primary, {.text = QStringLiteral("ok")}));
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // Read after press and release, so the fill must also have returned to its normal colour.
    EXPECT_EQ(button->fillColor(), AppTheme::current().elevatedButton.normal);
}

TEST_F(ButtonsTest, KindsTakeTheirColoursFromTheCurrentTheme)
{
    auto *thirdly = place(new AppButton(Buttons::thirdly));
    auto *secondary = place(new AppButton(Buttons::secondary));
    auto *actionDisabled = place(new AppButton(Buttons::actionDisabled, {.backgroundColor = Qt::cyan}));
    // The buttons were made before the first switch, so this passes only if they follow a theme
    // applied later.
    for (const char *theme : {"blue", "green", "mandyred", "dark"}) {
        AppTheme::apply(QString::fromLatin1(theme));
        EXPECT_EQ(thirdly->borderColor(), AppColorStyle::line()) << theme;
        EXPECT_EQ(thirdly->fillColor(), QColor(Qt::transparent)) << theme;
        EXPECT_EQ(secondary->borderColor(), AppColorStyle::primary()) << theme;
        EXPECT_EQ(actionDisabled->labelColor(), AppColorStyle::hint()) << theme;
        EXPECT_EQ(actionDisabled->fillColor(), QColor(Qt::cyan)) << theme;
    }
    // A style's own colour gives way where the kind fixes the hint colour.
    actionDisabled->setTextStyle(AppTextStyle::smallRegular().withColor(Qt::red));
    EXPECT_EQ(actionDisabled->labelStyle().color, AppColorStyle::hint());
}

TEST_F(ButtonsTest, DefaultHeightFollowsTheLayoutTest)
{
    // 599 and 600 sit on either side of the limit: one pixel turns the fixed 40 into a height
    // scaled from 48.
    show(QSize(1000, 599));
    const int mobile = place(new AppButton(Buttons::primary))->height();
    EXPECT_EQ(mobile, 40);

    show(QSize(1000, 600));
    auto *wide = place(new AppButton(Buttons::primary));
    EXPECT_EQ(wide->height(), qRound(ScreenUnits::h(48)));
    EXPECT_NE(wide->height(), 40);

    // Given sizes are taken as plain pixels: 120x30 stays 120x30 even where the default height is
    // scaled.
    auto *fixed = place(new AppButton(Buttons::primary, {.width = 120, .height = 30}));
    EXPECT_EQ(fixed->size(), QSize(120, 30));
}

TEST_F(ButtonsTest, ResponsiveFollowsTheWindow)
{
    struct Case {
        QSize window;
        bool mobile;
        bool desktop;
    };
    // Mobile means a side below 600, desktop a width of at least 1300. They are judged separately,
    // so 1400x599 is both and 600x1000 is neither.
    const Case cases[] = {
        {{599, 1000}, true, false},  {{600, 1000}, false, false}, {{1280, 720}, false, false},
        {{1300, 720}, false, true},  {{1299, 720}, false, false}, {{1400, 599}, true, true},
    };
    QLabel element(&window);
    for (const Case &c : cases) {
        window.resize(c.window);
        EXPECT_EQ(Responsive::isMobile(&element), c.mobile) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(Responsive::isDesktop(&element), c.desktop) << c.window.width() << "x" << c.window.height();
    }
}

TEST_F(ButtonsTest, APressInTheBodyRestartsTheIdleLockOnce)
{
    int restarts = 0;
    QivScaffold::setIdleRestart([&] { ++restarts; });
    for (const bool updateTimer : {true, false}) {
        restarts = 0;
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        auto *inner = new QLabel(QStringLiteral("inner"));
        column->addWidget(inner);
        QivScaffold page(body, {.updateTimer = updateTimer}, &window);
        page.resize(window.size());
        page.show();
        // A widget added after the frame was made is watched as well.
        auto *late = new QLabel(QStringLiteral("late"), body);
        late->show();

        QTest::mouseClick(inner, Qt::LeftButton);
        QTest::mouseClick(body, Qt::LeftButton);
        QTest::mouseClick(late, Qt::LeftButton);
        // Three clicks must give exactly 3. A label lets a click travel on to its parents, so
        // counting it at every level would give more.
        EXPECT_EQ(restarts, updateTimer ? 3 : 0) << updateTimer;
    }
}

TEST_F(ButtonsTest, OnlyAFrameThatAvoidsTheInsetShrinksItsBody)
{
    for (const bool avoid : {true, false}) {
        auto *body = new QWidget;
        QivScaffold page(body, {.resizeToAvoidBottomInset = avoid}, &window);
        page.resize(1194, 834);
        page.show();
        page.setBottomInset(360);
        // The new height may arrive through a posted layout event, so events run before measuring:
        // 834 - 360 leaves 474.
        QCoreApplication::processEvents();
        EXPECT_EQ(body->height(), avoid ? 834 - 360 : 834) << avoid;
    }
}

} // namespace buttons_test
} // namespace
