#include "theme_data.h"

QColor ElevatedButtonThemeData::background(State state) const
{
    switch (state) {
    case State::pressed:
        return pressed;
    case State::disabled:
        return disabled;
    case State::normal:
        break;
    }
    return normal;
}

QColor ElevatedButtonThemeData::foregroundFor(State state) const
{
    return state == State::disabled ? disabledForeground : foreground;
}

AppBarThemeData ThemeDataUtils::appBarTheme(QColor background, QColor iconColor)
{
    AppBarThemeData theme;
    theme.background = background;
    theme.iconColor = iconColor.isValid() ? iconColor : QColor(Qt::white);
    theme.titleColor = Qt::white;
    return theme;
}

ElevatedButtonThemeData ThemeDataUtils::elevatedButtonThemeData(QColor pressed, QColor disabled,
                                                                QColor normal)
{
    ElevatedButtonThemeData theme;
    theme.pressed = pressed;
    theme.disabled = disabled;
    theme.normal = normal;
    theme.foreground = Qt::white;
    theme.disabledForeground = QColor::fromRgba(0xFF757575);
    return theme;
}

InputDecorationThemeData ThemeDataUtils::inputDecorationTheme(QColor focusColor)
{
    InputDecorationThemeData theme;
    const auto border = [](QRgb colour) {
        InputBorderData data;
        data.color = QColor::fromRgba(colour);
        return data;
    };
    theme.enabledBorder = border(0xFFBDBDBD);
    theme.disabledBorder = border(0xFFFF1744);
    theme.focusedBorder.color = focusColor;
    theme.errorBorder = border(0xFFF44336);
    theme.focusedErrorBorder = border(0xFFF44336);
    return theme;
}

QColor ThemeDataUtils::blend(QColor bottom, QColor top, qreal opacity)
{
    const auto mix = [opacity](int under, int over) {
        return qRound(under + (over - under) * opacity);
    };
    return QColor(mix(bottom.red(), top.red()), mix(bottom.green(), top.green()),
                  mix(bottom.blue(), top.blue()), bottom.alpha());
}

// Other surfaces blend lightly: half the level, so level 20 is a tenth of the
// primary, enough to tell a card from the white page.
QColor ThemeDataUtils::blendSurface(QColor surface, QColor primary, int level)
{
    return blend(surface, primary, level / 200.0);
}
