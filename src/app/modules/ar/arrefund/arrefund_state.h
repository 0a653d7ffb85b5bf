#pragma once

#include <QProperty>
#include <QString>

// What the refund screen shows of the credit note being made.
struct ArRefundState {
    static constexpr int kNoSelection = 9999;

    QProperty<QString> invoiceCode;
    // The credit note's total, the coupon deduction taken off (negative).
    QProperty<double> totalAmount{0};
    QProperty<int> selectedIndex{kNoSelection};
    QProperty<bool> forceFromCloud{false};
    QProperty<bool> couponRefundVisible{false};
    QProperty<bool> couponDeductChecked{false};
    QProperty<QString> remark;
    QProperty<bool> virtualCurrencyVisible{false};
};
