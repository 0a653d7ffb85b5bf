#pragma once

#include <QList>
#include <QProperty>
#include <QWidget>

#include <functional>
#include <vector>

class PaymentViewModel;
class QLabel;
class QVBoxLayout;

// The totals panel of the payment screen: customer, receivable and, when
// expanded, rounding, special charge, surcharge, tips and the amount paid.
class OrderPaymentSummaryWidget : public QWidget {
    Q_OBJECT
public:
    OrderPaymentSummaryWidget(PaymentViewModel *viewModel, std::function<void()> onTap,
                              bool expanded, QWidget *parent = nullptr);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // The value shown in a row ("total", "rounding", "specialCharge",
    // "surcharge", "tips", "paid", "customer"); empty when the row is hidden.
    QString shownValue(const QString &row) const;
    // The label of a shown row.
    QString shownLabel(const QString &row) const;

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    QWidget *row(const QString &name) const;

    PaymentViewModel *m_viewModel;
    std::function<void()> m_onTap;
    bool m_expanded;
    QVBoxLayout *m_column = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};
