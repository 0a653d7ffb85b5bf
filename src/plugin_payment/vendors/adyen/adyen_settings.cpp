/*
 * Maps the terminal settings to their JSON keys, reads the endpoint addresses from the deployment
 * JSON and names the entries in the SecretStore. The three parts share no state.
 */
#include "vendors/adyen/adyen_settings.h"

#include "utils/local_storage.h"

// Matches the extern template declaration in the header, so the schema code is instantiated in
// this one place.
template class RecordSchema<payment::adyen::Settings>;

namespace payment::adyen {

const RecordSchema<Settings> &Settings::schema()
{
    using F = Fields<Settings>;
    using R = Settings;
    // Built once, on the first call. A new member of Settings needs an entry here to be part of
    // the record; token has none because it is stored apart, under AdyenSecrets::token().
    static const RecordSchema<R> s{
        QStringLiteral("AdyenSettings"),
        {F::text("saleId", &R::saleId), F::text("poiId", &R::poiId),
         F::text("domain", &R::domain), F::text("posStoreId", &R::posStoreId),
         F::text("balanceAccountId", &R::balanceAccountId),
         F::text("merchantId", &R::merchantId), F::text("branchId", &R::branchId),
         F::text("appName", &R::appName), F::text("version", &R::version),
         F::flag("asyncMode", &R::asyncMode, FlagRead::booleanOnly, FlagWrite::trueFalse)
             .requiredKey()}};
    return s;
}

AdyenEndpoints AdyenEndpoints::fromDeployment(const Json &payment)
{
    const auto text = [](const Json &object, const char *key) {
        const auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<QString>() : QString();
    };
    // Yields an empty object for a missing or wrongly typed child, so the lookups can be chained
    // without checks. With {"adyen": {}}, terminal and backend are both empty objects and all six
    // endpoints end up empty.
    const auto child = [](const Json &object, const char *key) {
        const auto it = object.is_object() ? object.find(key) : object.end();
        return it != object.end() && it->is_object() ? *it : Json::object();
    };
    const Json adyen = child(payment, "adyen");
    const Json terminal = child(adyen, "terminalApi");
    const Json backend = child(adyen, "backend");
    AdyenEndpoints endpoints;
    endpoints.terminalTest = text(terminal, "test");
    endpoints.terminalLiveAu = text(terminal, "liveAu");
    endpoints.terminalLiveApse = text(terminal, "liveApse");
    endpoints.backendDev = text(backend, "dev");
    endpoints.backendGrey = text(backend, "grey");
    endpoints.backendProd = text(backend, "prod");
    return endpoints;
}

namespace AdyenSecrets {
// These functions give key names, not the secrets themselves. Changing a name leaves a value
// stored under the old one unreachable.
QString token()
{
    return secretKey(QStringLiteral("adyen"), QStringLiteral("token"));
}
QString apiKeyTest()
{
    return secretKey(QStringLiteral("adyen"), QStringLiteral("api_key_test"));
}
QString apiKeyLive()
{
    return secretKey(QStringLiteral("adyen"), QStringLiteral("api_key_live"));
}
QString systemKeyDev()
{
    return secretKey(QStringLiteral("adyen"), QStringLiteral("system_key_dev"));
}
QString systemKeyProd()
{
    return secretKey(QStringLiteral("adyen"), QStringLiteral("system_key_prod"));
}
} // namespace AdyenSecrets

} // namespace payment::adyen
