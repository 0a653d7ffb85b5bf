/*
 * Checks the blocking message dialog and the handle that showBlockingWithMessage returns. The
 * dialog takes down a loading indicator first, resists Escape, outside taps and back navigation,
 * and goes away through its handle. If another dialog is already open, nothing is shown and the
 * handle has no effect on that dialog. Awaiting closed() on the handle is how a caller learns that
 * the dialog has gone.
 */
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"

#include "support/fake_clock.h"
#include "support/task_probe.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace blocking_dialog_test {

// The handle is copied into the coroutine, so it stays valid while the task is suspended.
QCoro::Task<bool> closedThenTrue(BlockingDialogHandle handle)
{
    co_await handle.closed();
    co_return true;
}

QCoro::Task<bool> messageThenTrue()
{
    co_await AppDialog::showMessageDialog(QStringLiteral("read me"));
    co_return true;
}

class BlockingDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppTheme::apply(QStringLiteral("blue"));
        window.resize(1194, 834);
        ScreenUnits::instance()->attach(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Blocking dialogs do not close by themselves, so what a failed test left open is closed
        // here, while the window still exists.
        window.overlays()->closeAll();
        FakeClock::drainEvents();
        ScreenUnits::instance()->attach(nullptr);
    }
    // Looks only in the topmost overlay and returns null if there is none or if it is not a
    // blocking dialog.
    QLabel *shownMessage() const
    {
        OverlayEntry *top = window.overlays()->topmost();
        return top ? top->findChild<QLabel *>(QStringLiteral("blockingMessage")) : nullptr;
    }

    ScopedFakeClock clock;
    MainWindow window;
};

TEST_F(BlockingDialogTest, TheIndicatorGoesFirstAndTheHandleClosesTheDialog)
{
    AppLoading::show(QStringLiteral("loading"));
    const BlockingDialogHandle handle = AppLoading::showBlockingWithMessage(QStringLiteral("compressing"));
    EXPECT_FALSE(AppLoading::isShowing());
    ASSERT_TRUE(handle.isShown());
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_EQ(shownMessage()->text(), QStringLiteral("compressing"));

    TaskProbe<bool> closed(closedThenTrue(handle));
    FakeClock::drainEvents();
    // Draining events first shows that the task really waits for close() and does not merely lag
    // behind.
    EXPECT_FALSE(closed.done());
    handle.close();
    FakeClock::drainEvents();
    EXPECT_TRUE(closed.done());
    EXPECT_EQ(window.overlays()->count(), 0);
}

TEST_F(BlockingDialogTest, EscapeATapOutsideAndTheBackStepLeaveItOpen)
{
    const BlockingDialogHandle handle = AppLoading::showBlockingWithMessage(QStringLiteral("wait"));
    ASSERT_NE(window.overlays()->topmost(), nullptr);
    QTest::keyClick(window.overlays()->topmost(), Qt::Key_Escape);
    // The point (3, 3) lies in the corner of the overlay, outside the message panel.
    QTest::mouseClick(window.overlays()->topmost(), Qt::LeftButton, {}, QPoint(3, 3));
    FakeClock::drainEvents();
    EXPECT_TRUE(handle.isShown());
    // Going back takes another path than the keyboard and the mouse, so it is tried separately.
    window.navigator()->back();
    FakeClock::drainEvents();
    EXPECT_TRUE(handle.isShown());
    ASSERT_NE(shownMessage(), nullptr);
    // The handle alone could still report an open dialog, so the message itself must be visible
    // too.
    EXPECT_TRUE(shownMessage()->isVisible());
    handle.close();
    FakeClock::drainEvents();
    EXPECT_EQ(window.overlays()->count(), 0);
}

TEST_F(BlockingDialogTest, WhileAnotherDialogIsOpenItReturnsAtOnceAndItsHandleLeavesThatDialog)
{
    TaskProbe<bool> message(messageThenTrue());
    // Makes sure the other dialog is really up; without it the blocking dialog would be shown and
    // the test would prove nothing.
    ASSERT_EQ(window.overlays()->count(), 1);
    const BlockingDialogHandle handle = AppLoading::showBlockingWithMessage(QStringLiteral("wait"));
    EXPECT_FALSE(handle.isShown());
    EXPECT_EQ(window.overlays()->count(), 1);
    // For a dialog that was never shown closed() must finish by itself, or a caller awaiting it
    // would hang.
    TaskProbe<bool> closed(closedThenTrue(handle));
    FakeClock::drainEvents();
    EXPECT_TRUE(closed.done());
    // Closing what was never shown must not close the message the cashier reads.
    handle.close();
    FakeClock::drainEvents();
    // Both the waiting task and the overlay count are checked: the message is neither answered nor
    // removed.
    EXPECT_FALSE(message.done());
    EXPECT_EQ(window.overlays()->count(), 1);
}

} // namespace blocking_dialog_test
} // namespace
