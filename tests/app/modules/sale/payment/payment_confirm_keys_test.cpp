/*
 * Presses the confirm button of the payment screen with synthetic key events and counts how many
 * saves come out. The save is a coroutine that notes the request id and then waits on the fake
 * clock, so the test decides how long it stays open. Keys sent before the clock moves therefore
 * meet a running save, and the id list must still hold a single entry at the end.
 */
#include "app/global_widgets/widget_window_test.h"

#include "app/modules/sale/payment/payment_test_support.h"
#include "config/config_x_service.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/payment/payment_controller.h"
#include "modules/sale/payment/screen_new_widget.h"

#include "common/service_locator.h"
#include "support/task_probe.h"

#include <QKeyEvent>

namespace {
namespace payment_confirm_keys_test {

// The confirm button pressed from the keyboard: a held key repeats, and a
// second press may come while the save is still running.
class PaymentConfirmKeysTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        // The animation time is a static setting shared by all tests, so TearDown puts it back to
        // 250.
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        AccInformationSetting settings;
        // With automatic confirmation off, the cash tender alone must not save, so the one save
        // counted later comes from the key.
        settings.quickPayAndAutoConfirmEnabled = false;
        configXService().accSettings = settings;
        payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
        ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
        // Change needs its own method: 20 paid for 18.40 leaves 1.60, which is saved as a line of
        // kind 1.
        payment->settlementList = {paymentTestMethod("CASH", 3), paymentTestMethod("CHG", 1),
                                   paymentTestMethod("RND", 2)};
        // The controller is made after the config and both view models are registered, so that it
        // can find them.
        controller = std::make_shared<PaymentController>();
        controller->onInit();
        quietPaymentOutputs();
    }
    void TearDown() override
    {
        // The body is a child of the window, so it is deleted before the base tears the window
        // down; deleting it first also takes it off the parent's list. It is null if the test
        // stopped early, which delete accepts.
        delete body;
        controller.reset();
        PaymentConfirm::resetOutputs();
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
    }
    // The request is taken by value because the coroutine is suspended for two seconds; a
    // reference could point to a request that is gone by then.
    QCoro::Task<ApiResponse<CommonActionResult>> slowSave(SalesPaymentBillReq request)
    {
        // Noted before the wait, so a second save would be counted even while the first is still
        // open.
        ids << request.paymentReq->requestID.value_or(QString());
        co_await clockDelay(2000);
        ApiResponse<CommonActionResult> response;
        response.code = QStringLiteral("1000");
        co_return response;
    }
    static void key(QWidget *target, QEvent::Type type, bool autoRepeat)
    {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QCoreApplication::sendEvent(target, &event);
    }

    std::shared_ptr<PaymentViewModel> payment;
    std::shared_ptr<PaymentController> controller;
    ScreenNewWidget *body = nullptr;
    QStringList ids;
};

TEST_F(PaymentConfirmKeysTest, AHeldKeyAndAPressDuringTheSaveSaveOnce)
{
    body = new ScreenNewWidget(
        controller, [this](SalesPaymentBillReq request) { return slowSave(std::move(request)); },
        {});
    body->setParent(&window);
    body->setGeometry(window.rect());
    body->show();
    payment->salesAmount = 18.4;
    // Setting the amount does not bring the balance up to date for the cash entry; this call does.
    payment->refreshBalance();
    TaskProbe<bool> cash(controller->onCashConfirm(&window, 20, [] {}));
    FakeClock::drainEvents();
    ASSERT_TRUE(cash.done() && cash.value());
    AppButton *confirm = body->confirmButton();
    ASSERT_TRUE(confirm);
    confirm->setFocus();

    // Held down: one press, repeats, one release.
    key(confirm, QEvent::KeyPress, false);
    // A held key arrives as pairs of release and press, both marked as repeats. Only the first
    // press and the last release are unmarked, so five pairs still stand for one press.
    for (int i = 0; i < 5; ++i) {
        key(confirm, QEvent::KeyRelease, true);
        key(confirm, QEvent::KeyPress, true);
    }
    key(confirm, QEvent::KeyRelease, false);
    FakeClock::drainEvents();
    EXPECT_EQ(ids.size(), 1);
    // The clock has not moved, so the save is still waiting and the next press meets the running
    // state.
    EXPECT_TRUE(controller->paymentRunning.value());

    // Pressed again while the save runs.
    if (AppButton *again = body->confirmButton()) {
        key(again, QEvent::KeyPress, false);
        key(again, QEvent::KeyRelease, false);
    }
    FakeClock::drainEvents();
    // The same 2000 ms that slowSave waits for, so the save finishes exactly here.
    clock->advance(2000);
    FakeClock::drainEvents();
    EXPECT_EQ(ids.size(), 1);
    EXPECT_FALSE(controller->paymentRunning.value());
    EXPECT_FALSE(payment->paymentRequestID.has_value()) << "cleared after the successful save";
}

} // namespace payment_confirm_keys_test
} // namespace
