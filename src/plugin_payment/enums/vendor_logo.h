#pragma once

#include "enums/vendor.h"

#include <QString>

// The resource path of the vendor's plain logo: a card with its name, for the
// settings screen's terminal list.
QString vendorLogoPath(Vendor vendor);
