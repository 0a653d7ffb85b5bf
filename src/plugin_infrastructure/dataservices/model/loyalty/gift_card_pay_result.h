#pragma once

#include <QString>

// What a passed gift-card payment check hands to the payment screen; it never
// travels as JSON.
struct GiftCardPayResult {
    bool paid = true;
    // As entered, in currency units.
    double payAmount = 0;
    QString cardCode;
};
