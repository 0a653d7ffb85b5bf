#pragma once

#include <QValidator>

// The gift-card payment amount as the cashier types it (the design's
// "amount input formatter"): digits and one ".", at most two decimals (more
// are cut off), never more than the maximum, which replaces a larger amount.
class AmountInputValidator : public QValidator {
    Q_OBJECT
public:
    explicit AmountInputValidator(double maxAmount, QObject *parent = nullptr);

    double maxAmount() const { return m_max; }
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    // The number as plainly as it reads: "30" for 30.0, "12.5" for 12.50.
    static QString plainText(double value);

private:
    double m_max;
};
