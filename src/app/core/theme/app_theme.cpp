/*
 * Builds four colour themes, picks one by name and pushes it into the application as a font,
 * palettes and a style sheet. apply() stores the name in a process-wide state, which current() and
 * currentMode() read, then applies the theme and emits changed(). The same state remembers the
 * text scale last used, so a change reported by ScreenUnits restyles the application only when
 * that scale has moved. Each theme is made at its first use and kept, so the returned references
 * stay valid.
 */
#include "app_theme.h"

#include "assets/app_assets.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"

#include <QApplication>

namespace {

QColor themeColour(QRgb value)
{
    // fromRgba() keeps the top byte as alpha, so 0x1F000000 is black at 31 of 255. The QColor
    // constructor that takes a QRgb would ignore that byte and give solid black.
    return QColor::fromRgba(value);
}

constexpr int kBlendLevel = 20;
const QString kFontFamily = QStringLiteral("Noto Sans");

// The settings each light theme puts over the generated one.
struct LightSettings {
    // The themes fill these fields by position, so a change of their order would swap colours
    // without a compile error.
    QRgb highlight;
    QRgb pressed;
    QRgb disabled;
    QRgb normal;
    QRgb text;
    // Both are optional: lightTheme() tests the background alone, and with 0 there it leaves the
    // floating button's default colours in place.
    QRgb fabForeground = 0;
    QRgb fabBackground = 0;
};

// The divider, hint, page and dialog colours are the same for each light theme. The scheme gives
// the icon, bar, input and canvas colours, and the settings give the highlight, text and
// raised-button colours.
ThemeData lightTheme(const QString &name, const ColorScheme &scheme, const LightSettings &settings)
{
    ThemeData theme;
    theme.name = name;
    theme.colorScheme = scheme;
    theme.fontFamily = kFontFamily;
    theme.highlightColor = themeColour(settings.highlight);
    // Black with a low alpha darkens whatever lies beneath, so the divider and the hint suit any
    // light surface; 0x99 for the hint is 153 of 255, or 60 %.
    theme.dividerColor = themeColour(0x1F000000);
    theme.hintColor = themeColour(0x99000000);
    theme.scaffoldBackground = Qt::white;
    theme.dialogBackground = Qt::white;
    theme.canvasColor = ThemeDataUtils::blendSurface(scheme.surface, scheme.primary, kBlendLevel);
    theme.iconColor = scheme.primary;
    theme.textColor = themeColour(settings.text);
    theme.divider = {themeColour(0xFFE0E0E0), 0.5};
    theme.elevatedButton = ThemeDataUtils::elevatedButtonThemeData(themeColour(settings.pressed),
                                                                   themeColour(settings.disabled),
                                                                   themeColour(settings.normal));
    theme.appBar = ThemeDataUtils::appBarTheme(scheme.primary);
    // Set after appBarTheme(), whose result replaces the whole appBar value. styleSheet() later
    // turns the opacity into the alpha of the bar's background.
    theme.appBar.opacity = 0.95;
    theme.inputDecoration = ThemeDataUtils::inputDecorationTheme(scheme.primary);
    if (settings.fabBackground) {
        theme.floatingActionButton.foreground = themeColour(settings.fabForeground);
        theme.floatingActionButton.background = themeColour(settings.fabBackground);
    }
    return theme;
}

// The columns of the light schemes, in the role order of ColorScheme.
ColorScheme lightScheme(std::initializer_list<QRgb> roles)
{
    ColorScheme scheme;
    // The order here is the contract with the scheme tables: the n-th value lands in the n-th
    // field, so the ninth one is the tertiary colour.
    QColor *const fields[] = {
        &scheme.primary,
        &scheme.onPrimary,
        &scheme.primaryContainer,
        &scheme.onPrimaryContainer,
        &scheme.secondary,
        &scheme.onSecondary,
        &scheme.secondaryContainer,
        &scheme.onSecondaryContainer,
        &scheme.tertiary,
        &scheme.onTertiary,
        &scheme.tertiaryContainer,
        &scheme.onTertiaryContainer,
        &scheme.error,
        &scheme.onError,
        &scheme.errorContainer,
        &scheme.onErrorContainer,
        &scheme.surface,
        &scheme.onSurface,
        &scheme.surfaceVariant,
        &scheme.onSurfaceVariant,
        &scheme.outline,
        &scheme.shadow,
        &scheme.inverseSurface,
        &scheme.onInverseSurface,
        &scheme.inversePrimary,
        &scheme.background,
        &scheme.onBackground,
    };
    // The loop below runs by the number of values and not of fields, so a table must hold exactly
    // 27: one fewer leaves the last role invalid, one more steps past the array.
    Q_ASSERT(roles.size() == std::size(fields));
    QColor *const *field = fields;
    for (QRgb role : roles)
        **field++ = themeColour(role);
    return scheme;
}

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

ThemeData makeBlue()
{
    // Seven values stand in each row: the second row begins with onSecondaryContainer, the third
    // with errorContainer and the fourth with shadow.
    const ColorScheme scheme = lightScheme({
        0xFF004881, kWhite,     0xFFD0E4FF, 0xFF232628, 0xFFAC3306, kWhite,     0xFFFFDBCF,
        0xFF282523, 0xFF006875, kWhite,     0xFF95F0FF, 0xFF1A2828, 0xFFB00020, kWhite,
        0xFFFCD8DF, 0xFF282526, 0xFFF5F7FA, 0xFF090909, 0xFFEBF0F5, 0xFF121213, 0xFF5C5C62,
        kBlack,     0xFF101315, 0xFFF5F5F5, 0xFF92C5EE, 0xFFEBF0F5, 0xFF121213,
    });
    // The settings are highlight, pressed, disabled, normal and text, in that order. The normal
    // button colour repeats the scheme's primary, so a change of one needs the other.
    return lightTheme(QStringLiteral("blue"), scheme,
                      {0xFF92C5EE, 0xFF1976D2, 0xFF42A5F5, 0xFF004881, 0xFF121213});
}

ThemeData makeGreen()
{
    const ColorScheme scheme = lightScheme({
        0xFF2E7D32, kWhite,     0xFFA5D6A7, 0xFF1D241D, 0xFF00695C, kWhite,     0xFF7DCEC4,
        0xFF162321, 0xFF004D40, kWhite,     0xFF59B1A1, 0xFF111E1C, 0xFF790000, kWhite,
        0xFFF1D8D8, 0xFF282525, 0xFFF6F9F6, 0xFF090909, 0xFFEEF4EE, 0xFF121312, 0xFF5C625C,
        kBlack,     0xFF121512, 0xFFF5F5F5, 0xFFBCEEBF, 0xFFEEF4EE, 0xFF121312,
    });
    // The two extra values are the floating button's foreground and background.
    return lightTheme(
        QStringLiteral("green"), scheme,
        {0xFFBCEEBF, 0xFF388E3C, 0xFF66BB6A, 0xFF2E7D32, 0xFF121312, kWhite, 0xFF4699FB});
}

ThemeData makeMandyRed()
{
    const ColorScheme scheme = lightScheme({
        0xFFCD5758, kWhite,     0xFFE49797, 0xFF261A1A, 0xFF57C8D3, kBlack,     0xFF90F2FC,
        0xFF192828, 0xFF261A1A, kWhite,     0xFFA6EDFF, 0xFF1D2828, 0xFF790000, kWhite,
        0xFFF1D8D8, 0xFF282525, 0xFFFDF8F8, 0xFF090909, 0xFFFBF1F1, 0xFF131212, 0xFF625C5C,
        kBlack,     0xFF181313, 0xFFF5F5F5, 0xFFFFF0F0, 0xFFFBF1F1, 0xFF131212,
    });
    return lightTheme(QStringLiteral("mandyred"), scheme,
                      {0xFFE0A3A5, 0xFFD50000, 0xFFFF1744, 0xFFCD5758, 0xFF131212});
}

// Our dark scheme: the coral of the raised buttons as primary, light text on
// the blue-grey page, and a light inverse surface so the highlight (which
// reads it in dark mode) stands out on the page. Its background, which a
// selected row is filled with, is lighter than the page, so the row shows.
ThemeData makeDark()
{
    ColorScheme scheme = lightScheme({
        0xFFEA7C69, kWhite,     0xFF6B2E24, 0xFFFFDAD3, 0xFF65B0F6, 0xFF00315A, 0xFF1D4A72,
        0xFFD1E4FF, 0xFF50D1AA, 0xFF003829, 0xFF00513D, 0xFF6FF7C6, 0xFFFF7CA3, 0xFF3A0A18,
        0xFF93000A, 0xFFFFDAD6, 0xFF1F1D2B, 0xFFE4E3E3, 0xFF2D303E, 0xFFC4C4CC, 0xFF8E8E99,
        kBlack,     0xFFE4E3E3, 0xFF252836, 0xFF9E3B2B, 0xFF3A3E52, 0xFFE4E3E3,
    });
    // Not one of the roles in the table, so it is set separately, and before the scheme is copied
    // into the theme. applyToApplication() reads it to recolour check boxes and radio buttons.
    scheme.dark = true;

    ThemeData theme;
    theme.name = QStringLiteral("dark");
    theme.colorScheme = scheme;
    theme.fontFamily = kFontFamily;
    theme.scaffoldBackground = themeColour(0xFF252836);
    theme.highlightColor = themeColour(0x42000000);
    theme.dividerColor = themeColour(0x1AFFFFFF);
    theme.hintColor = themeColour(0x99FFFFFF);
    theme.dialogBackground = themeColour(0xFF2D303E);
    // A fixed colour, where the light themes blend theirs from the surface and the primary.
    theme.canvasColor = themeColour(0xFF2D303E);
    theme.iconColor = themeColour(0xFFBDBDBD);
    theme.textColor = themeColour(0xFFE4E3E3);
    theme.divider = {themeColour(0xFFE0E0E0), 0.5};
    theme.elevatedButton = ThemeDataUtils::elevatedButtonThemeData(
        themeColour(0xFF000000), themeColour(0xFF999595), themeColour(0xFFEA7C69));
    theme.appBar = ThemeDataUtils::appBarTheme(themeColour(0xFF252836), themeColour(0xFFBDBDBD));
    // A reference, so the lines below change the theme itself. The helper's result is assigned
    // first, because it would overwrite fields set earlier.
    InputDecorationThemeData &input = theme.inputDecoration;
    input = ThemeDataUtils::inputDecorationTheme(themeColour(0xFF393C49));
    // Makes styleSheet() and palette() use the fill colour; without it both fall back to white, on
    // which this theme's light text could hardly be read.
    input.filled = true;
    input.fillColor = themeColour(0xFF2D303E);
    // One outline serves three states, so focus does not change the border; the error borders stay
    // as the helper made them.
    const InputBorderData outline{themeColour(0xFF393C49), 1.0, 8, 4};
    input.enabledBorder = outline;
    input.disabledBorder = outline;
    input.focusedBorder = outline;
    return theme;
}

// The name is blue before the first apply(), so current() has a theme to return from the start.
// The applied flag tells that state from blue having really been applied.
struct CurrentTheme {
    QString name = QStringLiteral("blue");
    bool applied = false;
    // The scale the application was last styled with; it starts at 0, a value that ScreenUnits
    // does not report.
    qreal textScale = 0;
};

CurrentTheme &currentTheme()
{
    static CurrentTheme theme;
    return theme;
}

QString borderCss(const InputBorderData &border)
{
    // A width of 0 or less is written as 1px, so a border left without a width is still drawn.
    return QStringLiteral("border: %1px solid %2; border-radius: %3px;")
        .arg(border.width > 0 ? border.width : 1.0)
        .arg(cssColour(border.color))
        .arg(border.radius);
}

// Restyles the whole application from the current theme. The state's name must be set before the
// call, because AppTheme::current() looks the theme up by it.
void applyToApplication()
{
    // Without a QApplication, as under a plain QCoreApplication, there is nothing to style and the
    // text scale stays unrecorded.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    CurrentTheme &state = currentTheme();
    const ThemeData &theme = AppTheme::current();
    // Recorded along with the fonts made from it, so the next change of the window is compared
    // with the scale really in use.
    state.textScale = ScreenUnits::instance()->textScaleFactor();

    QFont body = AppTextStyle::normalRegular().font();
    // The named style has no family of its own, so the theme's is put in here.
    body.setFamily(theme.fontFamily);
    QApplication::setFont(body);
    QApplication::setPalette(AppTheme::palette(theme));
    // The style draws a check box's square (and a radio button's circle) in
    // the base colour inside an outline darker than the page: on the dark page
    // both vanish, so they take the scheme's light outline colour instead.
    // The tick and the dot are drawn in the text colour, light on that light
    // square: they take the page's dark colour, so a chosen one shows.
    QPalette boxes = AppTheme::palette(theme);
    if (theme.colorScheme.dark) {
        boxes.setColor(QPalette::Base, theme.colorScheme.outline);
        boxes.setColor(QPalette::Text, boxes.color(QPalette::Window));
    }
    QApplication::setPalette(boxes, "QCheckBox");
    QApplication::setPalette(boxes, "QRadioButton");
    // The sheet holds the buttons' font size in scaled pixels, so it has to be rebuilt for a new
    // text scale just as for a new theme.
    app->setStyleSheet(AppTheme::styleSheet(theme));
}

} // namespace

const ThemeData &AppTheme::appLightThemeBlue()
{
    static const ThemeData theme = makeBlue();
    return theme;
}

const ThemeData &AppTheme::appLightThemeGreen()
{
    static const ThemeData theme = makeGreen();
    return theme;
}

const ThemeData &AppTheme::appLightThemeMandyRed()
{
    static const ThemeData theme = makeMandyRed();
    return theme;
}

const ThemeData &AppTheme::appDarkThemeDark()
{
    static const ThemeData theme = makeDark();
    return theme;
}

// An unknown name falls back to blue, and so does the dark theme's name when only light themes are
// wanted.
const ThemeData &AppTheme::getThemeData(const QString &name, std::optional<bool> onlyLight)
{
    if (name == QLatin1String("green"))
        return appLightThemeGreen();
    if (name == QLatin1String("mandyred"))
        return appLightThemeMandyRed();
    // An unset onlyLight differs from true, so only an explicit true bars the dark theme.
    if (name == QLatin1String("dark") && onlyLight != true)
        return appDarkThemeDark();
    return appLightThemeBlue();
}

ThemeMode AppTheme::getThemeMode(const QString &name)
{
    return name == QLatin1String("dark") ? ThemeMode::dark : ThemeMode::light;
}

QStringList AppTheme::listThemes()
{
    return {QStringLiteral("blue"), QStringLiteral("green"), QStringLiteral("mandyred"),
            QStringLiteral("dark")};
}

QColor AppTheme::getLuanchBackgroundColor(const QString &name)
{
    // The secondary colour stands in for a scheme without a tertiary.
    const auto tertiary = [](const ThemeData &theme) {
        const ColorScheme &scheme = theme.colorScheme;
        return scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
    };
    if (name == QLatin1String("dark"))
        return appDarkThemeDark().scaffoldBackground;
    if (name == QLatin1String("green"))
        return tertiary(appLightThemeGreen());
    // This theme's tertiary is the near-black 0xFF261A1A; its primary 0xFFCD5758 is returned
    // instead.
    if (name == QLatin1String("mandyred"))
        return appLightThemeMandyRed().colorScheme.primary;
    // An unknown name ends here as well and gets 0xFF006875.
    return tertiary(appLightThemeBlue());
}

const ThemeData &AppTheme::shownTheme(const QString &name)
{
    // The mode is settled first, so the lookup below is confined to light themes.
    if (getThemeMode(name) == ThemeMode::dark)
        return appDarkThemeDark();
    return getThemeData(name, true);
}

QString AppTheme::styleSheet(const ThemeData &theme)
{
    const ElevatedButtonThemeData &button = theme.elevatedButton;
    const InputDecorationThemeData &input = theme.inputDecoration;
    // inputState() splits this text at a comma followed by one space, so a new class has to be
    // joined in the same way.
    const QString inputs =
        QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox");
    QString sheet;
    // The dialogs' barrier: kBlack at 54 %; the loading overlay only takes the
    // touches and paints nothing of its own.
    sheet += QStringLiteral("OverlayEntry { background-color: rgba(0,0,0,138); }\n"
                            "OverlayEntry#loadingOverlay { background-color: transparent; }\n");
    // Class fonts of the application do not reach widgets under a style
    // sheet, so the raised buttons' text is set here.
    const TextStyle buttonText{button.textSize, button.textWeight, {}, {}};
    // Markers are filled by number and not by position: the button's font declarations are the
    // sixth argument, yet land in the first rule.
    sheet += QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                            " border-radius: 4px; padding: 8px 16px; %6 }\n"
                            "QPushButton:pressed { background-color: %3; }\n"
                            "QPushButton:disabled { background-color: %4; color: %5; }\n")
                 .arg(cssColour(button.normal), cssColour(button.foreground),
                      cssColour(button.pressed), cssColour(button.disabled),
                      cssColour(button.disabledForeground), buttonText.css());
    // The last arg() call takes three strings at once and fills the three lowest markers still
    // open, %3 to %5.
    sheet += QStringLiteral("%1 { padding: %2px; background-color: %3; color: %4; %5 }\n")
                 .arg(inputs)
                 .arg(input.contentPadding)
                 .arg(cssColour(input.filled ? input.fillColor : QColor(Qt::white)),
                      cssColour(theme.textColor), borderCss(input.enabledBorder));
    // The state has to follow each selector, as in "QLineEdit:focus, QPlainTextEdit:focus"; added
    // once at the end of the list it would bind to QComboBox alone and restyle the other inputs in
    // every state.
    const auto inputState = [&inputs](const QString &state, const InputBorderData &border) {
        QStringList selectors = inputs.split(QStringLiteral(", "));
        for (QString &selector : selectors)
            selector += state;
        return QStringLiteral("%1 { %2 }\n")
            .arg(selectors.join(QStringLiteral(", ")), borderCss(border));
    };
    sheet += inputState(QStringLiteral(":focus"), input.focusedBorder);
    sheet += inputState(QStringLiteral(":disabled"), input.disabledBorder);
    // Has the same specificity as the :disabled rule and comes later, so a disabled input with an
    // error shows the error border. The selector reads a dynamic property, and Qt does not restyle
    // a widget when that changes: the widget must be polished again.
    sheet += inputState(QStringLiteral("[error=\"true\"]"), input.errorBorder);
    // Names both conditions, so it outranks the separate focus and error rules for an input to
    // which both apply.
    sheet += inputState(QStringLiteral("[error=\"true\"]:focus"), input.focusedErrorBorder);
    // The frame's own border is switched off, and the background colour draws the line.
    sheet += QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { border: none;"
                            " background-color: %1; max-height: 1px; }\n")
                 .arg(cssColour(theme.divider.color));
    // A copy takes the opacity as its alpha, since the stored theme is shared and constant.
    QColor appBar = theme.appBar.background;
    appBar.setAlphaF(theme.appBar.opacity);
    sheet += QStringLiteral("*[role=\"appBar\"] { background-color: %1; }\n"
                            "*[role=\"appBar\"] QLabel { color: %2; }\n")
                 .arg(cssColour(appBar), cssColour(theme.appBar.titleColor));
    return sheet;
}

// Gives widgets and roles that the style sheet does not cover the same colours as the sheet.
QPalette AppTheme::palette(const ThemeData &theme)
{
    const ColorScheme &scheme = theme.colorScheme;
    QPalette palette;
    palette.setColor(QPalette::Window, theme.scaffoldBackground);
    palette.setColor(QPalette::WindowText, theme.textColor);
    // The same choice as in styleSheet(), so item views drawn from the palette match the inputs.
    palette.setColor(QPalette::Base, theme.inputDecoration.filled ? theme.inputDecoration.fillColor
                                                                  : QColor(Qt::white));
    palette.setColor(QPalette::AlternateBase, theme.canvasColor);
    palette.setColor(QPalette::Text, theme.textColor);
    palette.setColor(QPalette::Button, theme.elevatedButton.normal);
    palette.setColor(QPalette::ButtonText, theme.elevatedButton.foreground);
    palette.setColor(QPalette::Highlight, scheme.primary);
    palette.setColor(QPalette::HighlightedText, scheme.onPrimary);
    palette.setColor(QPalette::PlaceholderText, theme.hintColor);
    palette.setColor(QPalette::Link, scheme.primary);
    palette.setColor(QPalette::BrightText, scheme.error);
    palette.setColor(QPalette::ToolTipBase, scheme.inverseSurface);
    palette.setColor(QPalette::ToolTipText, scheme.onInverseSurface);
    palette.setColor(QPalette::Mid, theme.divider.color);
    palette.setColor(QPalette::Shadow, scheme.shadow);
    // These come after the general roles because setColor() without a group writes all groups and
    // would overwrite an earlier disabled colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, theme.hintColor);
    palette.setColor(QPalette::Disabled, QPalette::Button, theme.elevatedButton.disabled);
    return palette;
}

void AppTheme::apply(const QString &name)
{
    AppAssets::init();
    CurrentTheme &state = currentTheme();
    // The initialiser of a static runs once, so the connection is made at the first apply(). Made
    // at each call, it would add one more restyling per theme change to every change of scale.
    static const bool followsScreen = [] {
        // The text scale changes with the window's layout; fonts follow it.
        QObject::connect(ScreenUnits::instance(), &ScreenUnits::changed, notifier(), [] {
            // changed() also comes with each plain resize. Setting a style sheet polishes every
            // widget again, so the work is done only when the scale moves, as from 1.0 to 1.1.
            const CurrentTheme &now = currentTheme();
            if (now.applied && now.textScale != ScreenUnits::instance()->textScaleFactor())
                applyToApplication();
        });
        return true;
    }();
    Q_UNUSED(followsScreen);
    // The first call goes through even for blue, the name the state starts with. A later repeat of
    // the same name stops here and emits nothing.
    if (state.applied && state.name == name)
        return;
    // The name goes in before the styling that reads it, and listeners are told last, when the
    // colour getters and the application already agree.
    state.name = name;
    state.applied = true;
    applyToApplication();
    emit notifier()->changed();
}

const ThemeData &AppTheme::current()
{
    // An unknown name shows the blue theme here, while currentName() still returns the name as it
    // was given.
    return shownTheme(currentTheme().name);
}

QString AppTheme::currentName()
{
    return currentTheme().name;
}

ThemeMode AppTheme::currentMode()
{
    return getThemeMode(currentTheme().name);
}

AppTheme *AppTheme::notifier()
{
    // Also the context object of the connection made in apply(), which therefore ends when the
    // application object deletes this child.
    static AppTheme *notifier = new AppTheme(QCoreApplication::instance());
    return notifier;
}
