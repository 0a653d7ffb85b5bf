#pragma once

#include <QWidget>

#include <optional>

class AppButton;
class AppInputField;

// The quantity and unit price of one invoice line to refund, with the
// amount they make. "ok" keeps the panel open on an entry out of bounds.
class ArRefundEditWidget : public QWidget {
    Q_OBJECT
public:
    struct Result {
        double refundQuantity = 0;
        double price = 0;
    };

    ArRefundEditWidget(double initialQuantity, double initialPrice, bool isScalable, double maxPrice,
                       QWidget *parent = nullptr);

    AppInputField *quantityField() const { return m_quantity; }
    AppInputField *priceField() const { return m_price; }
    AppInputField *amountField() const { return m_amount; }
    AppButton *okButton() const { return m_ok; }
    AppButton *cancelButton() const { return m_cancel; }

private:
    void preview();
    void accept();

    const double m_initialQuantity;
    const double m_maxPrice;
    const bool m_scalable;
    AppInputField *m_quantity = nullptr;
    AppInputField *m_price = nullptr;
    AppInputField *m_amount = nullptr;
    AppButton *m_ok = nullptr;
    AppButton *m_cancel = nullptr;
};
