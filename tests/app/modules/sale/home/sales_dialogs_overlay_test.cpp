/*
 * The sales dialogs are opened on a test window and answered by tapping their keys and buttons. A
 * TaskProbe holds the open dialog's task, so the test can go on; events are drained until the
 * dialog is up, and value() is read after done() has become true.
 */
#include "app/global_widgets/widget_window_test.h"

#include "common/clock.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "modules/sale/home/sales_dialogs_overlay.h"
#include "core/guarded_zone.h"
#include "support/task_probe.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
namespace sales_dialogs_overlay_test {

class SalesDialogsOverlayTest : public WidgetWindowTest {
protected:
    DigitKeyboard *pad() const { return window.findChild<DigitKeyboard *>(); }
    // Looks the pad up in the window again for each label, so a pad must already be open.
    void keys(const QStringList &labels)
    {
        for (const QString &label : labels)
            tap(pad()->key(label));
    }

    SalesDialogsOverlay dialogs;
};

TEST_F(SalesDialogsOverlayTest, WeightPadTakesThreeDecimalsAndOkHandsTheTextOver)
{
    TaskProbe<std::optional<QString>> asked(dialogs.weightInput());
    FakeClock::drainEvents();
    ASSERT_TRUE(pad());
    // The fourth decimal is dropped and not rounded in: 1.2345 leaves "1.234", not "1.235".
    keys({"1", ".", "2", "3", "4", "5"});
    EXPECT_EQ(pad()->text(), QStringLiteral("1.234"));
    tap(pad()->key(Texts::lookup(QStringLiteral("ok"))));
    ASSERT_TRUE(asked.done());
    EXPECT_EQ(asked.value(), QStringLiteral("1.234"));
}

TEST_F(SalesDialogsOverlayTest, PricePadShowsTheHandPriceFooterAndExitGivesZero)
{
    TaskProbe<double> asked(dialogs.priceInput(SalesOrderItemDTO()));
    FakeClock::drainEvents();
    ASSERT_TRUE(pad());
    const QLabel *footer = window.findChild<QLabel *>(QStringLiteral("padFooter"));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->text(), QStringLiteral("The price has been manually adjusted"));
    keys({"4", ".", "5"});
    tap(pad()->key(Texts::lookup(QStringLiteral("exit"))));
    ASSERT_TRUE(asked.done());
    // The answer is a plain double with no room for "nothing", so leaving the pad gives 0 and the
    // typed 4.5 is lost.
    EXPECT_DOUBLE_EQ(asked.value(), 0.0);
}

TEST_F(SalesDialogsOverlayTest, ScaleAlertAnswersByItsButtonsOnly)
{
    for (const auto &[button, answer] : {std::pair{"retry", ScaleAlertChoice::retry},
                                         std::pair{"manualEnter", ScaleAlertChoice::manualEnter}}) {
        SCOPED_TRACE(button);
        TaskProbe<ScaleAlertChoice> asked(dialogs.scaleAlert());
        FakeClock::drainEvents();
        // A tap beside it does not close it.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
        FakeClock::drainEvents();
        EXPECT_FALSE(asked.done());
        tap(window.findChild<AppButton *>(QString::fromLatin1(button)));
        ASSERT_TRUE(asked.done());
        EXPECT_EQ(asked.value(), answer);
    }
}

TEST_F(SalesDialogsOverlayTest, TimersKeepFiringWhileADialogIsOpen)
{
    int ticks = 0;
    ClockTimer timer;
    // The function starts the timer again from within itself. It holds references to locals, so
    // the timer is stopped before they go out of scope.
    std::function<void()> tick = [&] {
        ++ticks;
        timer.start(100, tick);
    };
    timer.start(100, tick);
    TaskProbe<bool> asked(dialogs.confirm(SalesText("void_item_message")));
    FakeClock::drainEvents();
    clock->advance(1000);
    // 1000 ms at one tick per 100 ms; a dialog that blocked its caller would leave fewer.
    EXPECT_EQ(ticks, 10);
    EXPECT_FALSE(asked.done());
    timer.stop();
}

} // namespace sales_dialogs_overlay_test
} // namespace
