/*
 * Renders the payment page with its terminal waiting dialog at three window sizes, saves a picture
 * of each case and checks that the dialog's texts and buttons fit. One parameterised test
 * registers the services, builds window, controller and page, and opens the dialog straight from
 * the controller, so no payment runs. Where buttons are wanted it moves the fake clock until they
 * appear. Events are drained after each step, so that queued work is done before the next one
 * looks at the widgets. The service registry and the sheet animation time outlive the test, which
 * is why its last lines put them back.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/loading_dialogs.h"
#include "modules/sale/payment/payment_controller.h"
#include "modules/sale/payment/payment_widget.h"

#include "common/service_locator.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace payment_terminal_screenshot {

struct WaitShot {
    QString name;
    QSize size;
    // Five ticks of five seconds bring Cancel and Wait.
    bool withButtons;
};

class PaymentWaitScreenshot : public ::testing::TestWithParam<WaitShot> {};

TEST_P(PaymentWaitScreenshot, TheWaitingDialogShowsWholeTextsAndFingerSizedButtons)
{
    const WaitShot &shot = GetParam();
    ScopedFakeClock clock;
    // With no animation time the sheet need not be waited for before it is measured and captured.
    // The setting is static, so the test ends by setting 250 again.
    AppDialog::setSheetAnimationMs(0);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    auto payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
    ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
    SettlementBrief card;
    card.ssCode = QStringLiteral("CARD");
    card.ssName = QStringLiteral("Card terminal");
    card.kind = 0;
    card.linkToDevice = 1;
    card.showOnSelectPanel = true;
    payment->settlementList = {card};
    payment->salesAmount = 42.5;
    payment->refreshBalance();

    MainWindow window;
    const ScreenshotShot base{shot.name, shot.size, QStringLiteral("blue"), QStringLiteral("en")};
    ScreenshotTool::prepare(&window, base);
    window.navigator()->setTransitionDuration(0);
    auto controller = std::make_shared<PaymentController>();
    controller->onInit();
    auto *page = new PaymentWidget(controller, PaymentArgs{});
    window.navigator()->pushPage(QStringLiteral("/payment"), page);
    FakeClock::drainEvents();

    controller->showWaitDialog();
    FakeClock::drainEvents();
    if (shot.withButtons)
        for (int tick = 0; tick < 5; ++tick) {
            // Advancing one period at a time and draining in between lets the handlers of one tick
            // finish before the next tick falls due.
            clock->advance(AppLoadingButton::periodMs);
            FakeClock::drainEvents();
        }
    auto *dialog = window.findChild<AppLoadingButton *>(QStringLiteral("channelWaitDialog"));
    // The checks below dereference the dialog, so the test has to stop here when it is not found.
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->buttonsShown(), shot.withButtons);

    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/payment"));
    ASSERT_FALSE(ScreenshotTool::capture(&window, base).isEmpty());

    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        EXPECT_TRUE(ScreenshotTool::hasRealGlyphs(label->text(), label->font())) << qPrintable(label->text());
        // The label's corner is mapped into window coordinates, because its own geometry is
        // relative to its parent. In the 390 wide case a label starting at x 380 and 30 wide would
        // reach past the edge and fail.
        const QRect inWindow(label->mapTo(&window, QPoint()), label->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << "off screen: " << qPrintable(label->text());
    }
    int buttons = 0;
    for (AppButton *button : dialog->findChildren<AppButton *>()) {
        if (!button->isVisible())
            continue;
        ++buttons;
        EXPECT_GE(button->height(), 36) << "too small for a finger: " << qPrintable(button->text());
        const QFontMetrics metrics(button->labelStyle().font());
        EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()))
            << "cut: " << qPrintable(button->text());
    }
    // A dialog without its buttons must show none at all, and after the ticks exactly two, Cancel
    // and Wait.
    EXPECT_EQ(buttons, shot.withButtons ? 2 : 0);

    // Teardown runs from the outside in: overlays, then the page, then the controller, and the
    // services last, so nothing that is still alive loses a service it was built with.
    window.overlays()->closeAll();
    window.navigator()->removePage(page);
    FakeClock::drainEvents();
    controller.reset();
    ServiceLocator::remove<PaymentViewModel>();
    ServiceLocator::remove<OrderViewModel>();
    ServiceLocator::remove<ConfigXService>();
    AppDialog::setSheetAnimationMs(250);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, PaymentWaitScreenshot,
    ::testing::Values(WaitShot{QStringLiteral("payment/waiting_dialog"), QSize(1194, 834), false},
                      WaitShot{QStringLiteral("payment/waiting_dialog_buttons"), QSize(1194, 834), true},
                      WaitShot{QStringLiteral("payment/waiting_dialog_1280x800"), QSize(1280, 800), true},
                      WaitShot{QStringLiteral("payment/waiting_dialog_390x844"), QSize(390, 844), true}),
    [](const ::testing::TestParamInfo<WaitShot> &info) {
        // Test names may not contain a slash, so the part after the last one is taken:
        // payment/waiting_dialog_390x844 becomes waiting_dialog_390x844.
        return info.param.name.section(QLatin1Char('/'), -1).toStdString();
    });

} // namespace payment_terminal_screenshot
} // namespace
