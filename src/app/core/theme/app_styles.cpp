/*
 * Turns nominal font sizes and theme colours into fonts, palettes and style-sheet text. A named
 * text style is built once, from a font size adapted to the window at that moment, while font()
 * applies the current text scale at each call. Theme colours are looked up in the current theme at
 * each call, accentSuccess() excepted.
 */
#include "app_styles.h"

#include "core/screen_units.h"
#include "core/theme/app_theme.h"

#include <QWidget>

QString cssColour(const QColor &colour)
{
    // Alpha is written from 0 to 255 like the other channels, so half-transparent black becomes
    // rgba(0,0,0,128) and not 0.5.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

TextStyle TextStyle::withColor(QColor value) const
{
    // Works on a copy, since the named styles are shared constants.
    TextStyle copy = *this;
    copy.color = value;
    return copy;
}

QFont TextStyle::font() const
{
    QFont result;
    // An unset family leaves the application's default family in place.
    if (!family.isEmpty())
        result.setFamily(family);
    // At a text scale of 1.1 a size of 14 gives round(15.4) = 15 pixels. The floor of 1 is needed
    // because Qt rejects a pixel size of 0 or less.
    result.setPixelSize(qMax(1, qRound(size * ScreenUnits::instance()->textScaleFactor())));
    result.setWeight(QFont::Weight(weight));
    return result;
}

void TextStyle::applyTo(QWidget *widget) const
{
    widget->setFont(font());
    if (!color.isValid())
        return;
    // Labels draw with WindowText, editors with Text and buttons with ButtonText, so one style
    // suits them alike; starting from the widget's own palette keeps its other roles.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QString TextStyle::css() const
{
    // Goes through font(), so the sheet carries the same scaled pixel size that applyTo() would
    // set.
    const QFont scaled = font();
    QString declarations =
        QStringLiteral("font-size: %1px; font-weight: %2;").arg(scaled.pixelSize()).arg(weight);
    if (!family.isEmpty())
        declarations += QStringLiteral(" font-family: \"%1\";").arg(family);
    // HexArgb writes the alpha first, the order in which a style sheet reads eight hex digits.
    if (color.isValid())
        declarations += QStringLiteral(" color: %1;").arg(color.name(QColor::HexArgb));
    return declarations;
}

qreal AppFontSizeExtension::asp(qreal n)
{
    ScreenUnits *units = ScreenUnits::instance();
    // A phone is narrower than the 720-unit design: unbounded, its body text
    // would shrink to 8 px.
    constexpr qreal smallestFontRatio = 0.85;
    // A 360-wide window on the 720-wide design has a ratio of 0.5, which is raised to 0.85: a size
    // of 14 becomes 11.9 instead of 7.
    return asp(n, units->textScaleFactor(), qMax(units->scaleWidth(), smallestFontRatio));
}

qreal AppFontSizeExtension::asp(qreal n, qreal textScaleFactor, qreal fontRatio)
{
    // A scale of exactly 0.9 takes the fixed factor: 20 gives 18 whatever the ratio.
    return textScaleFactor > 0.9 ? n * fontRatio : n * 0.9;
}

// Each size is adapted at its first use and kept for the life of the process.
#define POS_FIXED_SIZE(member, nominal)                                                            \
    qreal AppFontSize::member()                                                                    \
    {                                                                                              \
        static const qreal size = AppFontSizeExtension::asp(nominal);                              \
        return size;                                                                               \
    }
// A size asked for before a window is attached stays at its nominal value, since ScreenUnits
// starts at the desktop design with a ratio of 1.
POS_FIXED_SIZE(h1, 28)
POS_FIXED_SIZE(h2, 20)
POS_FIXED_SIZE(largeMax, 18)
POS_FIXED_SIZE(large, 16)
POS_FIXED_SIZE(normal, 14)
POS_FIXED_SIZE(small, 12)
POS_FIXED_SIZE(mini, 10)
#undef POS_FIXED_SIZE

#define POS_FIXED_STYLE(member, sizeName, fontWeight)                                              \
    const TextStyle &AppTextStyle::member()                                                        \
    {                                                                                              \
        static const TextStyle style{AppFontSize::sizeName(), fontWeight, {}, {}};                 \
        return style;                                                                              \
    }
POS_FIXED_STYLE(h1, h1, 600)
POS_FIXED_STYLE(h2, h2, 600)
POS_FIXED_STYLE(largeMaxRegular, largeMax, 400)
POS_FIXED_STYLE(largeRegular, large, 400)
POS_FIXED_STYLE(largeMedium, large, AppFontWeight::medium)
POS_FIXED_STYLE(largeSemibold, large, 600)
POS_FIXED_STYLE(normalRegular, normal, 400)
POS_FIXED_STYLE(normalMedium, normal, AppFontWeight::medium)
POS_FIXED_STYLE(normalSemibold, normal, 600)
POS_FIXED_STYLE(smallRegular, small, 400)
POS_FIXED_STYLE(smallMedium, small, AppFontWeight::medium)
POS_FIXED_STYLE(smallSemibold, small, 600)
POS_FIXED_STYLE(miniRegular, mini, 100)
POS_FIXED_STYLE(miniMedium, mini, 300)
POS_FIXED_STYLE(miniSemibold, mini, 600)
#undef POS_FIXED_STYLE

namespace {
const ColorScheme &currentScheme()
{
    return AppTheme::current().colorScheme;
}

// A colour role may be left unset, which is an invalid QColor; the fallback then stands in.
QColor colourOrElse(const QColor &value, const QColor &fallback)
{
    return value.isValid() ? value : fallback;
}
} // namespace

QColor AppColorStyle::primary()
{
    return currentScheme().primary;
}

QColor AppColorStyle::onPrimary()
{
    return currentScheme().onPrimary;
}

QColor AppColorStyle::secondary()
{
    return currentScheme().secondary;
}

QColor AppColorStyle::surface()
{
    return currentScheme().surface;
}

QColor AppColorStyle::error()
{
    return currentScheme().error;
}

QColor AppColorStyle::line()
{
    return AppTheme::current().dividerColor;
}

QColor AppColorStyle::hint()
{
    return AppTheme::current().hintColor;
}

QColor AppColorStyle::backgroundNormal()
{
    return AppTheme::current().scaffoldBackground;
}

QColor AppColorStyle::backgroundHighlight()
{
    return colourOrElse(currentScheme().background, currentScheme().surface);
}

QColor AppColorStyle::onBackground()
{
    return colourOrElse(currentScheme().onBackground, currentScheme().onSurface);
}

QColor AppColorStyle::highlight()
{
    // The two modes read different roles: the dark scheme gives its light inverse surface
    // 0xFFE4E3E3, the blue one its tertiary 0xFF006875.
    if (AppTheme::currentMode() == ThemeMode::dark)
        return colourOrElse(currentScheme().inverseSurface, currentScheme().onSurface);
    return colourOrElse(currentScheme().tertiary, currentScheme().secondary);
}

QColor AppColorStyle::accentSuccess()
{
    // With blue current at the first call the colour stays 0xFF006875, even after a change to the
    // dark theme.
    static const QColor colour = colourOrElse(currentScheme().tertiary, currentScheme().secondary);
    return colour;
}

TextStyle TextStyleExtension::highlight(const TextStyle &style)
{
    // The colour is copied into the returned style, so a caller has to ask again after a change of
    // theme.
    return style.withColor(AppColorStyle::highlight());
}

TextStyle TextStyleExtension::hint(const TextStyle &style)
{
    return style.withColor(AppColorStyle::hint());
}

TextStyle TextStyleExtension::error(const TextStyle &style)
{
    return style.withColor(AppColorStyle::error());
}
