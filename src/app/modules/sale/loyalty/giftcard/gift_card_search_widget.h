#pragma once

#include "dataservices/model/loyalty/gift_card_pay_result.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AppButton;
class AppInputField;
class QLabel;

// The state of one gift-card dialog; the payment screen puts a new one into
// the service locator before it opens the dialog.
class GiftCardController : public QObject {
    Q_OBJECT
public:
    QString cardCode;
    double balance = 0;
    bool cardFound = false;
};

// The gift-card dialog in payment mode: the card id, then its password; the
// payment of the amount is verified with the loyalty backend before the pay
// action gets the card.
class GiftCardSearchWidget : public QWidget {
    Q_OBJECT
public:
    using PayAction = std::function<QCoro::Task<>(GiftCardPayResult)>;
    // False stops the search (a card already used, say).
    using CardCheck = std::function<QCoro::Task<bool>(QString cardCode)>;

    GiftCardSearchWidget(double amount, PayAction onPay, CardCheck check, QWidget *parent = nullptr);
    ~GiftCardSearchWidget() override;

    // Opens the dialog; a tap outside does not close it.
    static QCoro::Task<> show(double amount, PayAction onPay, CardCheck check);
    // The dialog in sale mode (its payment flag false), with a controller of
    // its own: selling cards is not built yet, it says so.
    static QCoro::Task<> showForSale();

    AppInputField *cardField() const { return m_card; }
    AppInputField *passwordField() const { return m_password; }
    QString errorText() const;
    bool busy() const { return m_busy; }
    // The next step: look the card up, or verify the payment.
    QCoro::Task<> proceed();

private:
    QCoro::Task<> lookUp();
    QCoro::Task<> verify();
    void fail(const QString &message);

    double m_amount;
    PayAction m_onPay;
    CardCheck m_check;
    std::shared_ptr<GiftCardController> m_controller;
    AppInputField *m_card = nullptr;
    AppInputField *m_password = nullptr;
    QLabel *m_balance = nullptr;
    QLabel *m_error = nullptr;
    AppButton *m_next = nullptr;
    bool m_busy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
