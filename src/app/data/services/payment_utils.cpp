#include "payment_utils.h"

#include "common/unimplemented_error.h"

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
        // Mapped, though the sales screen pays this type through the cloud.
        return Vendor::stripe;
    case 9:
        return Vendor::spi;
    case 10:
        return Vendor::corvessa;
    case 11:
        return Vendor::adyen;
    default:
        throw UnimplementedError(QStringLiteral("no payment vendor for type %1").arg(eftPosType));
    }
}
