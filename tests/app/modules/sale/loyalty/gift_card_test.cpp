
/*
 * Works the gift-card dialogs as a cashier would, by typing and clicking, and reads the outcome
 * from the widgets, the controller's state and the request bodies the simulator received. A code
 * entered in the search dialog leads to a message, to the information dialog when selling, or to
 * the payment dialog when paying. The dialogs run as coroutines beside the test, so a test spins
 * the event loop until the expected dialog appears before touching it. A message has to be closed
 * through message() before the next step, since the step that raised it ends after that.
 */
#include "app/modules/sale/loyalty/loyalty_dialog_fixture.h"

#include "config/config_x_service.h"
#include "core/screen_units.h"
#include "core/user_notice.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/loyalty/giftcard/gift_card_info_widget.h"
#include "modules/sale/loyalty/giftcard/gift_card_payment_widget.h"
#include "modules/sale/loyalty/giftcard/gift_card_search_widget.h"

#include "common/service_locator.h"
#include "support/task_probe.h"
#include "utils/text_tables.h"
#include "core/guarded_zone.h"

#include <QLineEdit>

#include <tuple>

namespace {
namespace gift_card_test {

// The gift-card dialogs on a window, against the simulator's demo cards:
// GC-1001 active (50), GC-1002 active at B01 and B02 (100), GC-1003 not yet
// active (priced 49.9); this terminal is at branch B01.
class GiftCardTest : public LoyaltyDialogFixture {
protected:
    void SetUp() override
    {
        LoyaltyDialogFixture::SetUp();
        m_options->authSettings.userName = QStringLiteral("Casey Cashier");
    }
    void TearDown() override
    {
        // The controller lives in the locator and keeps its state there, so it is removed to give
        // the next test a new one.
        ServiceLocator::remove<GiftCardController>();
        LoyaltyDialogFixture::TearDown();
    }

    // The card code typed into the open search dialog and OK tapped.
    void lookUp(const QString &code)
    {
        GiftCardSearchWidget *search = shown<GiftCardSearchWidget>();
        ASSERT_TRUE(search);
        // setText replaces the whole content, so a code left over from a refused attempt does not
        // end up in front of the new one.
        search->cardField()->edit()->setText(code);
        QTest::mouseClick(search->okButton(), Qt::LeftButton);
    }
    // The message shown, once closed and the step that showed it ended.
    QString message()
    {
        const QString text = MessageDialogProbe{window}.dismiss();
        // The text is read first because closing the box lets the waiting step go on. No
        // controller counts as finished. The result of the spin is not checked, so a step that
        // hangs shows up in the assertions after it.
        spinUntil([this] { return !controller() || (!controller()->busy() && !controller()->verifying()); });
        return text;
    }
    // Asked for anew each time rather than kept, since there may be no controller yet or any
    // longer; callers that can meet that case test for null.
    std::shared_ptr<GiftCardController> controller() const { return ServiceLocator::find<GiftCardController>(); }
};

TEST_F(GiftCardTest, FromTheMenuACardShowsItsSevenRowsItsMovementsAndActivateOnlyWhenInactive)
{
    const std::string merchant = sim().merchant().toStdString();
    // Two movements belong to GC-1001 and one to GC-1003, so the row counts of 2 and 1 below prove
    // that each dialog lists its own card's movements.
    for (const auto &[id, card, name, amount] : {std::tuple{1, "GC-1001", "Sale", 50.0}, std::tuple{2, "GC-1001", "Payment", -12.5},
                                                 std::tuple{3, "GC-1003", "Issue", 0.0}})
        putRow("loyalty-gift-card-movements",
               Json{{"movementId", id}, {"merchantId", merchant}, {"branchId", "B01"}, {"cardCode", card},
                    {"activityType", 1}, {"activityTypeName", name}, {"buzTime", "2026-12-01T10:15:00Z"},
                    {"amount", amount}});
    // The probe tells when showForSale() has returned, which a later step waits for. The lambda
    // captures nothing because it is a temporary: its captures would be gone once the coroutine
    // resumes.
    TaskProbe<bool> opened([]() -> QCoro::Task<bool> {
        co_await GiftCardSearchWidget::showForSale();
        co_return true;
    }());
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardSearchWidget>(); }));
    // Two blanks count as no code at all.
    lookUp(QStringLiteral("  "));
    EXPECT_EQ(message(), QStringLiteral("Please enter the card id"));
    ASSERT_TRUE(shown<GiftCardSearchWidget>()) << "the search stays";

    // The blanks around the code must be cut off before the lookup, as the first row shows the
    // bare GC-1001.
    lookUp(QStringLiteral(" GC-1001 "));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardInfoWidget>() && !shown<GiftCardSearchWidget>(); }));
    GiftCardInfoWidget *info = shown<GiftCardInfoWidget>();
    const QList<std::pair<QString, QString>> rows = info->cardRows();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0], (std::pair{QStringLiteral("Card ID"), QStringLiteral("GC-1001")}));
    EXPECT_EQ(rows[1].second, QStringLiteral("50"));
    EXPECT_EQ(rows[3].second, QStringLiteral("Active"));
    EXPECT_EQ(rows[4].second, QStringLiteral("1Years"));
    EXPECT_EQ(rows[6].second, QStringLiteral("$50.00"));
    // isVisibleTo asks whether the button would show inside this dialog, so the answer does not
    // depend on the state of the windows above it.
    EXPECT_FALSE(info->activateButton()->isVisibleTo(info));
    EXPECT_EQ(controller()->state.currentCardCode.value(), QStringLiteral("GC-1001"));
    // The movements may arrive after the dialog is up, so their count is waited for and not read
    // at once.
    ASSERT_TRUE(spinUntil([&] { return info->movementRows() == 2; }));
    EXPECT_EQ(controller()->state.activityList.value().at(1).activityTypeName, QStringLiteral("Payment"));

    // A card not yet active offers Activate; only its own movements show.
    QTest::mouseClick(info->findChild<AppButton *>(QStringLiteral("giftCardInfoCancel")), Qt::LeftButton);
    // Cancel ends the first run. Waiting for its coroutine keeps the second search from
    // overlapping with it.
    ASSERT_TRUE(spinUntil([&] { return opened.done(); }));
    TaskProbe<bool> again([]() -> QCoro::Task<bool> {
        co_await GiftCardSearchWidget::showForSale();
        co_return true;
    }());
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardSearchWidget>(); }));
    lookUp(QStringLiteral("GC-1003"));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardInfoWidget>(); }));
    EXPECT_TRUE(shown<GiftCardInfoWidget>()->activateButton()->isVisibleTo(shown<GiftCardInfoWidget>()));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardInfoWidget>()->movementRows() == 1; }));
    EXPECT_EQ(controller()->state.activityList.value().at(0).cardCode, QStringLiteral("GC-1003"));
}

TEST_F(GiftCardTest, ForPaymentOnlyAnActiveCardOfThisBranchOpensThePaymentDialog)
{
    // Active and with money on it, but scoped to B02 alone: from B01 it can be refused for its
    // branch and for nothing else.
    putRow("loyalty-gift-cards", Json{{"cardCode", "GC-2001"}, {"merchantId", sim().merchant().toStdString()},
                                      {"cardValue", 20}, {"cardBalance", 20}, {"salePrice", 20}, {"state", 1},
                                      {"scopeBranchList", Json::array({{{"merchantId", sim().merchant().toStdString()},
                                                                        {"branchId", "B02"}}})},
                                      {"paymentPassword", "1111"}});
    putRow("loyalty-gift-cards", Json{{"cardCode", "GC-2002"}, {"merchantId", sim().merchant().toStdString()},
                                      {"cardValue", 20}, {"cardBalance", 0}, {"salePrice", 20}, {"state", 2},
                                      {"paymentPassword", "1111"}});
    QStringList checked;
    // The first callback, for a finished payment, stays empty as no payment is made here. The
    // second one is asked about a code and refuses GC-USED by returning false; it also records
    // what it was asked.
    GuardedZone::start(GiftCardSearchWidget::show(
        50, {}, [&checked](QString code) -> QCoro::Task<bool> {
            checked << code;
            co_return code != QStringLiteral("GC-USED");
        }));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardSearchWidget>(); }));
    const struct {
        const char *code;
        const char *message;
    } refused[] = {
        {"GC-1003", "Inactive"},
        {"GC-2002", "Expired"},
        {"GC-2001", "This card is not available at the current store"},
    };
    // The search dialog stays open after each refusal, so the next code goes into the same dialog.
    for (const auto &c : refused) {
        lookUp(QString::fromLatin1(c.code));
        EXPECT_EQ(message(), QString::fromLatin1(c.message)) << c.code;
        EXPECT_TRUE(shown<GiftCardSearchWidget>()) << c.code;
    }
    lookUp(QStringLiteral("GC-USED"));
    QCoreApplication::processEvents();
    // When the callback returns false, the search must stay silent: a box here would be a second
    // explanation on top of the callback's own.
    EXPECT_FALSE(MessageDialogProbe{window}.shown()) << "the check says why itself";
    EXPECT_EQ(checked.last(), QStringLiteral("GC-USED"));

    lookUp(QStringLiteral("GC-1002"));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardPaymentWidget>() && !shown<GiftCardSearchWidget>(); }));
    EXPECT_TRUE(controller()->state.forPayment.value());
    // The smaller of the due amount and the balance: 50 is due and the card holds 100, so 50.
    EXPECT_EQ(controller()->maxPayAmount(), 50.0);
}

// What is due as the doubles of a tender leave it: 70.00 given, 4.65 back and
// 0.02 of rounding make 65.36999999999999. The card holds 100, so the whole
// 65.37 can be typed and no more.
TEST_F(GiftCardTest, TheMostTheCardPaysIsTheDueInCentsAsTheCashierTypesIt)
{
    const double due = 70.00 - 4.65 + 0.02;
    GuardedZone::start(GiftCardSearchWidget::show(due, {}, {}));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardSearchWidget>(); }));
    lookUp(QStringLiteral("GC-1002"));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardPaymentWidget>(); }));
    // Compared exactly, because the result must be the same double that the text 65.37 reads as.
    // The due amount is just under 6537 cents; cutting it off would give 65.36, rounding to the
    // nearest cent gives 65.37.
    EXPECT_EQ(controller()->maxPayAmount(), 65.37);
    GiftCardPaymentWidget *pay = shown<GiftCardPaymentWidget>();
    for (const auto &[typed, kept] : {std::pair{"65.37", "65.37"}, std::pair{"65.38", "65.37"}}) {
        // Key clicks add to what is in the field, so it is emptied before each case. The limit
        // acts while typing: 65.3 is allowed, the 8 would make 65.38, and the field falls back to
        // 65.37.
        pay->amountField()->edit()->clear();
        QTest::keyClicks(pay->amountField()->edit(), QString::fromLatin1(typed));
        EXPECT_EQ(pay->amountField()->text(), QString::fromLatin1(kept)) << typed;
    }
}

TEST_F(GiftCardTest, APassedCheckHandsTheAmountAndCardToThePaymentAndARefusalKeepsTheDialog)
{
    // Stays empty until the payment callback runs, so it also tells whether a refused attempt has
    // paid something.
    std::optional<GiftCardPayResult> paid;
    GuardedZone::start(GiftCardSearchWidget::show(
        80, [&paid](GiftCardPayResult result) -> QCoro::Task<> {
            paid = result;
            co_return;
        },
        {}));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardSearchWidget>(); }));
    lookUp(QStringLiteral("GC-1001"));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardPaymentWidget>(); }));
    GiftCardPaymentWidget *pay = shown<GiftCardPaymentWidget>();
    // 80 due, 50 on the card: typing more gives the most the card holds.
    QTest::keyClicks(pay->amountField()->edit(), QStringLiteral("7a0"));
    // The letter is not accepted, so the keys read as 70, which is above the 50 on the card and is
    // brought down to it.
    EXPECT_EQ(pay->amountField()->text(), QStringLiteral("50"));
    pay->amountField()->edit()->clear();
    QTest::keyClicks(pay->amountField()->edit(), QStringLiteral("12.5"));

    // No password has been typed yet. This attempt must end on the terminal: the three checks
    // counted below leave no room for it.
    QTest::mouseClick(pay->okButton(), Qt::LeftButton);
    EXPECT_EQ(message(), QStringLiteral("Please enter your password"));
    pay->passwordField()->edit()->setText(QStringLiteral("9999"));
    QTest::mouseClick(pay->okButton(), Qt::LeftButton);
    EXPECT_FALSE(message().isEmpty());
    ASSERT_TRUE(shown<GiftCardPaymentWidget>()) << "a refused check keeps the dialog";
    EXPECT_FALSE(paid);

    // This answer reports success in its code but carries a false result. Both have to be looked
    // at, or the card would count as charged.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "vs/merchant-card/gift-card/payment-verification"},
                     {"effect", "falseResult"}});
    // The blanks around the password stay in the field for the next click too, and that one
    // passes, so they must not count as part of it.
    pay->passwordField()->edit()->setText(QStringLiteral(" 1357 "));
    QTest::mouseClick(pay->okButton(), Qt::LeftButton);
    EXPECT_EQ(message(), QStringLiteral("Process fail"));
    EXPECT_FALSE(paid) << "a refusal with the success code pays nothing";

    // Nothing is typed again: amount and password outlive the refusal, and the fault has been used
    // up by the attempt before.
    QTest::mouseClick(pay->okButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return paid.has_value(); }));
    EXPECT_EQ(paid->payAmount, 12.5);
    EXPECT_EQ(paid->cardCode, QStringLiteral("GC-1001"));
    const QList<Json> checks = bodiesTo("payment-verification");
    // Three requests: the wrong password, the false result and the one that passed. The last
    // carries 12.5 as 1250 cents.
    ASSERT_EQ(checks.size(), 3);
    EXPECT_EQ(checks.last().at("paymentAmount"), 1250);
    EXPECT_EQ(checks.last().at("branchId"), "B01");
    EXPECT_TRUE(spinUntil([this] { return !shown<GiftCardPaymentWidget>(); }));
}

TEST_F(GiftCardTest, APricedCardWithoutTheGiftCardProductIsRefusedBeforeAnyPayment)
{
    // Both rights are granted, so the refusal can come from the missing product alone. The card's
    // price is what makes the product necessary.
    m_options->authSettings.userFunctions = QStringList{QStringLiteral("Pos_Customer"), QStringLiteral("Pos_CheckOut")};
    GuardedZone::start(GiftCardSearchWidget::showForSale());
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardSearchWidget>(); }));
    lookUp(QStringLiteral("GC-1003"));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardInfoWidget>(); }));
    QTest::mouseClick(shown<GiftCardInfoWidget>()->activateButton(), Qt::LeftButton);
    EXPECT_EQ(message(), QStringLiteral("No gift-card product is set up."));
    EXPECT_TRUE(shown<GiftCardInfoWidget>());
    // The refusal comes before anything is sent, and the dialog stays open for another try.
    EXPECT_TRUE(bodiesTo("gift-card/activation").isEmpty());
}

TEST_F(GiftCardTest, ACardWithoutAPriceActivatesAtOnceOnlyWithTheCustomerRight)
{
    // Without a price there is nothing to pay or to bill, so the activation is sent directly and
    // needs no payment right: Pos_CheckOut is not granted below.
    patchRow("loyalty-gift-cards", QStringLiteral("GC-1003"), Json{{"salePrice", 0}});
    GuardedZone::start(GiftCardSearchWidget::showForSale());
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardSearchWidget>(); }));
    lookUp(QStringLiteral("GC-1003"));
    ASSERT_TRUE(spinUntil([this] { return shown<GiftCardInfoWidget>(); }));
    // Kept so that the refreshed dialog can be told from this one by its address.
    GiftCardInfoWidget *first = shown<GiftCardInfoWidget>();

    // The rights are taken away after the card is shown, so the check has to happen at the click
    // and not when the dialog opens.
    m_options->authSettings.userFunctions = QStringList();
    QTest::mouseClick(first->activateButton(), Qt::LeftButton);
    EXPECT_EQ(message(), Texts::lookup(QStringLiteral("no_permission")));
    EXPECT_TRUE(bodiesTo("gift-card/activation").isEmpty());

    m_options->authSettings.userFunctions = QStringList{QStringLiteral("Pos_Customer")};
    QTest::mouseClick(first->activateButton(), Qt::LeftButton);
    // There may be a moment without a dialog between the old and the new one, hence the null check
    // before the comparison.
    ASSERT_TRUE(spinUntil([&] {
        GiftCardInfoWidget *now = shown<GiftCardInfoWidget>();
        return now && now != first;
    }));
    GiftCardInfoWidget *refreshed = shown<GiftCardInfoWidget>();
    EXPECT_EQ(refreshed->cardRows()[3].second, QStringLiteral("Active"));
    EXPECT_FALSE(refreshed->activateButton()->isVisibleTo(refreshed));
    const QList<Json> activations = bodiesTo("gift-card/activation");
    // Two clicks but one request: the click without the right sent nothing.
    ASSERT_EQ(activations.size(), 1);
    EXPECT_EQ(activations[0].at("saleAmount"), 0);
    // The recorded body shows the card code masked down to its last four characters, so GC-1003
    // has to be compared as ***1003.
    EXPECT_EQ(activations[0].at("cardCode"), "***1003");
    EXPECT_EQ(
        CloudSimProcess::instance()
            .storedRow(QStringLiteral("loyalty-gift-cards"), QStringLiteral("GC-1003"), "cardCode")
            ->at("state"),
        1);
}

} // namespace gift_card_test
} // namespace
