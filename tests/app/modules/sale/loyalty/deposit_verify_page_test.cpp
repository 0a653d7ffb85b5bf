#include "plugin_infrastructure/dataservices/application/loyalty_service_fixture.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/loyalty/depositverify/deposit_verify_page.h"
#include "modules/sale/payment/payment_controller.h"

#include "common/service_locator.h"
#include "support/event_loop_wait.h"
#include "support/task_probe.h"

#include <QLineEdit>
#include <QTest>

namespace {
namespace deposit_verify_page_test {

class DepositVerifyTest : public LoyaltyServiceFixture {
protected:
    void SetUp() override
    {
        LoyaltyServiceFixture::SetUp();
        AppDialog::setSheetAnimationMs(0);
        window.resize(1280, 800);
        ScreenUnits::instance()->attach(&window);
        window.show();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
        ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
    }
    void TearDown() override
    {
        window.overlays()->closeAll();
        QCoreApplication::processEvents();
        ScreenUnits::instance()->attach(nullptr);
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
        LoyaltyServiceFixture::TearDown();
    }
    DepositVerifyPage *page() const { return window.findChild<DepositVerifyPage *>(); }
    void confirmWith(const char *password)
    {
        page()->passwordField()->edit()->setText(QString::fromLatin1(password));
        QTest::mouseClick(page()->findChild<AppButton *>(QStringLiteral("depositConfirm")), Qt::LeftButton);
    }

    MainWindow window;
    std::shared_ptr<PaymentViewModel> payment;
};

TEST_F(DepositVerifyTest, TheDepositTenderAsksWholeCentsAndCompletesOnTheRightPassword)
{
    SettlementBrief deposit;
    deposit.ssCode = QStringLiteral("DEP");
    deposit.ssName = QStringLiteral("Deposit");
    deposit.kind = 0;
    deposit.linkToDevice = 7;
    payment->settlementList = {deposit};
    payment->memberCode = QStringLiteral("VIP00001");
    payment->salesAmount = 19.99;
    payment->refreshBalance();
    auto controller = std::make_shared<PaymentController>();
    controller->onInit();

    TaskProbe<PaymentTender> made(controller->newPayment(deposit, 19.99));
    ASSERT_TRUE(made.done());
    const PaymentTender tender = made.value();
    ASSERT_TRUE(tender->isPending.value_or(false));
    TaskProbe<bool> sent(controller->sendPaymentActivity(&window, tender));
    ASSERT_TRUE(spinUntil([this] { return page() != nullptr; }));
    // 19.99 × 100 as a double is 1998.99…; the cents come from the decimal text.
    EXPECT_EQ(page()->amountInCents(), 1999);

    confirmWith("135791");
    ASSERT_TRUE(spinUntil([this] { return page() && !page()->verifying() && !page()->errorText().isEmpty(); }));
    EXPECT_TRUE(page()->passwordField()->text().isEmpty()) << "typed again";
    EXPECT_TRUE(tender->isPending.value_or(false));

    confirmWith("135790");
    ASSERT_TRUE(spinUntil([&sent] { return sent.done(); }));
    EXPECT_FALSE(sent.value()) << "the deposit step itself reports no send";
    EXPECT_FALSE(tender->isPending.value_or(true));
    EXPECT_TRUE(payment->getFullPaymentComplete());
    EXPECT_FALSE(page());

    QList<qint64> amounts;
    for (const Served &served : loyaltyRequests())
        if (served.sentPath.contains(QStringLiteral("payment-verify-ino")) && served.body)
            amounts << served.body->at("amount").get<qint64>();
    EXPECT_EQ(amounts, (QList<qint64>{1999, 1999}));
}

TEST(BooleanReplyTest, OnlyACodeOfSuccessWithAResultNotFalseConfirms)
{
    BooleanResult yes;
    yes.result = true;
    BooleanResult no;
    no.result = false;
    no.message = QStringLiteral("Wrong password");
    const struct {
        ApiResponse<BooleanResult> answer;
        bool confirmed;
        const char *refusal;
    } cases[] = {
        {ApiResponse<BooleanResult>::success(yes), true, ""},
        {ApiResponse<BooleanResult>::success(), true, ""},
        {ApiResponse<BooleanResult>::success(BooleanResult()), true, ""},
        {ApiResponse<BooleanResult>::success(no), false, "Wrong password"},
        {ApiResponse<BooleanResult>{QStringLiteral("1001"), QStringLiteral("Low balance"), yes}, false, "Low balance"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isConfirmed(c.answer), c.confirmed) << c.refusal;
        if (!c.confirmed) {
            EXPECT_EQ(refusalText(c.answer), QString::fromLatin1(c.refusal));
        }
    }
    BooleanResult bare;
    bare.result = false;
    EXPECT_EQ(refusalText(ApiResponse<BooleanResult>::success(bare)), QStringLiteral("Process fail"));
}

TEST_F(DepositVerifyTest, CancellingLeavesTheTenderPending)
{
    TaskProbe<std::optional<bool>> shown(DepositVerifyPage::show(QStringLiteral("VIP00001"), 500));
    ASSERT_TRUE(spinUntil([this] { return page() != nullptr; }));
    QTest::mouseClick(page()->findChild<AppButton *>(QStringLiteral("depositCancel")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&shown] { return shown.done(); }));
    EXPECT_FALSE(shown.value().has_value());
    EXPECT_EQ(PaymentController::centsOf(19.99), 1999);
    EXPECT_EQ(PaymentController::centsOf(0.29), 29);
    EXPECT_EQ(PaymentController::centsOf(1234.56), 123456);
}

} // namespace deposit_verify_page_test
} // namespace
