/*
 * Maps each payment provider to its display name.
 */
#include "vendor.h"

QString vendorName(Vendor vendor)
{
    // Without a default label, compilers can warn when a new enumerator has no name here.
    switch (vendor) {
    case Vendor::linkly:
        return QStringLiteral("Linkly");
    case Vendor::worldline:
        return QStringLiteral("Worldline");
    case Vendor::fiserv:
        return QStringLiteral("Fiserv");
    case Vendor::stripe:
        return QStringLiteral("Stripe");
    case Vendor::mx51Spi:
        return QStringLiteral("mx51 SPI");
    case Vendor::corvessa:
        return QStringLiteral("Corvessa");
    case Vendor::adyen:
        return QStringLiteral("Adyen");
    case Vendor::supay:
        return QStringLiteral("Supay");
    case Vendor::huePay:
        return QStringLiteral("HuePay");
    }
    // Reached by a value outside the enumerators, such as a cast integer.
    return QString();
}
