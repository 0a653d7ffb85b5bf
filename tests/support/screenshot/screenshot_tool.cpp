/*
 * Turns a page into a PNG file and checks that its texts and buttons can be read. The steps build
 * on each other: prepare sets the language, theme and units, capture shows and saves the window,
 * and captureReadable adds checks on both the file and the widgets still on screen. capture
 * reports failure by an empty path, whereas captureReadable and expectReadable report through
 * gtest and so belong inside a running test.
 */
#include "screenshot_tool.h"

#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/loading/app_loading.h"

#include "utils/text_tables.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

QString ScreenshotTool::folder()
{
    return QDir(QStringLiteral(POS_SCREENSHOT_ROOT)).filePath(QGuiApplication::platformName());
}

void ScreenshotTool::prepare(QWidget *window, const ScreenshotShot &shot)
{
    Texts::setCurrentLocale(shot.language);
    window->resize(shot.size);
    ScreenUnits::instance()->attach(window);
    AppTheme::apply(shot.theme);
    AppLoading::changeStyle(shot.theme);
}

QString ScreenshotTool::capture(QWidget *window, const ScreenshotShot &shot)
{
    window->resize(shot.size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return {};
    // Layouts settle over a few turns of the loop (word-wrapped labels ask
    // for their height after their width is known).
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QImage picture;
    // A ratio of 1 means the shot has none of its own, and grab then uses the window's. Otherwise
    // a 360 x 640 shot at 2 gets a 720 x 1280 image; setting the ratio on it lets render paint in
    // window units and still fill it.
    if (shot.devicePixelRatio != 1) {
        picture = QImage(pictureSize(window, shot), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(shot.devicePixelRatio);
        // A new QImage holds uninitialised pixels, which would show wherever the page paints
        // nothing.
        picture.fill(Qt::transparent);
        window->render(&picture);
    } else {
        picture = window->grab().toImage();
    }
    // A name may carry a subfolder ("sales/home").
    const QString path = QDir(folder()).filePath(shot.name + QStringLiteral(".png"));
    if (picture.isNull() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return {};
    return picture.save(path, "PNG") ? path : QString();
}

void ScreenshotTool::captureReadable(QWidget *window, const ScreenshotShot &shot, const QString &subfolder,
                                     bool scrolls)
{
    QDir().mkpath(folder() + u'/' + subfolder);
    const QString path = capture(window, shot);
    // Leaves this function on failure, so the checks below run only with a saved picture.
    ASSERT_FALSE(path.isEmpty());
    // Reads the file back from disk, so the check covers what was written, not the image in
    // memory.
    EXPECT_EQ(QImage(path).size(), pictureSize(window, shot));
    expectReadable(window, scrolls);
}

QSize ScreenshotTool::pictureSize(const QWidget *window, const ScreenshotShot &shot)
{
    const qreal ratio = shot.devicePixelRatio != 1 ? shot.devicePixelRatio : window->devicePixelRatio();
    // toSize rounds to whole pixels: 375 x 667 at 1.5 is 562.5 x 1000.5 and becomes 563 x 1001.
    return (QSizeF(shot.size) * ratio).toSize();
}

bool ScreenshotTool::hasRealGlyphs(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    // The loop has no body because creating the lines is the work: without them the layout has no
    // glyph runs to inspect.
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // No runs means nothing was drawn, as with an empty text, and counts as unreadable.
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun &run : runs) {
        for (quint32 glyph : run.glyphIndexes()) {
            // Glyph 0 is the font's "missing" box.
            if (glyph == 0)
                return false;
        }
    }
    return true;
}

void ScreenshotTool::expectReadable(QWidget *window, bool scrolls)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        EXPECT_TRUE(ScreenshotTool::hasRealGlyphs(label->text(), label->font())) << qPrintable(label->text());
        // An underscore without a space marks an untranslated key: "warehouse_not_config" fails,
        // "item_1 added" passes.
        EXPECT_FALSE(label->text().contains(u'_') && !label->text().contains(u' '))
            << "raw key: " << qPrintable(label->text());
        const QFontMetrics metrics(label->font());
        if (!label->wordWrap()) {
            // A label that does not wrap is as wide as its longest line, so each line is measured
            // alone. One pixel of slack is allowed: a line of 100 passes in 99 and fails in 98.
            int widest = 0;
            for (const QString &line : label->text().split(u'\n'))
                widest = qMax(widest, metrics.horizontalAdvance(line));
            EXPECT_GE(label->contentsRect().width() + 1, widest) << "cut: " << qPrintable(label->text());
        }
        if (!scrolls) {
            const QRect inWindow(label->mapTo(window, QPoint()), label->size());
            EXPECT_TRUE(window->rect().contains(inWindow)) << "off screen: " << qPrintable(label->text());
        }
    }
    for (AppButton *button : window->findChildren<AppButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        EXPECT_GE(button->height(), 36) << "too small for a finger: " << qPrintable(button->text());
        // Measures with the font of the button's label style, which need not be the widget's own
        // font().
        const QFontMetrics metrics(button->labelStyle().font());
        EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()))
            << "cut: " << qPrintable(button->text());
        // On a scrolling page a button may rightly lie outside the visible part, so the clipping
        // check is left out.
        if (scrolls)
            continue;
        // Whole inside every parent: nothing clips it off.
        for (QWidget *parent = button->parentWidget(); parent && parent != window;
             parent = parent->parentWidget()) {
            // The button's rectangle in this parent's coordinates: at x 300 and 80 wide it ends at
            // 380, so a parent 360 wide clips it. Every parent that clips reports its own failure.
            const QRect inParent(button->mapTo(parent, QPoint()), button->size());
            EXPECT_TRUE(parent->rect().contains(inParent))
                << "clipped: " << qPrintable(button->text()) << " in " << qPrintable(parent->objectName());
        }
    }
}
