#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

// One picture of a page: its file name (without ".png"), the window size,
// the theme name, the language and the device pixel ratio the picture is
// drawn at (a phone of 720 x 1280 pixels at 2 is a window of 360 x 640).
struct ScreenshotShot {
    QString name;
    QSize size;
    QString theme = QStringLiteral("blue");
    QString language = QStringLiteral("en");
    qreal devicePixelRatio = 1;
};

// Renders pages to PNG files for a person to look at, in
// <build>/screenshots/<platform>/ (platform "offscreen" or "xcb").
// The named styles are fixed at their first use, so a process takes one
// window size: each case of the screenshot program runs in its own.
class ScreenshotTool {
public:
    static QString folder();

    // Puts the shot's language, theme and screen units in place for window,
    // at the shot's size. Call it before the page is built, so the page's
    // texts and styles are those of the shot.
    static void prepare(QWidget *window, const ScreenshotShot &shot);

    // Shows the prepared window, lets it lay out and paint, and saves its
    // picture; answers the file's path, empty when nothing could be saved.
    // A shot with a ratio of its own is drawn at that ratio whatever the
    // platform's, so that offscreen and X pictures agree.
    static QString capture(QWidget *window, const ScreenshotShot &shot);
    // The picture's size in pixels.
    static QSize pictureSize(const QWidget *window, const ScreenshotShot &shot);
    // Captures into the named folder under folder() and checks the picture:
    // saved, of the shot's size, and readable as expectReadable says.
    static void captureReadable(QWidget *window, const ScreenshotShot &shot, const QString &subfolder,
                                bool scrolls);

    // Whether the text, laid out in font, draws no missing-glyph box: every
    // glyph comes from a font (or a fallback) that has the character.
    static bool hasRealGlyphs(const QString &text, const QFont &font);

    // Checks every shown label and button of the window as a cashier reads
    // them: real glyphs, no raw translation key, no cut text, buttons big
    // enough for a finger; unless the page scrolls, all inside the window.
    static void expectReadable(QWidget *window, bool scrolls);
};
