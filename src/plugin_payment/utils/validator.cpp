/*
 * Checks typed network settings without changing them.
 */
#include "validator.h"

#include "utils/ipv4_address.h"

#include <QRegularExpression>

namespace payment {

bool Validator::isIP(const QString &text)
{
    return isIpv4Address(text);
}

bool Validator::isPort(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Comes before the conversion because toLongLong would also take a sign or surrounding blanks.
    // Too many digits fail through ok.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const qlonglong port = text.toLongLong(&ok);
    return ok && port >= 1 && port <= 65534;
}

} // namespace payment
