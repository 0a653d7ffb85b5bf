#pragma once

#include <QString>

// The payment providers the plug-in knows: card terminals and QR gateways.
enum class Vendor { linkly, worldline, fiserv, stripe, mx51Spi, corvessa, adyen, supay, huePay };

QString vendorName(Vendor vendor);
