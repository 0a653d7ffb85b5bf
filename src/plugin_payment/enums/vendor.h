#pragma once

#include <QString>

// The plug-in's vendors. The order is fixed: the facade and the stored
// settings index by it.
enum class Vendor { linkly, fiserv, worldline, stripe, spi, corvessa, consillion, supay, adyen, huePay };

// "Vendor." and the member's name.
QString vendorText(Vendor vendor);
