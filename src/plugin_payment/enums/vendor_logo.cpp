#include "enums/vendor_logo.h"

// The resource of a static library is registered by name, outside any
// namespace, and only when asked for.
static void initPaymentAssets()
{
    Q_INIT_RESOURCE(payment_assets);
}

QString vendorLogoPath(Vendor vendor)
{
    static const bool registered = [] {
        initPaymentAssets();
        return true;
    }();
    Q_UNUSED(registered);
    // The member's name, as the text form has it after "Vendor.".
    const QString name = vendorText(vendor).mid(QStringLiteral("Vendor.").size());
    return QStringLiteral(":/payment/logos/") + name + QStringLiteral(".svg");
}
