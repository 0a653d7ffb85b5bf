/*
 * Checks small status widgets and buttons by comparing what they show with what their owner was
 * told or passed in. The timed ones, a countdown and a clock, run on a fake clock, so their texts
 * can be checked to the millisecond. Tests that click or wait use a fixture with a shown window
 * attached to ScreenUnits, while the badge, the icon choice and the logo path are checked without
 * one.
 */
#include "assets/app_assets.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/connectivity_widget.h"
#include "global_widgets/buttons/status_widgets.h"

#include "support/fake_clock.h"

#include "utils/time/brannix_date_time.h"

#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace status_widgets_test {

using namespace std::chrono_literals;

TEST(ShoppingCartIconButtonTest, TheBadgeShowsTheCountWithADecimalAndHidesAtZero)
{
    struct Case {
        qreal count;
        QString badge;
    };
    // Whole counts get one decimal, so 2 reads 2.0, while 12.25 keeps both of its own. Zero and
    // negative counts give an empty badge. The same button takes the values in turn, so the badge
    // also has to empty after 2.0 and come back for 12.25.
    const Case cases[] = {{1.5, "1.5"}, {2, "2.0"}, {0, ""}, {-1, ""}, {12.25, "12.25"}};
    ShoppingCartIconButton button(0, 120, 40, {}, Qt::blue, AppTextStyle::normalMedium(),
                                  QStringLiteral("Pay"));
    for (const Case &c : cases) {
        button.setCount(c.count);
        EXPECT_EQ(button.badgeText(), c.badge) << c.count;
    }
}

class StatusWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppTheme::apply(QStringLiteral("blue"));
        window.resize(1194, 834);
        ScreenUnits::instance()->attach(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The singleton outlives the fixture, so it has to drop the window before the member is
    // destroyed.
    void TearDown() override { ScreenUnits::instance()->attach(nullptr); }

    // Declared before the window, so the fake clock is in place when widgets start timers and is
    // destroyed after them.
    ScopedFakeClock clock;
    QWidget window;
};

TEST_F(StatusWidgetsTest, ButtonSelectMarksAPressAtOnceAndTheOwnersNextValue)
{
    QStringList changes;
    ButtonSelect select({.items = {"Cash", "Card", "Voucher"},
                         .selected = "Cash",
                         .selectedLabel = Qt::white,
                         .otherLabel = Qt::darkGray,
                         .onChanged = [&changes](const QString &item) { changes.append(item); }},
                        &window);
    select.show();
    // The marked item is drawn with the primary kind and the others with thirdly; the label
    // colours follow the same split.
    EXPECT_EQ(select.button(QStringLiteral("Cash"))->kind(), Buttons::primary);
    EXPECT_EQ(select.button(QStringLiteral("Card"))->kind(), Buttons::thirdly);
    EXPECT_EQ(select.button(QStringLiteral("Cash"))->labelStyle().color, QColor(Qt::white));
    EXPECT_EQ(select.button(QStringLiteral("Card"))->labelStyle().color, QColor(Qt::darkGray));

    QTest::mouseClick(select.button(QStringLiteral("Card")), Qt::LeftButton);
    EXPECT_EQ(changes, QStringList{QStringLiteral("Card")});
    // The press moves the mark by itself; the owner has not called setSelected yet.
    EXPECT_EQ(select.marked(), QStringLiteral("Card"));
    EXPECT_EQ(select.button(QStringLiteral("Card"))->kind(), Buttons::primary);
    EXPECT_EQ(select.button(QStringLiteral("Cash"))->kind(), Buttons::thirdly);

    // The owner never took the press up: its unchanged value changes nothing.
    select.setSelected(QStringLiteral("Cash"));
    // The new value is compared with the last one the owner passed, Cash, and not with the marked
    // Card. Sending the old value again therefore cannot undo a press; a different one such as
    // Voucher moves the mark.
    EXPECT_EQ(select.marked(), QStringLiteral("Card"));
    select.setSelected(QStringLiteral("Voucher"));
    EXPECT_EQ(select.marked(), QStringLiteral("Voucher"));
    EXPECT_EQ(select.button(QStringLiteral("Voucher"))->kind(), Buttons::primary);
}

TEST_F(StatusWidgetsTest, TheCountdownStartsOnAnAcceptedTapAndRunsItsSeconds)
{
    // Captured by reference, so the same countdown first refuses a tap and later accepts one.
    bool allow = false;
    QList<bool> changes;
    CountdownTimerView countdown({.label = QStringLiteral("Send code"),
                                  .seconds = 3,
                                  .onChanged = [&changes](bool value) { changes.append(value); },
                                  .onTap = [&allow] { return allow; }},
                                 &window);
    countdown.show();
    QTest::mouseClick(&countdown, Qt::LeftButton);
    // A refused tap starts nothing and leaves the label as it was.
    EXPECT_FALSE(countdown.isCounting());
    EXPECT_EQ(countdown.text(), QStringLiteral("Send code"));

    allow = true;
    QTest::mouseClick(&countdown, Qt::LeftButton);
    EXPECT_TRUE(countdown.isCounting());
    // The full number shows at once and drops after each whole second: 3S, 2S, 1S, then the label
    // again at 3000 ms, with no 0S in between.
    EXPECT_EQ(countdown.text(), QStringLiteral("3S"));
    clock->advance(1000);
    EXPECT_EQ(countdown.text(), QStringLiteral("2S"));
    // A tap while counting does not restart it.
    QTest::mouseClick(&countdown, Qt::LeftButton);
    EXPECT_EQ(countdown.text(), QStringLiteral("2S"));
    clock->advance(1000);
    EXPECT_EQ(countdown.text(), QStringLiteral("1S"));
    clock->advance(1000);
    EXPECT_FALSE(countdown.isCounting());
    EXPECT_EQ(countdown.text(), QStringLiteral("Send code"));
    // The finished countdown leaves no timer pending on the fake clock.
    EXPECT_EQ(clock->pendingTimers(), 0);

    QTest::mouseClick(&countdown, Qt::LeftButton);
    EXPECT_EQ(countdown.text(), QStringLiteral("3S"));
    // Four taps gave two reports: the refused one and the one during the count are missing, and
    // the end of a count reports nothing either.
    EXPECT_EQ(changes, (QList<bool>{true, true}));
}

TEST_F(StatusWidgetsTest, TheClockIsEmptyInItsFirstSecond)
{
    const QDateTime start = clock->nowUtc().toLocalTime();
    // The elapsed clock gets its starting point as milliseconds since local midnight, so it has to
    // come from the same fake time the widget will read.
    const std::chrono::milliseconds builtAt(start.time().msecsSinceStartOfDay());
    CurrentTimeWidget wall(AppTextStyle::normalRegular(), false, 0ms, &window);
    CurrentTimeWidget elapsed(AppTextStyle::normalRegular(), true, builtAt, &window);
    EXPECT_EQ(wall.text(), QString());
    EXPECT_EQ(elapsed.text(), QString());
    // The first text comes with the first tick at 1000 ms; at 999 both clocks are still blank.
    clock->advance(999);
    EXPECT_EQ(wall.text(), QString());
    clock->advance(1);
    // The wall clock shows the time of the tick, one second after start, not the time at which it
    // was built.
    EXPECT_EQ(wall.text(), BrannixDateTime::getWeekSecondDetailString(start.addSecs(1)));
    EXPECT_EQ(elapsed.text(), QStringLiteral("00:00:01"));
    clock->advance(61000);
    // 1 second plus 61 more makes 62, shown as one minute and two seconds.
    EXPECT_EQ(elapsed.text(), QStringLiteral("00:01:02"));
}

} // namespace status_widgets_test
} // namespace

namespace {
namespace status_widgets_test {

TEST(ConnectivityWidgetTest, EachKindHasItsIconAndTheOthersTheCrossedOutOne)
{
    using Icon = ConnectivityWidget::Icon;
    // Bluetooth counts as not connected here and shares its icon with none and other. A kind added
    // to the enum is not covered until it gets a row in this table.
    const std::pair<ConnectionKind, Icon> cases[] = {
        {ConnectionKind::wifi, Icon::wireless},
        {ConnectionKind::ethernet, Icon::signalBars},
        {ConnectionKind::mobile, Icon::mobileData},
        {ConnectionKind::vpn, Icon::key},
        {ConnectionKind::bluetooth, Icon::wirelessOff},
        {ConnectionKind::none, Icon::wirelessOff},
        {ConnectionKind::other, Icon::wirelessOff},
    };
    for (const auto &[kind, icon] : cases)
        EXPECT_EQ(ConnectivityWidget::iconFor(kind), icon) << int(kind);
}

TEST(LogoTest, ShowsTheFlavoursMenuPicture)
{
    // Runs before the path is asked for, as the expected picture belongs to the assets set up
    // here.
    AppAssets::init();
    EXPECT_EQ(Logo::imagePath(), QStringLiteral(":/assets/images/Qiv/menu.png"));
    // The right path alone is not enough: QPixmap stays null when the resource is missing or
    // cannot be decoded.
    EXPECT_FALSE(QPixmap(Logo::imagePath()).isNull());
}

} // namespace status_widgets_test
} // namespace
