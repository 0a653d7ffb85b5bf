#pragma once

#include <QList>
#include <QString>

#include <utility>

// Codes with their display names, in the order screens list them.
using PayTypeTable = QList<std::pair<int, QString>>;

// The payment-terminal types.
struct LinkToEftPosType {
    // What a till can be configured with; 2, 3 and 8 are not offered.
    static PayTypeTable supportEftPosTypes();
    // The types whose payments run through the cloud.
    static PayTypeTable cloudEftPosTypes();
};

// The QR-pay gateways.
struct LinkToQrPayType {
    static PayTypeTable supportQrPayTypes();
};
