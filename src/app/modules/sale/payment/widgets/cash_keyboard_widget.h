#pragma once

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class AppButton;
class QGridLayout;

// Ready-made cash amounts for what is still to pay, and a dialog for any
// other amount.
class CashKeyBoardWidget : public QWidget {
    Q_OBJECT
public:
    // Takes a chosen cash amount; true when the payment screen accepted it.
    using OnConfirm = std::function<QCoro::Task<bool>(double)>;

    CashKeyBoardWidget(OnConfirm onConfirm, double amount, QWidget *parent = nullptr);

    double amount() const { return m_amount; }
    // A new amount still to pay: the keys follow without a new widget.
    void setAmount(double amount);

    // The key labels for an amount: the amount to five cents, the next whole
    // amount, the next notes and "Cash Options"; at most eight.
    static QStringList calcNumbers(double amount);

    // The shown keys, in order.
    QList<AppButton *> keys() const;
    // The amounts the more-options dialog offers as quick buttons.
    QStringList extraAmounts() const { return m_extras; }

protected:
    bool event(QEvent *event) override;

private:
    void rebuild();
    void onKey(const QString &label);
    QCoro::Task<> onShowMoreOptionDialog();
    QCoro::Task<> confirmFromDialog(QString text, QWidget *content);

    OnConfirm m_onConfirm;
    double m_amount = 0;
    QStringList m_labels;
    QStringList m_extras;
    QGridLayout *m_grid = nullptr;
    bool m_builtMobile = false;
};
