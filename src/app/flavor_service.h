#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The flavour fixes the title and the folder of the images by flavour.
class FlavorService {
public:
    static constexpr const char *defaultFlavor = "Qiv";
    static constexpr const char *storageKey = "brannix_flavor";

    static QString flavor();
    static void setFlavor(const QString &flavor);

    // Sets the default flavour and stores it.
    static QCoro::Task<> initFlavor();
    // The stored flavour, for the display process; the default when none.
    static QCoro::Task<> loadLocalFlavor();

    // Both end with a space; the flavour is compared exactly.
    static QString getAppTitle();
};
