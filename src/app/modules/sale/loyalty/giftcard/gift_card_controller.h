#pragma once

#include "gift_card_state.h"

#include "core/screen_controller_base.h"
#include "data/business/sales_payment_bill_req.h"
#include "utils/decimal.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/loyalty/gift_card_pay_result.h"
#include "modules/sale/loyalty/stored_value_sale.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Navigator;
class PaymentViewModel;

// Looks gift cards up, shows them with their movements, activates a card
// that is not yet active, and checks a payment from a card. Its dialogs find
// it in the service locator; whoever opens the search registers it.
class GiftCardController : public ScreenControllerBase {
    Q_OBJECT
public:
    using PayAction = std::function<QCoro::Task<>(GiftCardPayResult)>;
    // False stops the lookup (a card already used, say); it says why itself.
    using CardCheck = std::function<QCoro::Task<bool>(QString cardCode)>;

    GiftCardState state;
    PayAction onPay;
    // The product a card sale is billed as, with its unit; empty when none
    // is set up.
    std::optional<StoredValueSale::Product> giftCardProduct;
    // The payment the payment screen works on, shared with it.
    std::shared_ptr<PaymentViewModel> paymentViewModel;
    // Where "/payment" opens; the cashier window's when unset.
    QPointer<Navigator> navigator;
    // The message dialog, waited for; tests keep the texts instead.
    std::function<QCoro::Task<>(QString)> showMessage;

    GiftCardController();

    // OK of the search dialog: the code trimmed, checked, then looked up.
    // The search dialog given is the one a found card replaces.
    QCoro::Task<> startLookup(QString cardCode, bool forPayment, double amountToPay, PayAction pay,
                              CardCheck check, QPointer<QWidget> searchDialog);
    QCoro::Task<> fetchGiftCardInfo(QString cardCode, QPointer<QWidget> replacing);
    // The spelling of the movement list's own name differs; this is it.
    QCoro::Task<> fetchGiftCardTransactionList();
    QCoro::Task<> giftCardActivate(QPointer<QWidget> replacing);
    // Activate of the information dialog: at once when the card costs
    // nothing or was paid already, else through the payment screen.
    QCoro::Task<> onGiftCardSale(QPointer<QWidget> infoDialog);
    // The payment screen's confirmation: the bill with its payment stored,
    // then the card activated; a failed activation keeps the card pending.
    QCoro::Task<ApiResponse<CommonActionResult>> doPaymentOrder(SalesPaymentBillReq request);
    // OK of the payment dialog; closes it with the result once verified.
    QCoro::Task<> giftCardVerify(Decimal amount, QString password, QPointer<QWidget> paymentDialog);

    // The most the payment dialog takes: the amount asked, at most the balance.
    double maxPayAmount() const;
    bool verifying() const { return m_verifying; }
    bool busy() const { return m_busy; }

private:
    QCoro::Task<> getGiftCardMaterial();
    // Sends the activation; a refusal is shown. True once active.
    QCoro::Task<bool> activateCard(GiftCardInfoDTO card);
    // Activates a card paid for earlier, without a second payment.
    QCoro::Task<> activatePaid(GiftCardInfoDTO card, PendingCredit paid, QPointer<QWidget> infoDialog);
    QCoro::Task<> sellCard(GiftCardInfoDTO card, QPointer<QWidget> infoDialog);
    QCoro::Task<> initPaymentModel(QString customerCode, QString customerName, double amount);
    QCoro::Task<> giftCardPayDialog();
    QCoro::Task<> showGiftCardInfoDialog();

    bool m_busy = false;
    bool m_verifying = false;
    // The card the open payment sells; set while "/payment" is open.
    std::optional<GiftCardInfoDTO> m_selling;
    bool m_soldAndActive = false;
};

// Registers a new controller for a lookup; the locator keeps one already there.
std::shared_ptr<GiftCardController> giftCardControllerForLookup();
