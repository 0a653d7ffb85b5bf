/*
 * Sells one priced card from lookup to activation against the simulated loyalty backend, and
 * checks that the money is taken and billed once however many activation attempts follow. The
 * tests look up GC-1003, press Activate through the controller and compare what the payment
 * screen, the local bills and payments, the simulator's card row and the pending credits say. A
 * pending credit is what links a payment to an activation that has not been confirmed, so the
 * failure tests follow it until it is gone. SetUp has to price the card before a lookup reads it.
 */
#include "app/modules/sale/loyalty/stored_value_sale_fixture.h"
#include "app/modules/sale/loyalty/loyalty_dialog_fixture.h"

#include "modules/sale/loyalty/giftcard/gift_card_controller.h"
#include "modules/sale/loyalty/giftcard/gift_card_info_widget.h"

#include "config/storage.h"
#include "utils/text_tables.h"

#include <gtest/gtest.h>

namespace {
namespace gift_card_sale_test {

// The loyalty fixtures' helpers of the simulator's loyalty peer.
struct LoyaltyPeer : LoyaltyDialogFixture {
    using LoyaltyDialogFixture::bodiesTo;
    using LoyaltyServiceFixture::loyaltyRequests;
    using LoyaltyServiceFixture::patchRow;
    using LoyaltyServiceFixture::Served;
    using LoyaltyServiceFixture::storedRow;
};

// A priced card sold from its information dialog: paid on the payment
// screen, billed here, then activated at the loyalty backend.
class GiftCardSaleTest : public StoredValueSaleFixture {
protected:
    void SetUp() override
    {
        StoredValueSaleFixture::SetUp();
        // A fatal assertion returns from the base SetUp alone, so without this check the lines
        // below would go on with a window that may not exist.
        if (HasFatalFailure())
            return;
        // Price and value differ on purpose: the 20.0 expected in the tests can come from the sale
        // price but not from the card value of 25.
        LoyaltyPeer::patchRow("loyalty-gift-cards", QStringLiteral("GC-1003"),
                                        Json{{"salePrice", 20.0}, {"cardValue", 25.0}});
        controller = giftCardControllerForLookup();
        controller->navigator = window->navigator();
        // Messages are collected instead of shown, so no dialog has to be closed and a test can
        // compare the exact list of texts.
        controller->showMessage = [this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        };
    }
    void TearDown() override
    {
        // The controller goes before the base fixture does, since its message hook captures this
        // fixture and its navigator comes from the window. Both references, this one and the
        // locator's, have to be dropped.
        controller.reset();
        ServiceLocator::remove<GiftCardController>();
        StoredValueSaleFixture::TearDown();
    }

    GiftCardInfoWidget *shownInfo() const
    {
        // A replaced dialog can still be a child of the window while hidden, so visibility decides
        // and not the mere presence of a widget. Null means that none is visible.
        for (GiftCardInfoWidget *each : window->findChildren<GiftCardInfoWidget *>())
            if (each->isVisible())
                return each;
        return nullptr;
    }
    // The card looked up from the menu, its information dialog shown.
    GiftCardInfoWidget *lookUp(const QString &code)
    {
        // The null second argument says that there is no open dialog to replace; a later test
        // passes the dialog shown instead. If no dialog appears, the result is null and activate()
        // stops on it.
        awaitTask(controller->fetchGiftCardInfo(code, nullptr));
        EXPECT_TRUE(waitUntil([this] { return shownInfo() != nullptr; }));
        return shownInfo();
    }
    // Activate pressed on the dialog, and the sale or activation finished.
    void activate(GiftCardInfoWidget *info)
    {
        ASSERT_TRUE(info);
        awaitTask(controller->onGiftCardSale(info));
        // Stored rows and requests are compared right after this helper, so both the payment
        // screen and the controller must have come to rest first. A failed assertion here leaves
        // the helper but not the calling test.
        ASSERT_TRUE(waitUntil([this] { return payments->settled() && !controller->busy(); }));
    }
    static Json card(const char *code)
    {
        return LoyaltyPeer::storedRow("loyalty-gift-cards", QString::fromLatin1(code), "cardCode").value_or(Json());
    }
    static qsizetype activations()
    {
        qsizetype sent = 0;
        // Counts requests sent, whatever their answer: one refused and one accepted activation
        // make 2.
        for (const LoyaltyPeer::Served &served : LoyaltyPeer::loyaltyRequests())
            sent += served.sentPath.contains(QStringLiteral("gift-card/activation")) ? 1 : 0;
        return sent;
    }

    std::shared_ptr<GiftCardController> controller;
};

TEST_F(GiftCardSaleTest, APricedCardIsPaidBilledOnceWithThePaymentsIdAndEndsActive)
{
    GiftCardInfoWidget *info = lookUp(QStringLiteral("GC-1003"));
    activate(info);
    ASSERT_EQ(payments->opened, (QStringList{"/payment"}));
    ASSERT_EQ(payments->confirmations.size(), 1);
    EXPECT_TRUE(payments->confirmations[0].isSuccess()) << payments->confirmations[0].message.toStdString();
    // value(0) yields 0.0 for an empty list, so a payment that was not recorded fails the
    // comparison instead of reading out of range.
    EXPECT_DOUBLE_EQ(payments->paidAmounts.value(0), 20.0);
    const PaymentViewModel &payment = *controller->paymentViewModel;
    EXPECT_EQ(payment.paymentFrom, PaymentFromEnum::giftCardPage);
    EXPECT_EQ(payment.entityCode, QStringLiteral("C0001-giftcard"));
    // An absent id and an empty one fail alike.
    EXPECT_FALSE(payment.paymentRequestID.value_or(QString()).isEmpty());

    const QList<ArNeedBillDTO> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    const ArNeedBillDTO &bill = bills[0];
    EXPECT_EQ(bill.billCode, QStringLiteral("0210"));
    EXPECT_EQ(bill.needType, 5);
    EXPECT_EQ(bill.cusCode, QStringLiteral("C0001"));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(bill.billAmount), 20.0);
    ASSERT_TRUE(bill.items && bill.items->size() == 1);
    EXPECT_EQ(bill.items->at(0).materialCode, QStringLiteral("GIFT"));
    EXPECT_EQ(bill.items->at(0).unitCode, QStringLiteral("EA")) << "the HS unit, not the first";
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(bill.items->at(0).price), 20.0);
    const QList<SalesPaymentLocal> paid = storedPayments();
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid[0].buzType, 7);
    // The payment row carries the bill's client id as its request id, which is how the two can be
    // matched later.
    EXPECT_EQ(paid[0].requestID, bill.clientNeedBillID) << "bill and payment answer as one";

    EXPECT_EQ(card("GC-1003").value("state", -1), 1);
    const QList<Json> sent = LoyaltyPeer::bodiesTo("gift-card/activation");
    ASSERT_EQ(sent.size(), 1);
    // The activation states the price in currency units, 20, while a pending credit keeps the same
    // price as 2000 cents.
    EXPECT_EQ(sent[0].at("saleAmount"), 20);
    EXPECT_TRUE(pending().isEmpty());
    // The refreshed card replaces the dialog once the payment screen closed.
    ASSERT_TRUE(waitUntil([&] { return shownInfo() && shownInfo() != info; }));
    EXPECT_EQ(shownInfo()->cardRows()[3].second, QStringLiteral("Active"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(GiftCardSaleTest, APaidCardWhoseActivationFailsIsActivatedLaterWithoutASecondPayment)
{
    // The fault is used up by one request: the second activation in this test gets through
    // although nothing clears it.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "vs/merchant-card/gift-card/activation"}, {"effect", "refusal"},
                     {"message", "Activation is down."}});
    GiftCardInfoWidget *info = lookUp(QStringLiteral("GC-1003"));
    activate(info);
    ASSERT_EQ(payments->confirmations.size(), 1);
    EXPECT_TRUE(payments->confirmations[0].isSuccess()) << "the money is booked whatever the backend says";
    EXPECT_EQ(messages, (QStringList{"Activation is down."}));
    // The default of -1 equals neither the inactive state 0 nor the active state 1, so a row
    // without the field cannot pass for an inactive card.
    EXPECT_EQ(card("GC-1003").value("state", -1), 0);
    const QList<PendingCredit> kept = pending();
    // The paid price survives as a credit in cents, 20.0 becoming 2000, under the card's code.
    // This is what lets the next press skip the payment.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].kind, PendingCredit::Kind::giftCard);
    EXPECT_EQ(kept[0].reference, QStringLiteral("GC-1003"));
    EXPECT_EQ(kept[0].cents, 2000);
    EXPECT_EQ(shownInfo(), info) << "the information dialog stays";

    // Cleared so that the empty list expected at the end speaks for the second attempt alone.
    messages.clear();
    activate(info);
    EXPECT_EQ(payments->opened, (QStringList{"/payment"})) << "no second payment";
    EXPECT_EQ(storedBills().size(), 1);
    EXPECT_EQ(storedPayments().size(), 1);
    EXPECT_EQ(card("GC-1003").value("state", -1), 1);
    EXPECT_EQ(activations(), 2);
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(waitUntil([&] { return shownInfo() && shownInfo() != info; }));
}

// A paid card left inactive is activated at the next start, once.
TEST_F(GiftCardSaleTest, APaidCardLeftInactiveIsActivatedAtTheNextStart)
{
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "vs/merchant-card/gift-card/activation"}, {"effect", "refusal"},
                     {"message", "Activation is down."}});
    activate(lookUp(QStringLiteral("GC-1003")));
    ASSERT_EQ(pending().size(), 1);
    // Faults are removed here so that the activation sent by settleAll() gets the normal answer.
    sim().admin("DELETE", QStringLiteral("faults"));
    // Dropping both references stands for the end of the program: the settling below has to work
    // without the controller that took the payment.
    controller.reset();
    ServiceLocator::remove<GiftCardController>();

    Storage::resetForTests();
    // The result counts the credits settled. With the storage object reset just before, the one
    // credit has to come from what was kept, not from the earlier sale's memory.
    EXPECT_EQ(awaitTask(StoredValueSale::settleAll()), 1);
    EXPECT_EQ(card("GC-1003").value("state", -1), 1);
    EXPECT_EQ(activations(), 2);
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_EQ(storedBills().size(), 1);
    EXPECT_EQ(storedPayments().size(), 1);
    EXPECT_EQ(payments->opened, (QStringList{"/payment"})) << "no second payment";
}

TEST_F(GiftCardSaleTest, AnActivationWhoseAnswerWasLostOwesNothingOnceTheCardShowsActive)
{
    // With commit set, the simulator activates the card and still answers 500. The backend and the
    // terminal now disagree: the card row says 1 while the sale can see a failure.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "vs/merchant-card/gift-card/activation"}, {"effect", "status"},
                     {"status", 500}, {"commit", true}});
    GiftCardInfoWidget *info = lookUp(QStringLiteral("GC-1003"));
    activate(info);
    ASSERT_EQ(payments->confirmations.size(), 1);
    EXPECT_EQ(card("GC-1003").value("state", -1), 1);
    ASSERT_EQ(pending().size(), 1) << "not known to be active yet";

    // Looked up again in place of the dialog shown.
    awaitTask(controller->fetchGiftCardInfo(QStringLiteral("GC-1003"), info));
    // The old dialog may still be visible next to its replacement, so the search goes by the state
    // text in row 3. value(3) gives an empty pair for a dialog with fewer rows.
    const auto activeShown = [this]() -> GiftCardInfoWidget * {
        for (GiftCardInfoWidget *each : window->findChildren<GiftCardInfoWidget *>())
            if (each->isVisible() && each->cardRows().value(3).second == QStringLiteral("Active"))
                return each;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return activeShown() != nullptr; }));
    EXPECT_FALSE(activeShown()->activateButton()->isVisibleTo(activeShown()));
    // Seeing the card Active in the lookup is enough to drop the credit; Activate is not pressed
    // again.
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(GiftCardSaleTest, WithoutTheRightToTakePaymentsOrTheProductNothingIsPaid)
{
    GiftCardInfoWidget *info = lookUp(QStringLiteral("GC-1003"));
    // The rights change after the lookup, so the refusal belongs to the sale. The customer right
    // alone does not cover a card that has to be paid for.
    options().authSettings.userFunctions = QStringList{QStringLiteral("Pos_Customer")};
    activate(info);
    EXPECT_EQ(messages, (QStringList{Texts::lookup(QStringLiteral("no_permission"))}));

    messages.clear();
    options().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut")};
    // With the payment right granted, clearing the mark on every unit leaves no unit to sell the
    // card under, so the second refusal has a different cause.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("UPDATE %1 SET isHSUnit = 0").arg(MaterialUnitBrief::tableName())));
    activate(info);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("No gift-card product is set up.")}));
    // These checks cover both attempts: neither one may open the payment screen, send an
    // activation or store a bill.
    EXPECT_TRUE(payments->opened.isEmpty());
    EXPECT_EQ(activations(), 0);
    EXPECT_TRUE(storedBills().isEmpty());
}

} // namespace gift_card_sale_test
} // namespace
