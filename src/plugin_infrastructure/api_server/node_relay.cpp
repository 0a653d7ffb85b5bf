/*
 * Reduces a caller's request to what a data-service call takes along: the provider type to use and
 * a filtered list of headers. runRoute passes both on as CallOptions.
 */
#include "node_relay.h"

#include "api_server/base_api_handler.h"

#include <QStringList>

namespace NodeRelay {

ProviderTypes effectiveProviderType(const ServerRequest &request)
{
    const ProviderTypes type = RequestExtensions::providerType(request);
    if (type == ProviderTypes::cloud || type == ProviderTypes::gantro)
        return type;
    return ProviderTypes::local;
}

RequestHeaders forwardedHeaders(const ServerRequest &request)
{
    // The headers the data layer itself sends to the cloud.
    static const QStringList s_standard{
        QStringLiteral("Content-Type"), QStringLiteral("Accept-Language"),
        QStringLiteral("Authorization"), QStringLiteral("token"), QStringLiteral("MerchantId"),
        QStringLiteral("BranchId"), QStringLiteral("ProviderType"), QStringLiteral("SystemCode")};
    RequestHeaders headers;
    // Holds the list's own spelling, so "token" and "TOKEN" count as one header and the first
    // value sent wins.
    QStringList seen;
    for (const auto &[name, value] : request.headers) {
        const QString key = QString::fromLatin1(name);
        const auto standard = std::find_if(s_standard.begin(), s_standard.end(), [&](const QString &s) {
            return s.compare(key, Qt::CaseInsensitive) == 0;
        });
        // The end test must come first, since the second one dereferences standard.
        if (standard == s_standard.end() || seen.contains(*standard))
            continue;
        seen.append(*standard);
        headers.append({*standard, QString::fromUtf8(value)});
    }
    return headers;
}

} // namespace NodeRelay
