/*
 * Gives each vendor its text form, from which vendorLogoPath() cuts the prefix to get a file name,
 * so a changed spelling or capital here also changes the logo's path.
 */
#include "enums/vendor.h"

QString vendorText(Vendor vendor)
{
    // Stays empty for a value outside the enum, which then reads "Vendor.".
    const char *name = "";
    switch (vendor) {
    case Vendor::linkly:
        name = "linkly";
        break;
    case Vendor::fiserv:
        name = "fiserv";
        break;
    case Vendor::worldline:
        name = "worldline";
        break;
    case Vendor::stripe:
        name = "stripe";
        break;
    case Vendor::spi:
        name = "spi";
        break;
    case Vendor::corvessa:
        name = "corvessa";
        break;
    case Vendor::consillion:
        name = "consillion";
        break;
    case Vendor::supay:
        name = "supay";
        break;
    case Vendor::adyen:
        name = "adyen";
        break;
    case Vendor::huePay:
        name = "huePay";
        break;
    }
    return QStringLiteral("Vendor.") + QLatin1String(name);
}
