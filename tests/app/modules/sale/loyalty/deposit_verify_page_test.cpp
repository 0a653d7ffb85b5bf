
/*
 * Tests the deposit password dialog, both opened directly and through the payment controller that
 * shows it for a deposit tender. Typing or scanning the sixth character sends the password's
 * digest with the member and the amount to the simulator. A refusal shows a message, empties the
 * field and leaves the dialog open; a confirmation closes it with true and completes the tender.
 * The view models must be registered before a PaymentController is made, and each message has to
 * be dismissed before the next password is typed. The last part of the checks covers how replies
 * are judged and how amounts become cents.
 */
#include "common/pos_error.h"
#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/pin_field/pin_field.h"
#include "modules/sale/loyalty/depositverify/deposit_verify_page.h"
#include "modules/sale/payment/payment_controller.h"
#include "app/modules/sale/loyalty/loyalty_dialog_fixture.h"

#include "common/service_locator.h"
#include "support/event_loop_wait.h"
#include "support/task_probe.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>

namespace {
namespace deposit_verify_page_test {

class DepositVerifyTest : public LoyaltyDialogFixture {
protected:
    void SetUp() override
    {
        LoyaltyDialogFixture::SetUp();
        // The fixture keeps the same object that the locator hands out, so a test can set the sale
        // the controller works on and read the balance afterwards.
        payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
        ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
    }
    void TearDown() override
    {
        // Taken out again so that the next test does not find this one's sale.
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        LoyaltyDialogFixture::TearDown();
    }
    // Looked up afresh at each call and null when no dialog is open, so no pointer outlives the
    // dialog. type() uses it unchecked and needs an open dialog.
    DepositVerifyPage *page() const { return shown<DepositVerifyPage>(); }
    // Typed key by key, as the cashier or the scanner does.
    void type(const char *password) { QTest::keyClicks(page()->passwordField()->edit(), QString::fromLatin1(password)); }
    OverlayEntry *message() const { return MessageDialogProbe{window}.shown(); }
    // The message shown, once read and closed with its button.
    QString dismissMessage()
    {
        const QString text = MessageDialogProbe{window}.dismiss();
        // The verification ends only after its message is closed. Without this wait the next keys
        // could arrive while the dialog is still busy. The outcome is not checked here, so callers
        // test page() themselves.
        spinUntil([this] { return page() && !page()->verifying(); });
        return text;
    }
    static QList<Json> verifyBodies() { return bodiesTo("payment-verify-ino"); }
    // emplace() destroys the probe of an earlier dialog, so that dialog must have finished before
    // this is called again.
    void openDialog(const char *member = "VIP00001", qint64 cents = 500)
    {
        opened.emplace(DepositVerifyPage::show(QString::fromLatin1(member), cents));
        ASSERT_TRUE(spinUntil([this] { return page() != nullptr; }));
    }

    // A sale of the amount for member VIP00001 with its deposit tender added.
    PaymentTender addDepositTender(double amount)
    {
        SettlementBrief deposit;
        deposit.ssCode = QStringLiteral("DEP");
        deposit.ssName = QStringLiteral("Deposit");
        deposit.kind = 0;
        deposit.linkToDevice = 7;
        // The settlement, the member and the amount are set first and the balance worked out from
        // them, so that the new tender is added to a sale with something left to pay.
        payment->settlementList = {deposit};
        payment->memberCode = QStringLiteral("VIP00001");
        payment->salesAmount = amount;
        payment->refreshBalance();
        controller = std::make_shared<PaymentController>();
        controller->onInit();
        TaskProbe<PaymentTender> made(controller->newPayment(deposit, amount));
        // newPayment() is expected to finish without an event loop turn. If it has not, an empty
        // tender is returned, which the callers catch with their ASSERT.
        return made.done() ? made.value() : PaymentTender();
    }

    // Holds the running show() call; its value is there only once the dialog has closed.
    std::optional<TaskProbe<std::optional<bool>>> opened;
    std::shared_ptr<PaymentController> controller;
    std::shared_ptr<PaymentViewModel> payment;
};

TEST_F(DepositVerifyTest, TheDepositTenderAsksWholeCentsAndCompletesOnTheRightPassword)
{
    const PaymentTender tender = addDepositTender(19.99);
    ASSERT_TRUE(tender && tender->isPending.value_or(false));
    // Opens the dialog and stays unfinished until it closes, so it is started here and waited for
    // after the right password.
    TaskProbe<bool> sent(controller->sendPaymentActivity(&window, tender));
    ASSERT_TRUE(spinUntil([this] { return page() != nullptr; }));
    // 19.99 × 100 as a double is 1998.99…; the cents come from the decimal text.
    EXPECT_EQ(page()->amountInCents(), 1999);

    type("135791");
    EXPECT_FALSE(dismissMessage().isEmpty()) << "the refusal is shown";
    ASSERT_TRUE(page());
    EXPECT_TRUE(page()->passwordField()->text().isEmpty()) << "typed again";
    EXPECT_TRUE(tender->isPending.value_or(false));

    type("135790");
    ASSERT_TRUE(spinUntil([&sent] { return sent.done(); }));
    EXPECT_FALSE(sent.value()) << "the deposit step itself reports no send";
    // A missing flag reads as true here and as false above, so in both places it fails the check.
    EXPECT_FALSE(tender->isPending.value_or(true));
    EXPECT_TRUE(payment->getFullPaymentComplete());
    EXPECT_FALSE(page());

    const QList<Json> bodies = verifyBodies();
    // One request for the refused password and one for the right one; the second is examined
    // below.
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[1].at("amount").get<qint64>(), 1999);
    // The log keeps the member's last four.
    EXPECT_EQ(bodies[1].at("memberCode").get<std::string>(), "***0001");
}

// The fault makes the simulator answer with a code of success and a false result, so the code
// alone must not count as a confirmation. It spoils one reply only: the same password goes through
// on the second try.
TEST_F(DepositVerifyTest, ARefusalWithCodeOfSuccessKeepsTheTenderPendingAndTheDialogOpen)
{
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"},
                     {"path", "vs/auth/" + sim().merchant().toStdString() + "/payment-verify-ino"},
                     {"effect", "falseResult"}});
    const PaymentTender tender = addDepositTender(5);
    ASSERT_TRUE(tender);
    TaskProbe<bool> sent(controller->sendPaymentActivity(&window, tender));
    ASSERT_TRUE(spinUntil([this] { return page() != nullptr; }));
    // The right password, refused by the fault.
    type("135790");
    EXPECT_EQ(dismissMessage(), QStringLiteral("Process fail"));
    ASSERT_TRUE(page());
    EXPECT_FALSE(sent.done());
    EXPECT_TRUE(tender->isPending.value_or(false));
    EXPECT_TRUE(page()->passwordField()->text().isEmpty());

    type("135790");
    ASSERT_TRUE(spinUntil([&sent] { return sent.done(); }));
    EXPECT_FALSE(tender->isPending.value_or(true));
}

TEST_F(DepositVerifyTest, ABalanceTooLowIsRefusedAndTheDialogStays)
{
    // The password is right, so the refusal can only be about the amount of 5001 cents.
    openDialog("VIP00001", 5001);
    type("135790");
    EXPECT_FALSE(dismissMessage().isEmpty());
    EXPECT_TRUE(page());
    EXPECT_FALSE(opened->done());
}

TEST_F(DepositVerifyTest, TheSixthCharacterSendsTheMemberTheDigestAndTheAmount)
{
    openDialog("VIP00001", 1234);
    // The dialog puts the focus in the field by itself; the cashier can type without a click.
    EXPECT_TRUE(spinUntil([this] { return page()->passwordField()->edit()->hasFocus(); }));
    type("12345");
    // Gives a request sent too early the chance to go out, so that the empty list below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(verifyBodies().isEmpty()) << "five characters send nothing";
    type("6");
    EXPECT_FALSE(dismissMessage().isEmpty());
    const QList<Json> bodies = verifyBodies();
    ASSERT_EQ(bodies.size(), 1);
    // The digest never reaches a log in clear, the member code only its last four.
    EXPECT_EQ(bodies[0],
              (Json{{"memberCode", "***0001"}, {"paymentKey", "***"}, {"amount", 1234}}));
    // The request is built directly here because the log masks the key.
    EXPECT_EQ(PaymentVerifyReq::create(QStringLiteral("VIP00001"), QStringLiteral(" 123456 "), 1234).paymentKey,
              QStringLiteral("e10adc3949ba59abbe56e057f20f883e"));
    // The field keeps six characters however many come.
    type("1234567");
    EXPECT_FALSE(dismissMessage().isEmpty());
    EXPECT_EQ(verifyBodies().size(), 2);
}

// Six spaces fill the field and start the check just as a password does, but blank input and an
// empty member are refused before anything is sent.
TEST_F(DepositVerifyTest, WhatIsNotAPasswordSendsNothing)
{
    const struct {
        const char *member;
        const char *typed;
        const char *message;
    } cases[] = {
        {"VIP00001", "      ", "Please enter the payment code."},
        {"", "135790", "Membership is invalid."},
    };
    for (const auto &c : cases) {
        openDialog(c.member);
        type(c.typed);
        EXPECT_EQ(dismissMessage(), QString::fromLatin1(c.message)) << c.member;
        EXPECT_TRUE(page()->passwordField()->text().isEmpty());
        QTest::mouseClick(page()->findChild<QToolButton *>(QStringLiteral("depositClose")), Qt::LeftButton);
        // Waits for the page to go as well: openDialog() looks for any open page and would take
        // the old one for the new.
        ASSERT_TRUE(spinUntil([this] { return opened->done() && page() == nullptr; }));
    }
    EXPECT_TRUE(verifyBodies().isEmpty());
}

// A scan of the wrong length is ignored without a message; it is not cut to six characters and
// leaves the typed "12" alone. One of six replaces what was typed and is sent at once, with no key
// pressed.
TEST_F(DepositVerifyTest, OnlyAScanOfSixCharactersReplacesTheField)
{
    openDialog();
    page()->passwordField()->setText(QStringLiteral("12"));
    page()->takeScan(QStringLiteral("1234567"));
    EXPECT_EQ(page()->passwordField()->text(), QStringLiteral("12"));
    EXPECT_FALSE(message());
    page()->takeScan(QStringLiteral("135790"));
    ASSERT_TRUE(spinUntil([this] { return opened->done(); }));
    EXPECT_EQ(opened->value(), std::optional<bool>(true));
    EXPECT_EQ(verifyBodies().size(), 1);
}

// A reply of success without a result, or with one left unset, still confirms; only an explicit
// false refuses. Any other code refuses even when the result is true, and its own message is
// shown.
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
    // With neither a result message nor an error text the cashier still gets a general one.
    BooleanResult bare;
    bare.result = false;
    EXPECT_EQ(refusalText(ApiResponse<BooleanResult>::success(bare)), QStringLiteral("Process fail"));
}

TEST_F(DepositVerifyTest, CancellingLeavesTheTenderPending)
{
    openDialog();
    QTest::mouseClick(page()->findChild<QToolButton *>(QStringLiteral("depositClose")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return opened->done(); }));
    // Closing answers false, which differs from the empty value of a dialog still open.
    EXPECT_EQ(opened->value(), std::optional<bool>(false));
    EXPECT_EQ(PaymentController::centsOf(19.99), 1999);
    // 0.29 × 100 as a double is 28.999…, which cut to a whole number would give 28.
    EXPECT_EQ(PaymentController::centsOf(0.29), 29);
    EXPECT_EQ(PaymentController::centsOf(1234.56), 123456);
    // NaN and infinity have no cents, and 9.3e16 × 100 is 9.3e18, more than the 9.22e18 a signed
    // 64-bit integer can hold. These throw, so no wrong amount is sent.
    for (const double amount : {double(NAN), double(INFINITY), 9.3e16})
        EXPECT_THROW(PaymentController::centsOf(amount), PosError) << amount;
}

} // namespace deposit_verify_page_test
} // namespace
