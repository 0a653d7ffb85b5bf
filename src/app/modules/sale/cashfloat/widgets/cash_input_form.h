#pragma once

#include "modules/sale/cashfloat/cash_denominations.h"

#include <QProperty>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

class AppInputField;
class QLabel;
class QVBoxLayout;

// The cash calculator: a count per note and coin and their total, which
// "ok" hands back. Every opening starts from empty counts.
class CashInputForm : public QWidget {
    Q_OBJECT
public:
    explicit CashInputForm(QWidget *parent = nullptr);

    // The total on "ok", nothing on "cancel".
    static QCoro::Task<std::optional<Decimal>> show();
    // What the answer writes into an amount field: two decimals, or
    // nothing for a cancel or a zero total, which leave the field as it is.
    static std::optional<QString> amountText(const std::optional<Decimal> &answer);

    // Fields in the order of CashDenominations::all().
    AppInputField *countField(int index) const { return m_fields[size_t(index)]; }
    Decimal total() const { return m_total.value(); }
    QLabel *totalText() const { return m_totalText; }
    int bottomInset() const { return m_bottomInset; }

private:
    void calcSummary();
    void refuseCount();
    void setBottomInset(int inset);

    std::array<AppInputField *, CashDenominations::count> m_fields{};
    QProperty<Decimal> m_total{Decimal(0, 2)};
    QPropertyNotifier m_totalShown;
    QLabel *m_totalText = nullptr;
    QVBoxLayout *m_column = nullptr;
    int m_bottomInset = 0;
};
