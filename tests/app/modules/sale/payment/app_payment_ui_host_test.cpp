/*
 * Exercises the application's payment UI host, both through the plug-in's dialogs and through
 * plain labels handed to openModal. The window's overlay stack is the witness: its count and its
 * top entry show what is open after each action. Events are drained between an action and its
 * checks, so that queued work has been done by then. The tests cover closing from either side,
 * full-window against framed content, and the loading indicator.
 */
#include "app/global_widgets/widget_window_test.h"

#include "common/status_dialog.h"
#include "modules/sale/payment/app_payment_ui_host.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/keyboard/custom_keyboard.h"
#include "global_widgets/loading/app_loading.h"
#include "widgets/network_settings_dialog.h"

#include <QLabel>

namespace {
namespace app_payment_ui_host_test {

class AppPaymentUiHostTest : public WidgetWindowTest {
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        // The host is set once the base fixture is up and cleared before that fixture goes down,
        // so the plug-in holds no host while the window is being torn down.
        payment::setPaymentUiHost(&AppPaymentUiHost::instance());
    }
    void TearDown() override
    {
        payment::setPaymentUiHost(nullptr);
        WidgetWindowTest::TearDown();
    }
};

TEST_F(AppPaymentUiHostTest, AStatusDialogIsAModalEntryThatATapOutsideLeavesOpen)
{
    payment::StatusDialog status;
    ASSERT_TRUE(status.open(&window, QStringLiteral("Waiting for the terminal")));
    FakeClock::drainEvents();
    ASSERT_EQ(window.overlays()->count(), 1);
    OverlayEntry *entry = top();
    EXPECT_TRUE(entry->isModal());
    // Looks for the exact text in the labels below the entry, so the check does not depend on how
    // the dialog nests them.
    bool shown = false;
    for (QLabel *label : entry->findChildren<QLabel *>())
        shown = shown || label->text() == QStringLiteral("Waiting for the terminal");
    EXPECT_TRUE(shown);

    // The scrim's corner, far from the frame.
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(3, 3));
    FakeClock::drainEvents();
    EXPECT_TRUE(status.isOpen());
    EXPECT_EQ(window.overlays()->count(), 1);
}

TEST_F(AppPaymentUiHostTest, ClosingAnEntryClosesThatOneEvenUnderAnotherDialog)
{
    payment::StatusDialog status;
    ASSERT_TRUE(status.open(&window, QStringLiteral("Checking the terminal…")));
    int closed = 0;
    QObject::connect(&status, &payment::StatusDialog::closed, [&closed] { ++closed; });
    QCoro::Task<> above = AppDialog::showMessageDialog(QStringLiteral("Printer out of paper"));
    FakeClock::drainEvents();
    ASSERT_EQ(window.overlays()->count(), 2);
    OverlayEntry *message = top();

    // The status entry lies under the message at this point. Closing whatever is on top would
    // remove the wrong dialog, which the comparison with the message entry below would catch.
    status.closeDisplayUI();
    FakeClock::drainEvents();
    EXPECT_FALSE(status.isOpen());
    ASSERT_EQ(window.overlays()->count(), 1);
    EXPECT_EQ(top(), message);
    // Late updates find nothing to redraw.
    status.updateDisplayUI(QStringLiteral("late"), false, true);
    FakeClock::drainEvents();
    EXPECT_EQ(window.overlays()->count(), 1);
    // Zero or one signal passes: a repeated report is ruled out, but a report is not demanded.
    EXPECT_LE(closed, 1);
}

TEST_F(AppPaymentUiHostTest, AFullWindowContentCoversTheWindowAndADialogStaysInItsFrame)
{
    auto *screen = new QLabel(QStringLiteral("Insert the notes"));
    // The property is set before openModal, so the host can see it when it takes the widget over.
    screen->setProperty(payment::PaymentUiHost::fullWindowProperty, true);
    std::shared_ptr<payment::PaymentUiEntry> full =
        AppPaymentUiHost::instance().openModal(&window, screen);
    FakeClock::drainEvents();
    ASSERT_TRUE(full->isOpen());
    EXPECT_EQ(screen->size(), top()->size());
    // Equal sizes alone would also hold for a small entry, so the lower bound shows that the
    // content really spans the window. The framed dialog below must stay under 1000 in that same
    // window.
    EXPECT_GE(screen->width(), 1200);

    auto *dialog = new QLabel(QStringLiteral("Settings"));
    std::shared_ptr<payment::PaymentUiEntry> framed =
        AppPaymentUiHost::instance().openModal(&window, dialog);
    FakeClock::drainEvents();
    EXPECT_LT(dialog->width(), 1000);
    // A tap outside a full-window screen has nowhere to land: it stays.
    framed->close();
    QTest::mouseClick(top(), Qt::LeftButton, {}, QPoint(3, 3));
    FakeClock::drainEvents();
    EXPECT_TRUE(full->isOpen());
    full->close();
    FakeClock::drainEvents();
    EXPECT_FALSE(full->isOpen());
}

TEST_F(AppPaymentUiHostTest, AnEntryEndsOnceWhetherItsOwnerOrTheLayerClosesIt)
{
    auto *content = new QLabel(QStringLiteral("Settings"));
    std::shared_ptr<payment::PaymentUiEntry> entry =
        AppPaymentUiHost::instance().openModal(&window, content);
    int finished = 0;
    // The layer ends the entry first and the owner then closes it again. The shared pointer keeps
    // the object valid for that second call, which must not raise the count above one.
    QObject::connect(entry.get(), &payment::PaymentUiEntry::finished, [&finished] { ++finished; });
    EXPECT_TRUE(entry->isOpen());
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    EXPECT_FALSE(entry->isOpen());
    entry->close();
    FakeClock::drainEvents();
    EXPECT_EQ(finished, 1);
}

TEST_F(AppPaymentUiHostTest, SettingsFieldsTypeOnTheStripAndTheLoadingIndicatorFollowsTheHost)
{
    payment::NetworkSettingsDialog settings(QStringLiteral("Linkly"), QStringLiteral("10.0.0.5"),
                                            QStringLiteral("2011"),
                                            [](const QString &, int) {});
    ASSERT_TRUE(settings.open(&window));
    FakeClock::drainEvents();
    // Both fields must name an input type for the on-screen keyboard; an unset property reads as
    // an empty string and fails.
    for (QLineEdit *field : {settings.hostField(), settings.portField()}) {
        ASSERT_TRUE(field);
        EXPECT_FALSE(field->property(CustomKeyboards::inputTypeProperty).toString().isEmpty());
    }
    settings.cancel();
    FakeClock::drainEvents();

    AppPaymentUiHost::instance().showLoading(QStringLiteral("Connecting"));
    EXPECT_TRUE(AppLoading::isShowing());
    AppPaymentUiHost::instance().dismissLoading();
    FakeClock::drainEvents();
    EXPECT_FALSE(AppLoading::isShowing());

    // The page is only a child, so the host has to climb from it to the window that carries the
    // overlays.
    QWidget page(&window);
    EXPECT_EQ(AppPaymentUiHost::instance().overlayParent(&page), &window);
}

} // namespace app_payment_ui_host_test
} // namespace
