#pragma once

#include <QPointer>
#include <QWidget>

class AppButton;
class AppInputField;
class GiftCardController;

// The amount to pay from the looked-up card and its payment password; closes
// with a GiftCardPayResult once the backend accepted both.
class GiftCardPaymentWidget : public QWidget {
    Q_OBJECT
public:
    explicit GiftCardPaymentWidget(GiftCardController *controller, QWidget *parent = nullptr);

    AppInputField *amountField() const { return m_amount; }
    AppInputField *passwordField() const { return m_password; }
    AppButton *okButton() const { return m_ok; }

private:
    void clearFields();

    QPointer<GiftCardController> m_controller;
    AppInputField *m_amount = nullptr;
    AppInputField *m_password = nullptr;
    AppButton *m_ok = nullptr;
};
