#pragma once

#include "enums/vendor.h"

#include <QtGlobal>

// The payment-terminal type codes of the settings and the plug-in's vendors.
class PaymentUtils {
public:
    // 4 Linkly, 6 Worldline, 7 Fiserv, 8 Stripe, 9 SPI, 10 Corvessa,
    // 11 Adyen; any other code throws UnimplementedError.
    static Vendor getVendor(qint64 eftPosType);
};
