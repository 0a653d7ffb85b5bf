#pragma once

#include <QString>

namespace payment {

// The field checks of the network settings dialogs.
class Validator {
public:
    // Four dotted decimals 0-255; host names are refused.
    static bool isIP(const QString &text);
    // 1 to 65534.
    static bool isPort(const QString &text);

    static inline const QString ipMessage = QStringLiteral("Please enter valid IP address");
    static inline const QString portMessage = QStringLiteral("Please enter valid port");
};

} // namespace payment
