/*
 * Builds fixed tables of payment codes and names, anew on each call, so a caller may change its
 * copy.
 */
#include "link_to_pay_types.h"

PayTypeTable LinkToEftPosType::supportEftPosTypes()
{
    // The order is the display order and not the numeric one: 5 comes before 4.
    return {{0, QStringLiteral("Disabled")},  {1, QStringLiteral("Tyro")},
            {5, QStringLiteral("Windcave")},  {4, QStringLiteral("Linkly On Perm")},
            {6, QStringLiteral("Worldline")}, {7, QStringLiteral("Fiserv")},
            {9, QStringLiteral("SPI")},       {10, QStringLiteral("Corvessa")},
            {11, QStringLiteral("Adyen")}};
}

PayTypeTable LinkToEftPosType::cloudEftPosTypes()
{
    // Not a subset of supportEftPosTypes: code 2 is found only here.
    return {{1, QStringLiteral("Tyro")},
            {2, QStringLiteral("Westpac")},
            {5, QStringLiteral("Windcave")},
            {9, QStringLiteral("SPI")}};
}

PayTypeTable LinkToQrPayType::supportQrPayTypes()
{
    return {{0, QStringLiteral("Disabled")},
            {1, QStringLiteral("Supay")},
            {2, QStringLiteral("Huepay")}};
}
