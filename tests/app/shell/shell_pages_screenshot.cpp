/*
 * Takes a picture of each shell screen and checks that its buttons lie within the window. The test
 * body builds the page its parameter names under a fake clock, has ScreenshotTool prepare and then
 * capture the window, and measures the buttons last. The startup error is a window of its own; the
 * other pages go into a MainWindow's page stack.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "modules/framework/intro/intro_page.h"
#include "modules/sale/secondscreen/second_screen_page.h"
#include "startup/startup_error_window.h"


#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace shell_pages_screenshot {

enum class Page { intro, secondScreen, startupError };

struct ShellShot {
    ScreenshotShot shot;
    Page page;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const ShellShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

class ShellPagesScreenshot : public ::testing::TestWithParam<ShellShot> {};

TEST_P(ShellPagesScreenshot, ThePageFitsTheWindow)
{
    const ShellShot &param = GetParam();
    ScopedFakeClock clock;
    if (param.page == Page::startupError) {
        StartupErrorWindow window(QStringLiteral("The database cannot be opened: disk full"));
        ScreenshotTool::prepare(&window, param.shot);
        const QString path = ScreenshotTool::capture(&window, param.shot);
        ASSERT_FALSE(path.isEmpty());
        // mapTo turns the button's own corner into window coordinates, so both rectangles share
        // one origin even when the button sits in nested widgets.
        for (QPushButton *button : window.findChildren<QPushButton *>())
            EXPECT_TRUE(window.rect().contains(QRect(button->mapTo(&window, QPoint()),
                                                     button->size())));
        return;
    }
    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    switch (param.page) {
    case Page::intro:
        window.pages()->addWidget(new IntroPage(window.navigator(), &window));
        break;
    case Page::secondScreen:
        window.pages()->addWidget(new SecondScreenPage(&window));
        break;
    case Page::startupError:
        break;
    }
    const QString path = ScreenshotTool::capture(&window, param.shot);
    ASSERT_FALSE(path.isEmpty());
    // The picture is measured in device pixels: at a ratio of 2, the 1194 by 834 shot must be 2388
    // by 1668.
    EXPECT_EQ(QImage(path).size(), param.shot.size * window.devicePixelRatio());
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        // A hidden button is not in the picture, and its geometry may not have been laid out yet.
        if (!button->isVisible())
            continue;
        EXPECT_TRUE(window.rect().contains(QRect(button->mapTo(&window, QPoint()),
                                                 button->size())))
            << qPrintable(button->text());
    }
    window.overlays()->closeAll();
    QCoreApplication::processEvents();
}

ScreenshotShot shot(const char *name, QSize size, const char *language = "en")
{
    return {QString::fromLatin1(name), size, QStringLiteral("blue"), QString::fromLatin1(language)};
}

const QSize desktop(1194, 834);
const QSize phone(540, 960);

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellPagesScreenshot,
    // The start page takes its layout from the screen (the cashier window is
    // always full screen), so it is shot at the desktop size only.
    ::testing::Values(ShellShot{shot("shell_intro", desktop), Page::intro},
                      ShellShot{shot("shell_second_screen", desktop), Page::secondScreen},
                      ShellShot{shot("shell_startup_error", desktop), Page::startupError},
                      ShellShot{shot("shell_startup_error_phone", phone), Page::startupError}),
    [](const ::testing::TestParamInfo<ShellShot> &info) {
        // GoogleTest takes only letters, digits and underscores here, and the names must be unique
        // within the suite.
        return info.param.shot.name.toStdString();
    });

} // namespace shell_pages_screenshot
} // namespace
