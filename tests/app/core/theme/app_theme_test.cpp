/*
 * Pins the theme table and what applying a theme does to the running application. Some tests read
 * theme records directly by name, without applying anything. Others call AppTheme::apply and then
 * look at the colour styles, the application's palette and its style sheet. The applied theme is
 * process-wide state that outlives a test, so tests that depend on it apply the one they need
 * first.
 */
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
namespace app_theme_test {

// fromRgba keeps the alpha byte, which QColor's plain QRgb constructor ignores. The line colours
// need it: 0x1F000000 is black at alpha 31, not opaque black.
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

// The record and the mode are separate expectations because they can disagree: "dark" with
// onlyLight set yields the blue record but still the dark mode.
struct ThemeChoice {
    const char *name;
    std::optional<bool> onlyLight;
    const char *record;
    ThemeMode mode;
};

// GoogleTest finds this by its name and argument type, and the suite below uses its output as the
// test name. The text must therefore be unique, not empty, and made of letters, digits and
// underscores: the three dark rows become dark, dark_notOnlyLight and dark_onlyLight.
void PrintTo(const ThemeChoice &choice, std::ostream *out)
{
    *out << (*choice.name ? choice.name : "empty");
    if (choice.onlyLight)
        *out << (*choice.onlyLight ? "_onlyLight" : "_notOnlyLight");
}

class ThemeChoiceTest : public ::testing::TestWithParam<ThemeChoice> {};

TEST_P(ThemeChoiceTest, PicksTheRecordAndModeForTheName)
{
    const ThemeChoice &choice = GetParam();
    const QString name = QString::fromLatin1(choice.name);
    EXPECT_EQ(AppTheme::getThemeData(name, choice.onlyLight).name, QLatin1String(choice.record));
    // The mode is asked by name alone, so onlyLight cannot change it.
    EXPECT_EQ(AppTheme::getThemeMode(name), choice.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ThemeChoiceTest,
    ::testing::Values(ThemeChoice{"blue", std::nullopt, "blue", ThemeMode::light},
                      ThemeChoice{"green", std::nullopt, "green", ThemeMode::light},
                      ThemeChoice{"mandyred", std::nullopt, "mandyred", ThemeMode::light},
                      ThemeChoice{"dark", std::nullopt, "dark", ThemeMode::dark},
                      ThemeChoice{"dark", false, "dark", ThemeMode::dark},
                      // The light theme kept in reserve for the dark mode.
                      ThemeChoice{"dark", true, "blue", ThemeMode::dark},
                      ThemeChoice{"green", true, "green", ThemeMode::light},
                      ThemeChoice{"DARK", std::nullopt, "blue", ThemeMode::light},
                      ThemeChoice{"purple", std::nullopt, "blue", ThemeMode::light},
                      ThemeChoice{"", std::nullopt, "blue", ThemeMode::light}),
    [](const ::testing::TestParamInfo<ThemeChoice> &info) {
        return ::testing::PrintToString(info.param);
    });

TEST(AppThemeTest, ListsTheFourNamesBlueFirstDarkLast)
{
    // Comparing whole lists pins the order and the count as well as the names.
    EXPECT_EQ(AppTheme::listThemes(),
              QStringList({QStringLiteral("blue"), QStringLiteral("green"),
                           QStringLiteral("mandyred"), QStringLiteral("dark")}));
}

TEST(AppThemeTest, StartPageBackgroundPerName)
{
    // Unknown and empty names fall back to blue's colour. The source differs by theme: blue and
    // green use the same value as their highlight below, mandyred its primary, and dark its page
    // background.
    const std::pair<const char *, QRgb> cases[] = {
        {"blue", 0xFF006875},  {"purple", 0xFF006875},   {"", 0xFF006875},
        {"green", 0xFF004D40}, {"mandyred", 0xFFCD5758}, {"dark", 0xFF252836},
    };
    for (const auto &[name, colour] : cases)
        EXPECT_EQ(AppTheme::getLuanchBackgroundColor(QString::fromLatin1(name)), argb(colour))
            << name;
}

// The seven colours share one type, so a row with two of them swapped still compiles. Rows must
// follow this field order.
struct ThemeColours {
    const char *name;
    QRgb primary;
    QRgb highlight;
    QRgb backgroundNormal;
    QRgb backgroundHighlight;
    QRgb onBackground;
    QRgb line;
    QRgb error;
};

void PrintTo(const ThemeColours &colours, std::ostream *out)
{
    *out << colours.name;
}

class ThemeColoursTest : public ::testing::TestWithParam<ThemeColours> {};

// The colours are read at every call: applying a theme changes what every
// screen reads next, and the application's palette and style sheet with it.
TEST_P(ThemeColoursTest, ColourStylesFollowTheAppliedTheme)
{
    const ThemeColours &expected = GetParam();
    const QString name = QString::fromLatin1(expected.name);
    // Another theme first, so that the one under test is a change.
    AppTheme::apply(name == QLatin1String("blue") ? QStringLiteral("green")
                                                  : QStringLiteral("blue"));
    // Applying by name must replace the colours, palette and style sheet together, and the checks
    // below read all three.
    AppTheme::apply(name);

    // The name is kept as it was asked for: "purple" stays "purple" although its colours are
    // blue's.
    EXPECT_EQ(AppTheme::currentName(), name);
    EXPECT_EQ(AppColorStyle::primary(), argb(expected.primary));
    EXPECT_EQ(AppColorStyle::highlight(), argb(expected.highlight));
    EXPECT_EQ(AppColorStyle::backgroundNormal(), argb(expected.backgroundNormal));
    EXPECT_EQ(AppColorStyle::backgroundHighlight(), argb(expected.backgroundHighlight));
    // A selected row is filled with it: it must differ from the page.
    EXPECT_NE(AppColorStyle::backgroundHighlight(), AppColorStyle::backgroundNormal());
    EXPECT_EQ(AppColorStyle::onBackground(), argb(expected.onBackground));
    EXPECT_EQ(AppColorStyle::line(), argb(expected.line));
    EXPECT_EQ(AppColorStyle::error(), argb(expected.error));
    // The text helpers must pick up the applied colour too, although the named styles they start
    // from carry none.
    EXPECT_EQ(TextStyleExtension::highlight(AppTextStyle::normalRegular()).color,
              argb(expected.highlight));
    EXPECT_EQ(TextStyleExtension::error(AppTextStyle::smallRegular()).color, argb(expected.error));
    EXPECT_EQ(TextStyleExtension::hint(AppTextStyle::smallRegular()).color,
              AppTheme::current().hintColor);
    EXPECT_EQ(AppColorStyle::hint(), AppTheme::current().hintColor);

    // Taken after apply, so it refers to the record now in force.
    const ThemeData &theme = AppTheme::current();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), argb(expected.backgroundNormal));
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), theme.textColor);
    const QColor button = theme.elevatedButton.normal;
    // The style sheet is searched for the button colour as text. For blue, 0xFF004881 becomes
    // "rgba(0,72,129,255)", so a change in how the sheet writes colours breaks this check too.
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("rgba(%1,%2,%3,255)")
                                                .arg(button.red())
                                                .arg(button.green())
                                                .arg(button.blue())));
}

// Line colours are translucent: black at alpha 31 on the light themes, white at alpha 26 on the
// dark one. In the dark row highlight and onBackground are the same value. The purple row repeats
// the blue one, which is what the fallback means.
INSTANTIATE_TEST_SUITE_P(
    Themes, ThemeColoursTest,
    ::testing::Values(ThemeColours{"blue", 0xFF004881, 0xFF006875, 0xFFFFFFFF, 0xFFEBF0F5,
                                   0xFF121213, 0x1F000000, 0xFFB00020},
                      ThemeColours{"green", 0xFF2E7D32, 0xFF004D40, 0xFFFFFFFF, 0xFFEEF4EE,
                                   0xFF121312, 0x1F000000, 0xFF790000},
                      ThemeColours{"mandyred", 0xFFCD5758, 0xFF261A1A, 0xFFFFFFFF, 0xFFFBF1F1,
                                   0xFF131212, 0x1F000000, 0xFF790000},
                      // Dark mode reads the inverse surface, light on the dark page.
                      ThemeColours{"dark", 0xFFEA7C69, 0xFFE4E3E3, 0xFF252836, 0xFF3A3E52,
                                   0xFFE4E3E3, 0x1AFFFFFF, 0xFFFF7CA3},
                      // Unknown names show the blue theme in light mode.
                      ThemeColours{"purple", 0xFF004881, 0xFF006875, 0xFFFFFFFF, 0xFFEBF0F5,
                                   0xFF121213, 0x1F000000, 0xFFB00020}),
    [](const ::testing::TestParamInfo<ThemeColours> &info) {
        return std::string(info.param.name);
    });

// The style fills a check box's square with the base colour and outlines it
// darker than the page; on the dark page the square must still stand out.
TEST(AppThemeTest, CheckBoxesAndRadioButtonsShowOnTheDarkPage)
{
    AppTheme::apply(QStringLiteral("dark"));
    for (const char *kind : {"QCheckBox", "QRadioButton"}) {
        // Asking the palette by class name gives the one set for that widget class, which may
        // differ from the general palette.
        const QColor square = QApplication::palette(kind).color(QPalette::Base);
        const QColor page = QApplication::palette().color(QPalette::Window);
        // Lightness runs from 0 to 255 and the dark page is at about 45, so a square passes only
        // when it is lighter than about 105. No darker square could be 60 away.
        EXPECT_GT(qAbs(square.lightness() - page.lightness()), 60) << kind;
    }
    AppTheme::apply(QStringLiteral("blue"));
    // Back on a light theme, the check box must show the general base colour again, so nothing set
    // for the dark theme may linger.
    EXPECT_EQ(QApplication::palette("QCheckBox").color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
}

// The mark inside a box is what tells on from off: on the dark page a chosen
// radio button and a ticked box must look plainly unlike an empty one.
template<typename Box> QImage boxPicture(bool checked, QStyle::SubElement indicator)
{
    Box box(QStringLiteral("Graphic print mode"));
    box.setChecked(checked);
    // The box is not shown, so polishing has to be asked for. Without it the size hint and the
    // indicator's place could be measured before the style sheet applies.
    box.ensurePolished();
    box.resize(box.sizeHint());
    QStyleOptionButton option;
    option.initFrom(&box);
    // Narrowing the picture to the indicator keeps the label out, so a difference can come only
    // from the box and its mark.
    const QRect square = box.style()->subElementRect(indicator, &option, &box);
    return box.grab(square).toImage();
}

// The largest difference of lightness between two pictures of one size.
int markContrast(const QImage &on, const QImage &off)
{
    int most = 0;
    // The maximum is used rather than an average: a thin tick covers few pixels, and an average
    // would hide it among the unchanged ones.
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            most = qMax(most, qAbs(on.pixelColor(x, y).lightness() - off.pixelColor(x, y).lightness()));
    return most;
}

TEST(AppThemeTest, AChosenRadioButtonAndATickedBoxShowTheirMarkOnTheDarkPage)
{
    AppTheme::apply(QStringLiteral("dark"));
    // Two boxes of the same kind differ only in being checked, so a contrast above 80 must come
    // from the mark.
    EXPECT_GT(markContrast(boxPicture<QRadioButton>(true, QStyle::SE_RadioButtonIndicator),
                           boxPicture<QRadioButton>(false, QStyle::SE_RadioButtonIndicator)),
              80);
    EXPECT_GT(markContrast(boxPicture<QCheckBox>(true, QStyle::SE_CheckBoxIndicator),
                           boxPicture<QCheckBox>(false, QStyle::SE_CheckBoxIndicator)),
              80);
    AppTheme::apply(QStringLiteral("blue"));
}

TEST(AppThemeTest, ApplyingSignalsOnlyAChange)
{
    // Brings the theme to a known state before the spy is attached, so this call is not counted
    // whatever theme was in force.
    AppTheme::apply(QStringLiteral("blue"));
    QSignalSpy changed(AppTheme::notifier(), &AppTheme::changed);
    AppTheme::apply(QStringLiteral("blue"));
    // Applying the theme already in force must stay silent.
    EXPECT_EQ(changed.count(), 0);
    AppTheme::apply(QStringLiteral("dark"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(AppTheme::currentMode(), ThemeMode::dark);
    // The palette is checked alongside the signal, so a signal without the new colours would fail.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), argb(0xFF252836));
    AppTheme::apply(QStringLiteral("blue"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(AppThemeTest, DarkHighlightIsTheDarkSchemesInverseSurface)
{
    AppTheme::apply(QStringLiteral("dark"));
    // Ties the highlight to the scheme's field instead of a literal, so both must change together.
    // After blue is applied the highlight is a fixed blue value again.
    EXPECT_EQ(AppColorStyle::highlight(), AppTheme::appDarkThemeDark().colorScheme.inverseSurface);
    AppTheme::apply(QStringLiteral("blue"));
    EXPECT_EQ(AppColorStyle::highlight(), argb(0xFF006875));
}

TEST(AppThemeTest, AccentsStayFixedWhenTheThemeChanges)
{
    AppTheme::apply(QStringLiteral("mandyred"));
    // The colour is fixed at first use in the process, and another test may have caused that under
    // another theme. So the test cannot name one value and accepts the tertiary colour of any
    // listed theme.
    const QColor success = AppColorStyle::accentSuccess();
    // Taken at its first use from some theme's tertiary colour.
    QList<QColor> tertiaries;
    for (const QString &name : AppTheme::listThemes())
        tertiaries << AppTheme::getThemeData(name).colorScheme.tertiary;
    EXPECT_TRUE(tertiaries.contains(success)) << qPrintable(success.name());

    // Going through all four themes shows that the value read before the loop holds under each of
    // them, while the other accents match plain constants.
    for (const QString &name : AppTheme::listThemes()) {
        AppTheme::apply(name);
        EXPECT_EQ(AppColorStyle::accentSuccess(), success) << qPrintable(name);
        EXPECT_EQ(AppColorStyle::accentPrimary(), argb(0xFF65B0F6));
        EXPECT_EQ(AppColorStyle::accentDanger(), argb(0xFFFF7CA3));
        EXPECT_EQ(AppColorStyle::accentSpecial(), argb(0xFF9290FE));
        EXPECT_EQ(AppColorStyle::accentWarning(), argb(0xFFF78D2A));
    }
}

// The fields run pressed, disabled, normal, and all have one type, so the rows below must keep
// that order.
struct ButtonColours {
    const char *name;
    QRgb pressed;
    QRgb disabled;
    QRgb normal;
};

void PrintTo(const ButtonColours &colours, std::ostream *out)
{
    *out << colours.name;
}

class RaisedButtonTest : public ::testing::TestWithParam<ButtonColours> {};

TEST_P(RaisedButtonTest, FillsPerStateAndNeverRises)
{
    using State = ElevatedButtonThemeData::State;
    const ButtonColours &expected = GetParam();
    // Reads the record by name, so the result does not depend on the applied theme.
    const ElevatedButtonThemeData &button =
        AppTheme::getThemeData(QString::fromLatin1(expected.name)).elevatedButton;
    EXPECT_EQ(button.background(State::pressed), argb(expected.pressed));
    EXPECT_EQ(button.background(State::disabled), argb(expected.disabled));
    EXPECT_EQ(button.background(State::normal), argb(expected.normal));
    // Disabled text is the same grey in all four themes, whatever the fill behind it.
    EXPECT_EQ(button.foregroundFor(State::disabled), argb(0xFF757575));
    EXPECT_EQ(button.foregroundFor(State::pressed), QColor(Qt::white));
    // Zero in each of the three states means pressing casts no shadow.
    for (State state : {State::normal, State::pressed, State::disabled})
        EXPECT_EQ(button.elevation(state), 0);
    EXPECT_EQ(button.textSize, 16);
    EXPECT_EQ(button.textWeight, 500);
}

// The last colour in each row equals that theme's primary in the table of theme colours above, so
// changing a primary means changing both.
INSTANTIATE_TEST_SUITE_P(
    Themes, RaisedButtonTest,
    ::testing::Values(ButtonColours{"blue", 0xFF1976D2, 0xFF42A5F5, 0xFF004881},
                      ButtonColours{"green", 0xFF388E3C, 0xFF66BB6A, 0xFF2E7D32},
                      ButtonColours{"mandyred", 0xFFD50000, 0xFFFF1744, 0xFFCD5758},
                      ButtonColours{"dark", 0xFF000000, 0xFF999595, 0xFFEA7C69}),
    [](const ::testing::TestParamInfo<ButtonColours> &info) {
        return std::string(info.param.name);
    });

TEST(AppThemeTest, InputBordersOfLightAndDarkThemes)
{
    // The blue record separates its states by colour: the focused border takes the primary, and
    // the two error borders share one red that differs from the disabled border's.
    const InputDecorationThemeData &blue = AppTheme::appLightThemeBlue().inputDecoration;
    EXPECT_EQ(blue.contentPadding, 6);
    EXPECT_FALSE(blue.filled);
    EXPECT_EQ(blue.enabledBorder.color, argb(0xFFBDBDBD));
    EXPECT_EQ(blue.disabledBorder.color, argb(0xFFFF1744));
    EXPECT_EQ(blue.focusedBorder.color, argb(0xFF004881));
    EXPECT_EQ(blue.errorBorder.color, argb(0xFFF44336));
    EXPECT_EQ(blue.focusedErrorBorder.color, argb(0xFFF44336));
    EXPECT_EQ(blue.enabledBorder.radius, 6);

    const InputDecorationThemeData &dark = AppTheme::appDarkThemeDark().inputDecoration;
    EXPECT_TRUE(dark.filled);
    EXPECT_EQ(dark.fillColor, argb(0xFF2D303E));
    // Dark uses one border for enabled, disabled and focused, so focus does not show in the
    // border. The error borders are left out of this list.
    for (const InputBorderData *border :
         {&dark.enabledBorder, &dark.disabledBorder, &dark.focusedBorder}) {
        EXPECT_EQ(border->color, argb(0xFF393C49));
        EXPECT_EQ(border->width, 1.0);
        EXPECT_EQ(border->radius, 8);
        EXPECT_EQ(border->gapPadding, 4);
    }
}

TEST(AppThemeTest, AppBarsAndTextThemes)
{
    const ThemeData &green = AppTheme::appLightThemeGreen();
    // The bar takes the green primary.
    EXPECT_EQ(green.appBar.background, argb(0xFF2E7D32));
    EXPECT_EQ(green.appBar.iconColor, QColor(Qt::white));
    EXPECT_EQ(green.appBar.titleColor, QColor(Qt::white));
    EXPECT_EQ(green.appBar.titleSize, 17);
    EXPECT_EQ(green.appBar.elevation, 0);
    EXPECT_EQ(green.floatingActionButton.background, argb(0xFF4699FB));
    // The blue theme sets no colour for this button. A default QColor is invalid, which is how
    // "not set" is told from a real colour.
    EXPECT_FALSE(AppTheme::appLightThemeBlue().floatingActionButton.background.isValid());

    const ThemeData &dark = AppTheme::appDarkThemeDark();
    // The dark bar has the page's own background, so the two join without an edge.
    EXPECT_EQ(dark.appBar.background, argb(0xFF252836));
    EXPECT_EQ(dark.appBar.iconColor, argb(0xFFBDBDBD));
    EXPECT_EQ(dark.highlightColor, argb(0x42000000));

    for (const QString &name : AppTheme::listThemes()) {
        const ThemeData &theme = AppTheme::getThemeData(name);
        EXPECT_EQ(theme.fontFamily, QStringLiteral("Noto Sans"));
        // The theme's text styles are the named styles with the theme's text colour added, so a
        // change of size or weight reaches every theme.
        EXPECT_EQ(theme.bodyLarge(), AppTextStyle::largeRegular().withColor(theme.textColor));
        EXPECT_EQ(theme.titleMedium(), AppTextStyle::normalRegular().withColor(theme.textColor));
        EXPECT_EQ(theme.bodySmall(), AppTextStyle::smallRegular().withColor(theme.textColor));
        EXPECT_EQ(theme.divider.color, argb(0xFFE0E0E0));
        EXPECT_EQ(theme.divider.space, 0.5);
    }
}

TEST(AppThemeTest, LightThemesTintTheirSurfacesLightly)
{
    // The addresses are kept in a list, so the accessors have to return references to lasting
    // records.
    for (const ThemeData *theme : {&AppTheme::appLightThemeBlue(), &AppTheme::appLightThemeGreen(),
                                   &AppTheme::appLightThemeMandyRed()}) {
        const QColor surface = theme->colorScheme.surface;
        const QColor primary = theme->colorScheme.primary;
        // Level 20 in the light-surface mode: a tenth of the primary.
        EXPECT_EQ(theme->canvasColor, ThemeDataUtils::blend(surface, primary, 0.1))
            << qPrintable(theme->name);
        // Guards against a blend that leaves the surface as it was, which the comparison above
        // alone would not notice if blend did nothing.
        EXPECT_NE(theme->canvasColor, surface);
        // The tint stops at the canvas: page and dialog backgrounds stay pure white.
        EXPECT_EQ(theme->scaffoldBackground, QColor(Qt::white));
        EXPECT_EQ(theme->dialogBackground, QColor(Qt::white));
    }
    // Half of 255 is 127.5, so the expected 128 fixes that channels are rounded and not cut off.
    EXPECT_EQ(ThemeDataUtils::blend(QColor(Qt::white), QColor(Qt::black), 0.5),
              QColor(128, 128, 128));
}

} // namespace app_theme_test
} // namespace
