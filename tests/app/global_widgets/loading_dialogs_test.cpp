/*
 * Runs two timed dialogs on a fake clock: a waiting panel that offers its buttons after a while,
 * and a progress ring that closes itself at 1. Each is shown through AppDialog, whose task is held
 * in a probe so that the tests can tell when the dialog has ended and with what value. Time moves
 * when a test advances the clock, which lets the checks sit one millisecond either side of a
 * deadline.
 */
#include "widget_window_test.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/loading/loading_dialogs.h"

#include "support/fake_clock.h"
#include "support/task_probe.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace loading_dialogs_test {

using LoadingDialogsTest = WidgetWindowTest;

TEST_F(LoadingDialogsTest, WaitingPanelOffersItsButtonsAfterFivePeriods)
{
    QList<bool> started;
    QList<bool> cancelled;
    AppLoadingButtonSettings settings;
    settings.onStart = [&started](bool value) { started.append(value); };
    settings.onCancel = [&cancelled](bool value) { cancelled.append(value); };
    auto *panel = new AppLoadingButton(settings);
    // The guard turns null when the panel is deleted, which is how the end of the test knows that
    // the closed dialog did not leave it behind.
    QPointer<AppLoadingButton> guard(panel);
    TaskProbe<std::any> dialog(AppDialog::show(panel));
    auto *cancel = panel->findChild<AppButton *>(QStringLiteral("cancel"));
    auto *wait = panel->findChild<AppButton *>(QStringLiteral("continueWait"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(cancel->kind(), Buttons::action);
    EXPECT_EQ(wait->kind(), Buttons::primary);

    // The buttons come at 25 s, and again 25 s after "continue_wait".
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clock->advance(24999);
        EXPECT_FALSE(panel->buttonsShown());
        EXPECT_FALSE(cancel->isVisibleTo(panel));
        clock->advance(1);
        EXPECT_TRUE(panel->buttonsShown());
        EXPECT_TRUE(cancel->isVisibleTo(panel));
        if (round == 0)
            tap(wait);
        EXPECT_EQ(panel->buttonsShown(), round == 1);
    }
    // onStart is called with true once every 5 s and not when the panel opens: two rounds of 25 s
    // make ten calls.
    EXPECT_EQ(started, QList<bool>(10, true));
    // The timer goes on firing without showing anything new.
    clock->advance(5000);
    EXPECT_EQ(started.size(), 11);
    EXPECT_TRUE(panel->buttonsShown());

    tap(cancel);
    EXPECT_EQ(cancelled, QList<bool>{true});
    ASSERT_TRUE(dialog.done());
    // Cancelling ends the dialog with an empty value; the choice itself is reported through
    // onCancel.
    EXPECT_FALSE(dialog.value().has_value());
    // Another 20 s would bring four more calls if the timer had outlived the panel.
    clock->advance(20000);
    EXPECT_EQ(started.size(), 11);
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(LoadingDialogsTest, WaitingPanelClosedByItsUserStopsItsTimer)
{
    int started = 0;
    AppLoadingButtonSettings settings;
    settings.onStart = [&started](bool) { ++started; };
    TaskProbe<std::any> dialog(AppDialog::show(new AppLoadingButton(settings)));
    clock->advance(5000);
    EXPECT_EQ(started, 1);
    // Closes the dialog from outside, with neither button used. The drained events let the panel
    // go before the clock covers six more periods.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    clock->advance(30000);
    EXPECT_EQ(started, 1);
}

TEST_F(LoadingDialogsTest, ProgressRingShowsTwoDecimalsAndClosesOnceAtOne)
{
    // Two decimals are kept even when the last is zero, and 0.9999 must not be rounded up to look
    // finished.
    const std::pair<qreal, const char *> shown[] = {
        {0, "0.00%"}, {0.4257, "42.57%"}, {0.425, "42.50%"}, {0.9999, "99.99%"}};
    for (const auto &[progress, text] : shown) {
        AppCircularProgressDialog ring(progress, {});
        EXPECT_EQ(ring.findChild<QLabel *>(QStringLiteral("percent"))->text(), QLatin1String(text));
    }

    struct Case {
        const char *name;
        QString message;
    };
    const Case cases[] = {{"with message", QStringLiteral("export_done")}, {"without", QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *ring = new AppCircularProgressDialog(0.2, c.message);
        TaskProbe<std::any> dialog(AppDialog::show(ring));
        OverlayEntry *entry = window.overlays()->topmost();
        int closings = 0;
        // Counts how often the entry finishes, since a second value of 1 could otherwise close the
        // dialog twice without being noticed.
        QObject::connect(entry, &OverlayEntry::finished, [&closings] { ++closings; });
        ring->setProgress(0.6);
        clock->advance(1000);
        EXPECT_FALSE(dialog.done());
        ring->setProgress(1);
        EXPECT_EQ(ring->percentText(), QStringLiteral("100.00%"));
        clock->advance(300);
        // Handed 1 again, it does not start over.
        ring->setProgress(1);
        // The dialog closes 500 ms after progress first reaches 1: 300 + 199 is still open, and 1
        // ms more closes it. Had the repeated 1 restarted the wait, it would be open until 800 ms.
        clock->advance(199);
        FakeClock::drainEvents();
        EXPECT_FALSE(dialog.done());
        clock->advance(1);
        FakeClock::drainEvents();
        ASSERT_TRUE(dialog.done());
        EXPECT_EQ(closings, 1);
        // A toast follows the closing only if there is a message to show.
        EXPECT_EQ(AppLoading::isShowing(), !c.message.isEmpty());
        if (!c.message.isEmpty()) {
            auto *toast = AppLoading::current()->findChild<QLabel *>(QStringLiteral("loadingText"));
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->text(), c.message);
        }
        // The toast is shared by the whole app, so it is removed before the next row checks
        // whether one is showing.
        AppLoading::dismiss();
        FakeClock::drainEvents();
    }
}

} // namespace loading_dialogs_test
} // namespace
