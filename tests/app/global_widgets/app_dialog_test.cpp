/*
 * Exercises the message dialog and the loading overlays on a real, exposed main window. Dialogs,
 * indicators and toasts are all entries in the window's overlay layer, so the tests look up the
 * current or topmost entry, find its child widgets by object name and click them. A TaskProbe
 * tells whether the coroutine awaiting a dialog has ended. Closing may finish only in later
 * events, which is why drainEvents() comes before most checks that follow a click or a close.
 */
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/loading/app_loading.h"

#include "support/fake_clock.h"
#include "support/task_probe.h"

#include "utils/text_tables.h"

#include <QLabel>
#include <QAbstractButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace app_dialog_test {

// The texts are taken by value so that the coroutine owns them while it is suspended; the tests
// pass temporaries.
QCoro::Task<bool> messageThenDone(QString message, QString title)
{
    co_await AppDialog::showMessageDialog(std::move(message), std::move(title));
    co_return true;
}

class AppDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(1194, 834);
        // Sizes are scaled to the attached window, so it gets its size first and is attached
        // before any dialog is built.
        ScreenUnits::instance()->attach(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Closing the entries lets waiting dialog tasks end, and the drained events finish that
        // work while the window still exists.
        window.overlays()->closeAll();
        FakeClock::drainEvents();
        // ScreenUnits is shared and must not keep a window that is about to be destroyed.
        ScreenUnits::instance()->attach(nullptr);
        AppLoading::changeStyle(QStringLiteral("blue"));
    }

    // Declared before the window, so the fake clock is still in place while the window is
    // destroyed.
    ScopedFakeClock clock;
    MainWindow window;
};

TEST(AppLoadingTest, StyleFollowsTheThemeName)
{
    // Only the exact name "dark" gives the dark style; "DARK" falls to light like the other names.
    // Size, radius, font and duration stay the same for all of them.
    const std::pair<const char *, AppLoading::Style> cases[] = {
        {"dark", AppLoading::Style::dark},   {"blue", AppLoading::Style::light},
        {"green", AppLoading::Style::light}, {"mandyred", AppLoading::Style::light},
        {"DARK", AppLoading::Style::light},
    };
    for (const auto &[name, style] : cases) {
        AppLoading::changeStyle(QString::fromLatin1(name));
        EXPECT_EQ(AppLoading::settings().style, style) << name;
        EXPECT_EQ(AppLoading::settings().toastDurationMs, 3000);
        EXPECT_EQ(AppLoading::settings().indicatorSize, 50);
        EXPECT_EQ(AppLoading::settings().boxRadius, 10);
        EXPECT_EQ(AppLoading::settings().fontSize, 16);
        EXPECT_TRUE(AppLoading::settings().absorbsTouches);
    }
}

TEST_F(AppDialogTest, AToastReplacesTheIndicatorAndGoesAfterThreeSeconds)
{
    AppLoading::show(QStringLiteral("loading"));
    // A QPointer becomes null when the entry is deleted, so the check after the toast may look at
    // it whether the entry is gone or only finished.
    QPointer<OverlayEntry> indicator = AppLoading::current();
    ASSERT_TRUE(indicator);
    EXPECT_TRUE(indicator->isModal());

    AppLoading::showToast(QStringLiteral("saved"));
    EXPECT_TRUE(indicator.isNull() || indicator->isFinished());
    EXPECT_EQ(window.overlays()->count(), 1);
    OverlayEntry *toast = AppLoading::current();
    ASSERT_NE(toast, nullptr);
    auto *text = toast->findChild<QLabel *>(QStringLiteral("loadingText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("saved"));

    // Matches the toast duration of 3000 ms: still showing at 2999, gone one millisecond later.
    clock->advance(2999);
    EXPECT_TRUE(AppLoading::isShowing());
    clock->advance(1);
    FakeClock::drainEvents();
    EXPECT_FALSE(AppLoading::isShowing());
    EXPECT_EQ(window.overlays()->count(), 0);
}

TEST_F(AppDialogTest, TheIndicatorAbsorbsPressesOnThePage)
{
    auto *button = new QPushButton(QStringLiteral("page"), &window);
    button->setGeometry(10, 10, 100, 40);
    button->show();
    int presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&presses] { ++presses; });

    AppLoading::show();
    // The click is addressed to the button itself, not to the overlay above it, and still must not
    // count.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 0);
    AppLoading::dismiss();
    FakeClock::drainEvents();
    // The same click works once the indicator is gone, which shows that the indicator caused the
    // zero before.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

TEST_F(AppDialogTest, AToastLeavesTheTapsToTheDialogUnderIt)
{
    TaskProbe<bool> dialog(messageThenDone(QStringLiteral("Printer offline"), {}));
    FakeClock::drainEvents();
    OverlayEntry *message = window.overlays()->topmost();
    ASSERT_NE(message, nullptr);
    AppLoading::showToast(QStringLiteral("Exceed the actual payment amount."));
    FakeClock::drainEvents();
    ASSERT_TRUE(AppLoading::isShowing());
    // Tapped where the toast lies, and on the dialog's own button.
    // It lies over the whole window, its text in the middle.
    OverlayEntry *toast = AppLoading::current();
    EXPECT_EQ(toast->geometry(), QRect(QPoint(0, 0), toast->parentWidget()->size()));
    const QWidget *box = toast->findChild<QWidget *>(QStringLiteral("loadingBox"));
    ASSERT_NE(box, nullptr);
    // One pixel of difference is allowed because both centres are rounded to whole numbers.
    EXPECT_LE(std::abs(box->geometry().center().y() - toast->height() / 2), 1);
    // Although the toast covers the window, a hit test at its centre must not find it, otherwise
    // it would take the taps meant for the dialog.
    EXPECT_NE(window.childAt(toast->geometry().center()), toast);
    auto *ok = message->findChild<AppButton *>(QStringLiteral("confirm"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    FakeClock::drainEvents();
    EXPECT_TRUE(dialog.done());
    // Closing the dialog leaves the toast alone; it goes by its own time.
    EXPECT_TRUE(AppLoading::isShowing());
}

TEST_F(AppDialogTest, MessageDialogTakesTheLoadingOverlayDownFirst)
{
    AppLoading::show();
    ASSERT_TRUE(AppLoading::isShowing());
    TaskProbe<bool> dialog(messageThenDone(QStringLiteral("Printer offline"), {}));
    // Checked before any event is drained: the indicator has to be down by the time the dialog
    // call first suspends.
    EXPECT_FALSE(AppLoading::isShowing());
    FakeClock::drainEvents();
    EXPECT_EQ(window.overlays()->count(), 1);
    EXPECT_EQ(window.overlays()->topmost()->objectName(), QStringLiteral("messageDialog"));
}

TEST_F(AppDialogTest, MessageDialogShowsTheAlertFrameAndEndsOnOk)
{
    // Applied before the dialog is built, since the colours below are compared with the dark
    // theme.
    AppTheme::apply(QStringLiteral("dark"));
    TaskProbe<bool> dialog(
        messageThenDone(QStringLiteral("Printer offline"), QStringLiteral("Print")));
    OverlayEntry *entry = window.overlays()->topmost();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isModal());

    auto *title = entry->findChild<QLabel *>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Print"));
    auto *message = entry->findChild<QLabel *>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Printer offline"));
    // The message has a minimum width of 300 scaled units, whereas the button below is exactly 260
    // wide.
    EXPECT_GE(message->minimumWidth(), qRound(ScreenUnits::w(300)));
    EXPECT_EQ(message->palette().color(QPalette::WindowText),
              AppTheme::appDarkThemeDark().textColor);
    auto *ok = entry->findChild<QAbstractButton *>(QStringLiteral("confirm"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), Texts::lookup(QStringLiteral("ok")));
    EXPECT_EQ(ok->width(), qRound(ScreenUnits::w(260)));

    // The panel is painted in the theme's dialog colour.
    auto *frame = entry->findChild<QWidget *>(QStringLiteral("alertFrame"));
    ASSERT_NE(frame, nullptr);
    const QImage panel = frame->grab().toImage();
    // The pixel is taken close to the left edge at half height, to meet the panel's background
    // rather than text. rgb() leaves transparency out of the comparison.
    EXPECT_EQ(panel.pixelColor(8, panel.height() / 2).rgb(),
              AppTheme::appDarkThemeDark().dialogBackground.rgb());

    // Pressing outside the panel leaves the dialog open.
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(3, 3));
    FakeClock::drainEvents();
    EXPECT_FALSE(dialog.done());

    QTest::mouseClick(ok, Qt::LeftButton);
    FakeClock::drainEvents();
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(window.overlays()->count(), 0);
    // The theme is global, so the dark one is taken back for the tests that follow.
    AppTheme::apply(QStringLiteral("blue"));
}

TEST_F(AppDialogTest, MessageDialogWithoutTitleHasNoTitleRow)
{
    TaskProbe<bool> dialog(messageThenDone(QStringLiteral("Saved"), {}));
    OverlayEntry *entry = window.overlays()->topmost();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->findChild<QLabel *>(QStringLiteral("title")), nullptr);
    // Closed from outside without pressing the button; the awaiting task has to end all the same.
    window.overlays()->closeTopmost();
    FakeClock::drainEvents();
    EXPECT_TRUE(dialog.done());
}

} // namespace app_dialog_test
} // namespace
