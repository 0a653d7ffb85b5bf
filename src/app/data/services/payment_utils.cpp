#include "payment_utils.h"

#include "common/pos_error.h"

Vendor PaymentUtils::getVendor(qint64 eftPosType)
{
    switch (eftPosType) {
    case 4:
        return Vendor::linkly;
    case 6:
        return Vendor::worldline;
    case 7:
        return Vendor::fiserv;
    case 8:
        return Vendor::stripe;
    case 9:
        return Vendor::mx51Spi;
    case 10:
        return Vendor::corvessa;
    case 11:
        return Vendor::adyen;
    default:
        throw PosError(QStringLiteral("UnimplementedError: no payment vendor for type %1")
                           .arg(eftPosType));
    }
}
