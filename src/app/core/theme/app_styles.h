#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// The colour as a style sheet writes it, with its alpha: "rgba(r,g,b,a)".
QString cssColour(const QColor &colour);

// A text's look: size in logical pixels before the window's text scale, a
// weight (100 to 900) and, when set, a colour; unset, the theme's text colour.
struct TextStyle {
    qreal size = 14;
    int weight = 400;
    QColor color;
    QString family;

    TextStyle withColor(QColor value) const;
    // The font at the cashier window's current text scale.
    QFont font() const;
    // Sets the widget's font and, when the style has one, its text colour.
    void applyTo(QWidget *widget) const;
    // The same as style-sheet declarations, for widgets whose font the
    // application's style sheet sets (raised buttons): there a sheet of the
    // widget's own wins over setFont.
    QString css() const;

    bool operator==(const TextStyle &) const = default;
};

class AppFontSizeExtension {
public:
    // A design font size adapted to the window, or n x 0.9 where the text
    // scale is 0.9 or less. The window's ratio counts as 0.85 at least.
    static qreal asp(qreal n);
    static qreal asp(qreal n, qreal textScaleFactor, qreal fontRatio);
};

// Nominal sizes, each adapted once, at its first use.
class AppFontSize {
public:
    static qreal h1();
    static qreal h2();
    static qreal largeMax();
    static qreal large();
    static qreal normal();
    static qreal small();
    static qreal mini();
};

class AppFontWeight {
public:
    static constexpr int medium = 600;
};

// Named text styles, each made once, at its first use, without a colour.
class AppTextStyle {
public:
    static const TextStyle &h1();
    static const TextStyle &h2();
    static const TextStyle &largeMaxRegular();
    static const TextStyle &largeRegular();
    static const TextStyle &largeMedium();
    static const TextStyle &largeSemibold();
    static const TextStyle &normalRegular();
    static const TextStyle &normalMedium();
    static const TextStyle &normalSemibold();
    static const TextStyle &smallRegular();
    static const TextStyle &smallMedium();
    static const TextStyle &smallSemibold();
    static const TextStyle &miniRegular();
    static const TextStyle &miniMedium();
    static const TextStyle &miniSemibold();
};

// Colours read from the current theme at every call, so screens follow a
// change of theme; the accents are fixed.
class AppColorStyle {
public:
    static QColor primary();
    static QColor onPrimary();
    static QColor secondary();
    static QColor surface();
    static QColor error();
    static QColor line();
    static QColor hint();
    static QColor backgroundNormal();
    static QColor backgroundHighlight();
    static QColor onBackground();
    static QColor highlight();

    static QColor accentWarning() { return QColor::fromRgba(0xFFF78D2A); }
    static QColor accentDanger() { return QColor::fromRgba(0xFFFF7CA3); }
    static QColor accentPrimary() { return QColor::fromRgba(0xFF65B0F6); }
    static QColor accentSpecial() { return QColor::fromRgba(0xFF9290FE); }
    // Taken from the theme current at its first use and kept after.
    static QColor accentSuccess();
};

class TextStyleExtension {
public:
    static TextStyle highlight(const TextStyle &style);
    static TextStyle hint(const TextStyle &style);
    static TextStyle error(const TextStyle &style);
};
