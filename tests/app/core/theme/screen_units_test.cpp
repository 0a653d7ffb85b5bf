/*
 * Checks how lengths, fonts and the phone or desktop choice follow the window size. ScreenUnits is
 * one shared object: attaching a root widget or calling update picks a design size, and the static
 * w, h, r and sp then scale by the ratio of window to design. The named font sizes behave
 * differently, as they are computed once at first use and then kept. The fixture therefore
 * restores the desktop units after its tests, and expectations about named sizes compare values
 * instead of naming numbers.
 */
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/responsive.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
namespace screen_units_test {

// The process-wide units, put back to a plain desktop window afterwards.
class ScreenUnitsTest : public ::testing::Test {
protected:
    // GoogleTest calls this after a failed assertion as well, so a test that stops early still
    // leaves desktop units for the next.
    void TearDown() override
    {
        ScreenUnits::instance()->attach(nullptr);
        ScreenUnits::instance()->update(ScreenUnits::desktopDesign);
    }
};

struct WindowCase {
    QSize window;
    ScreenUnits::WindowKind kind;
    QSize design;
    qreal textScale;
    Qt::ScreenOrientations orientations;
};

// The kind comes first because two rows share 599 by 1000 and would otherwise get the same test
// name.
void PrintTo(const WindowCase &window, std::ostream *out)
{
    *out << (window.kind == ScreenUnits::WindowKind::customerDisplay ? "display_" : "cashier_")
         << window.window.width() << "x" << window.window.height();
}

class DesignSizeTest : public ScreenUnitsTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(DesignSizeTest, FollowsTheShortestSideOfTheWindow)
{
    const WindowCase &window = GetParam();
    QWidget root;
    root.resize(window.window);
    ScreenUnits *units = ScreenUnits::instance();
    // The root is not shown: attaching must compute the units at once from the size the widget
    // already has.
    units->attach(&root, window.kind);
    EXPECT_EQ(units->designSize(), window.design);
    EXPECT_EQ(units->textScaleFactor(), window.textScale);
    EXPECT_EQ(units->preferredOrientations(), window.orientations);
}

const auto landscape = Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation;

// The limit is 600 on the shorter side, so 599 by 1000 and 1000 by 599 both get the portrait phone
// design, while 600 by 1000 gets the landscape one although it stands upright.
INSTANTIATE_TEST_SUITE_P(
    Windows, DesignSizeTest,
    ::testing::Values(
        WindowCase{{599, 1000},
                   ScreenUnits::WindowKind::cashier,
                   {720, 1280},
                   1.1,
                   Qt::PortraitOrientation},
        WindowCase{{1000, 599},
                   ScreenUnits::WindowKind::cashier,
                   {720, 1280},
                   1.1,
                   Qt::PortraitOrientation},
        WindowCase{{600, 1000}, ScreenUnits::WindowKind::cashier, {1194, 834}, 1.0, landscape},
        WindowCase{{1280, 720}, ScreenUnits::WindowKind::cashier, {1194, 834}, 1.0, landscape},
        // The customer display keeps the landscape design at any size.
        WindowCase{
            {599, 1000}, ScreenUnits::WindowKind::customerDisplay, {1194, 834}, 1.0, landscape}),
    [](const ::testing::TestParamInfo<WindowCase> &info) {
        return ::testing::PrintToString(info.param);
    });

TEST_F(ScreenUnitsTest, LengthsScaleByWidthHeightAndTheSmallerRatio)
{
    ScreenUnits *units = ScreenUnits::instance();
    // Against the 1194 by 834 design this is 2 in width and 1 in height, so the three lengths show
    // which ratio each uses. Text follows the width: 14 becomes 28.
    units->update({2388, 834});
    EXPECT_DOUBLE_EQ(ScreenUnits::w(10), 20);
    EXPECT_DOUBLE_EQ(ScreenUnits::h(10), 10);
    EXPECT_DOUBLE_EQ(ScreenUnits::r(10), 10);
    EXPECT_DOUBLE_EQ(ScreenUnits::sp(14), 28);

    // Below 600 the design changes to 720 by 1280, so both ratios are 0.5 and 72 becomes 36.
    units->update({360, 640});
    EXPECT_EQ(units->designSize(), ScreenUnits::mobileDesign);
    EXPECT_DOUBLE_EQ(ScreenUnits::w(72), 36);
    EXPECT_DOUBLE_EQ(ScreenUnits::h(128), 64);
    EXPECT_DOUBLE_EQ(ScreenUnits::r(100), 50);
}

TEST_F(ScreenUnitsTest, ResizingTheRootRecomputesTheUnits)
{
    QWidget root;
    root.resize(1194, 834);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    ScreenUnits *units = ScreenUnits::instance();
    units->attach(&root);
    QSignalSpy changed(units, &ScreenUnits::changed);
    // Starts at a ratio of exactly 1, so the doubled lengths below come from the resize.
    ASSERT_DOUBLE_EQ(ScreenUnits::w(100), 100);

    root.resize(2388, 1668);
    QCoreApplication::processEvents();
    // A resize that changes both sides must signal once, not once per side.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(ScreenUnits::w(100), 200);
    EXPECT_DOUBLE_EQ(ScreenUnits::h(100), 200);

    // Down to a phone-sized window: the design turns portrait, text grows.
    root.resize(540, 960);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(units->designSize(), ScreenUnits::mobileDesign);
    // The ratio is 540 / 720 = 0.75, so the full design width maps to the full window width.
    EXPECT_DOUBLE_EQ(ScreenUnits::w(720), 540);
    EXPECT_EQ(units->textScaleFactor(), 1.1);
    EXPECT_TRUE(Responsive::isMobile(&root));

    // A root given up is no longer followed.
    units->attach(nullptr);
    root.resize(1194, 834);
    QCoreApplication::processEvents();
    // The count also covers the detaching itself: neither that call nor the later resize may
    // signal.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ScreenUnitsTest, TextScaleEnlargesFontsOnAPhoneSizedWindow)
{
    // The size is given directly, so the font depends on the text scale alone and not on the width
    // ratio.
    const TextStyle style{20, 400, {}, {}};
    ScreenUnits::instance()->update({1194, 834});
    EXPECT_EQ(style.font().pixelSize(), 20);
    ScreenUnits::instance()->update({540, 960});
    // 20 times the phone's text scale of 1.1 is 22, even though this window is narrower than its
    // design.
    EXPECT_EQ(style.font().pixelSize(), 22);
    // A portrait window whose shorter side is 600 or more is no phone.
    ScreenUnits::instance()->update({720, 1280});
    EXPECT_EQ(style.font().pixelSize(), 20);
    EXPECT_EQ(style.font().weight(), QFont::Normal);
}

TEST(AppFontSizeTest, AspScalesAboveTheThresholdElseTakesNineTenths)
{
    // The second argument only chooses the branch, and the third is the factor. At 1.0 and above,
    // 14 gives 14 * 1.5 = 21 or 14 * 0.5 = 7. At 0.9 and 0.8 the result is 12.6 and the factor is
    // ignored, even when it is 2.0.
    EXPECT_DOUBLE_EQ(AppFontSizeExtension::asp(14, 0.9, 1.0), 14 * 0.9);
    EXPECT_DOUBLE_EQ(AppFontSizeExtension::asp(14, 0.8, 2.0), 14 * 0.9);
    EXPECT_DOUBLE_EQ(AppFontSizeExtension::asp(14, 1.0, 1.5), 21);
    EXPECT_DOUBLE_EQ(AppFontSizeExtension::asp(14, 1.1, 0.5), 7);
}

TEST_F(ScreenUnitsTest, APhoneNarrowerThanTheDesignKeepsItsTextReadable)
{
    ScreenUnits::instance()->update({1194, 834});
    EXPECT_DOUBLE_EQ(AppFontSizeExtension::asp(14), 14);
    // 390 of the phone design's 720 would make 14 into 7.6.
    ScreenUnits::instance()->update({390, 844});
    // The factor stops falling at 0.85, which gives 11.9. Upwards it follows the window, so twice
    // the design width gives 28.
    EXPECT_DOUBLE_EQ(AppFontSizeExtension::asp(14), 14 * 0.85);
    ScreenUnits::instance()->update({2388, 1668});
    EXPECT_DOUBLE_EQ(AppFontSizeExtension::asp(14), 28);
}

TEST_F(ScreenUnitsTest, SizesAndNamedStylesAreFixedAtFirstUse)
{
    const qreal normal = AppFontSize::normal();
    // Copied rather than referred to, so the later comparison is with the value as it was before
    // the units changed.
    const TextStyle h1 = AppTextStyle::h1();
    ScreenUnits::instance()->update({2388, 1668});
    EXPECT_EQ(AppFontSize::normal(), normal);
    EXPECT_EQ(AppTextStyle::h1(), h1);
    // Shows that the units really did change, without which the two checks above would prove
    // nothing.
    EXPECT_DOUBLE_EQ(ScreenUnits::w(10), 20);
}

TEST(AppTextStyleTest, SizesAndWeightsOfTheNamedStyles)
{
    struct Named {
        const TextStyle &style;
        qreal size;
        int weight;
    };
    // The expected sizes come from AppFontSize because the actual numbers depend on the window at
    // first use. Medium and semibold share weight 600 except in the mini styles, which go 100,
    // 300, 600.
    const Named cases[] = {
        {AppTextStyle::h1(), AppFontSize::h1(), 600},
        {AppTextStyle::h2(), AppFontSize::h2(), 600},
        {AppTextStyle::largeMaxRegular(), AppFontSize::largeMax(), 400},
        {AppTextStyle::largeRegular(), AppFontSize::large(), 400},
        {AppTextStyle::largeMedium(), AppFontSize::large(), 600},
        {AppTextStyle::largeSemibold(), AppFontSize::large(), 600},
        {AppTextStyle::normalRegular(), AppFontSize::normal(), 400},
        {AppTextStyle::normalMedium(), AppFontSize::normal(), 600},
        {AppTextStyle::normalSemibold(), AppFontSize::normal(), 600},
        {AppTextStyle::smallRegular(), AppFontSize::small(), 400},
        {AppTextStyle::smallMedium(), AppFontSize::small(), 600},
        {AppTextStyle::smallSemibold(), AppFontSize::small(), 600},
        {AppTextStyle::miniRegular(), AppFontSize::mini(), 100},
        {AppTextStyle::miniMedium(), AppFontSize::mini(), 300},
        {AppTextStyle::miniSemibold(), AppFontSize::mini(), 600},
    };
    for (const Named &named : cases) {
        EXPECT_EQ(named.style.size, named.size);
        EXPECT_EQ(named.style.weight, named.weight);
        // Named styles carry no colour, which leaves it to the theme or a helper to add one.
        EXPECT_FALSE(named.style.color.isValid());
    }
}

// Each size is fixed at its own first use, which in one process may come
// after another case changed the window: the ratios are the scaling's.
TEST_F(ScreenUnitsTest, TheScalingKeepsTheNominalSizesRatiosAtEveryWindow)
{
    for (const QSize window : {QSize(390, 844), ScreenUnits::desktopDesign, QSize(2388, 1668)}) {
        SCOPED_TRACE(window.width());
        ScreenUnits::instance()->update(window);
        // The three windows scale by 0.85, 1 and 2, and the factor cancels out: at 390 wide, 15.3
        // / 13.6 is still 1.125.
        EXPECT_DOUBLE_EQ(AppFontSizeExtension::asp(18) / AppFontSizeExtension::asp(16), 18.0 / 16);
        EXPECT_DOUBLE_EQ(AppFontSizeExtension::asp(28) / AppFontSizeExtension::asp(10), 28.0 / 10);
    }
}

TEST(ResponsiveTest, MobileAndDesktopBoundaries)
{
    // Both limits are tested on either side: the shorter side at 599 and 600 for mobile, the width
    // at 1299 and 1300 for desktop.
    EXPECT_TRUE(Responsive::isMobile(QSize(599, 1000)));
    EXPECT_FALSE(Responsive::isMobile(QSize(600, 1000)));
    EXPECT_FALSE(Responsive::isMobile(QSize(1280, 720)));
    EXPECT_TRUE(Responsive::isDesktop(QSize(1300, 800)));
    EXPECT_FALSE(Responsive::isDesktop(QSize(1299, 800)));

    QWidget window;
    // The child has no layout, so its own size stays the same while the window is resized. The
    // changing answers can therefore come only from the window it belongs to.
    auto *child = new QWidget(&window);
    window.resize(599, 1000);
    EXPECT_TRUE(Responsive::isMobile(child));
    window.resize(1300, 1000);
    EXPECT_FALSE(Responsive::isMobile(child));
    EXPECT_TRUE(Responsive::isDesktop(child));
}

} // namespace screen_units_test
} // namespace
