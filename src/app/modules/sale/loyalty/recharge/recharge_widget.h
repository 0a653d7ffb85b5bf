#pragma once

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <memory>

class AppButton;
class AppInputField;
class QLabel;
class QVBoxLayout;
class RechargeController;

// The top-up's column: the amount (typed on the keypad only), the bonus it
// gives, the merchant's offers and OK.
class RechargeWidget : public QWidget {
    Q_OBJECT
public:
    explicit RechargeWidget(std::shared_ptr<RechargeController> controller, QWidget *parent = nullptr);

    AppInputField *amountField() const { return m_amount; }
    AppButton *okButton() const { return m_ok; }
    QString giftText() const;
    // Each offer's (top-up, bonus) texts, as listed.
    QList<std::pair<QString, QString>> strategyRows() const;
    // The keypad opened by a tap on the amount.
    void openKeypad();

private:
    void showStrategies();

    std::shared_ptr<RechargeController> m_controller;
    AppInputField *m_amount = nullptr;
    QLabel *m_gift = nullptr;
    QVBoxLayout *m_rows = nullptr;
    AppButton *m_ok = nullptr;
    QPropertyNotifier m_amountText;
    QPropertyNotifier m_bonus;
    QPropertyNotifier m_strategies;
};
