#pragma once

#include "gift_card_controller.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppButton;
class AppInputField;

// The card code to look up. For a payment, a card that may pay opens the
// payment dialog; from the menu, any card opens its information dialog.
class GiftCardSearchWidget : public QWidget {
    Q_OBJECT
public:
    using PayAction = GiftCardController::PayAction;
    using CardCheck = GiftCardController::CardCheck;

    GiftCardSearchWidget(bool forPayment, std::optional<double> amountToPay, PayAction onPay,
                         CardCheck onVerifyCard, QWidget *parent = nullptr);

    // For the payment screen's gift-card tender; a tap outside does not close it.
    static QCoro::Task<> show(double amountToPay, PayAction onPay, CardCheck onVerifyCard);
    // From the sales screen's menu: look a card up, see it, activate it.
    static QCoro::Task<> showForSale();

    AppInputField *cardField() const { return m_card; }
    AppButton *okButton() const { return m_ok; }

private:
    static QCoro::Task<> open(GiftCardSearchWidget *widget);
    QCoro::Task<> lookUp();

    bool m_forPayment;
    std::optional<double> m_amountToPay;
    PayAction m_onPay;
    CardCheck m_onVerifyCard;
    std::shared_ptr<GiftCardController> m_controller;
    AppInputField *m_card = nullptr;
    AppButton *m_ok = nullptr;
};
