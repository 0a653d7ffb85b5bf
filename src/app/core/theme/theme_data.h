#pragma once

#include "core/theme/app_styles.h"

#include <QColor>
#include <QString>

// The roles of a theme's colour scheme. An invalid colour is an unset role,
// which the readers of a role replace by its documented fallback.
struct ColorScheme {
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor outline;
    QColor shadow;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor inversePrimary;
    QColor background;
    QColor onBackground;
};

struct AppBarThemeData {
    QColor background;
    QColor iconColor;
    QColor titleColor;
    qreal titleSize = 17;
    qreal elevation = 0;
    qreal opacity = 1.0;
};

// Raised buttons: one fill per state, never lifted.
struct ElevatedButtonThemeData {
    enum class State { normal, pressed, disabled };

    QColor pressed;
    QColor disabled;
    QColor normal;
    QColor foreground;
    QColor disabledForeground;
    qreal textSize = 16;
    int textWeight = 500;

    QColor background(State state) const;
    QColor foregroundFor(State state) const;
    qreal elevation(State) const { return 0; }
};

struct InputBorderData {
    QColor color;
    // 0 is the toolkit's default width (one pixel).
    qreal width = 0;
    qreal radius = 6;
    qreal gapPadding = 4;
};

struct InputDecorationThemeData {
    qreal contentPadding = 6;
    bool filled = false;
    QColor fillColor;
    InputBorderData enabledBorder;
    InputBorderData disabledBorder;
    InputBorderData focusedBorder;
    InputBorderData errorBorder;
    InputBorderData focusedErrorBorder;
};

struct DividerThemeData {
    QColor color;
    qreal space = 0.5;
};

struct FloatingActionButtonThemeData {
    // Invalid: the toolkit's default (the scheme's secondary, white text).
    QColor foreground;
    QColor background;
};

// One generated look: the scheme, the component themes the screens rely on
// and the surfaces tinted from the scheme.
struct ThemeData {
    QString name;
    ColorScheme colorScheme;
    QString fontFamily;
    QColor highlightColor;
    QColor dividerColor;
    QColor hintColor;
    QColor scaffoldBackground;
    QColor dialogBackground;
    // Cards, menus and sheets: the surface tinted lightly with the primary.
    QColor canvasColor;
    QColor iconColor;
    QColor textColor;
    DividerThemeData divider;
    ElevatedButtonThemeData elevatedButton;
    AppBarThemeData appBar;
    InputDecorationThemeData inputDecoration;
    FloatingActionButtonThemeData floatingActionButton;

    bool isDark() const { return colorScheme.dark; }

    // The text theme: the large, normal and small regular styles in the
    // theme's text colour, the same for body and title.
    TextStyle bodyLarge() const { return AppTextStyle::largeRegular().withColor(textColor); }
    TextStyle bodyMedium() const { return AppTextStyle::normalRegular().withColor(textColor); }
    TextStyle bodySmall() const { return AppTextStyle::smallRegular().withColor(textColor); }
    TextStyle titleLarge() const { return bodyLarge(); }
    TextStyle titleMedium() const { return bodyMedium(); }
    TextStyle titleSmall() const { return bodySmall(); }
};

// The component settings the themes share.
class ThemeDataUtils {
public:
    static AppBarThemeData appBarTheme(QColor background, QColor iconColor = {});
    static ElevatedButtonThemeData elevatedButtonThemeData(QColor pressed, QColor disabled,
                                                           QColor normal);
    static InputDecorationThemeData inputDecorationTheme(QColor focusColor);

    // A surface tinted with the primary at a blend level (0 to 100). The
    // scaffold would take the level at full strength; the themes paint it
    // white, so only the lighter blend of other surfaces remains.
    static QColor blendSurface(QColor surface, QColor primary, int level);
    // The colour of top drawn over bottom at the given opacity.
    static QColor blend(QColor bottom, QColor top, qreal opacity);
};
