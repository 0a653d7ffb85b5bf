#pragma once

#include "data/basic/settlement_redeem_rule.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppInputField;
class DigitKeyboard;
class QHBoxLayout;
class QVBoxLayout;

struct VirtualCurrencyConvertSettings {
    // The tender's current money amount, 0 when none.
    double amount = 0;
    // The most money the virtual currency may pay.
    double payAmount = 0;
    // The units of virtual currency and the money they pay.
    std::function<void(double currency, double money)> onConfirm{};
    SettlementRedeemRule rule{};
};

// How much virtual currency pays for the order: two linked fields converted
// both ways by the method's redeem rule, checked against its limits and the
// amount due.
class VirtualCurrencyConvert : public QWidget {
    Q_OBJECT
public:
    static constexpr int currencyField = 1;
    static constexpr int moneyField = 2;

    explicit VirtualCurrencyConvert(VirtualCurrencyConvertSettings settings,
                                    QWidget *parent = nullptr);

    // Opens the dialog: true once confirmed, false on "exit".
    static QCoro::Task<bool> show(VirtualCurrencyConvertSettings settings);

    // A rule that converts at all: both sides above zero.
    static bool ruleConverts(const SettlementRedeemRule &rule);

    QProperty<int> activeField{currencyField};

    AppInputField *sourceField() const { return m_source; }
    AppInputField *targetField() const { return m_target; }
    DigitKeyboard *keyboard() const { return m_keyboard; }
    bool clearOnNextKey() const { return m_clearOnNextKey; }
    // A tap on a field: the keypad edits it, its first key replacing the text.
    void selectField(int field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildKeyboard();
    void conversion(std::optional<double> value);
    bool validConversion(bool checkMinimum);
    void onAction(const QString &label);

    VirtualCurrencyConvertSettings m_settings;
    AppInputField *m_source = nullptr;
    AppInputField *m_target = nullptr;
    DigitKeyboard *m_keyboard = nullptr;
    QVBoxLayout *m_column = nullptr;
    bool m_clearOnNextKey = true;
    QPropertyNotifier m_activeNotifier;
    QString m_exitText;
    QString m_okText;
};
