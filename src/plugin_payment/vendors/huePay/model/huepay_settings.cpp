/*
 * Turns the stored settings JSON and the deployment's payment object into plain structs, and reads
 * the two gateway secrets by name. Reading is tolerant: a missing key, a value of another kind or
 * an input that is no object gives an empty text instead of an error.
 */
#include "vendors/huePay/model/huepay_settings.h"

#include "utils/local_storage.h"

namespace payment::huepay {
namespace {
namespace huepay_settings {

QString textOf(const Json &object, const char *key)
{
    const auto it = object.is_object() ? object.find(key) : object.end();
    return it != object.end() && it->is_string() ? it->get<QString>() : QString();
}

QString withoutTrailingSlash(QString text)
{
    // A loop, so that several slashes go too: "host//" becomes "host", and a path starting with
    // "/" can then be appended.
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace huepay_settings
} // namespace

HuePaySettings HuePaySettings::fromJson(const Json &json)
{
    HuePaySettings settings;
    // The three fields are assigned even when absent, so "{}" replaces the SCANPAY default with an
    // empty method and isScanPay() is false.
    settings.returnUrl = huepay_settings::textOf(json, "returnUrl");
    settings.clientId = huepay_settings::textOf(json, "clientId");
    settings.methodType = huepay_settings::textOf(json, "methodType");
    return settings;
}

Json HuePaySettings::toJson() const
{
    Json json = Json::object();
    json["returnUrl"] = returnUrl;
    json["clientId"] = clientId;
    json["methodType"] = methodType;
    return json;
}

QList<HuePayMethodChoice> huePayMenuList()
{
    return {{QStringLiteral("Scan Pay"), scanPayMethod},
            {QStringLiteral("QrCode Pay"), payCodeMethod}};
}

QString HuePayEndpoints::notificationUrl() const
{
    // With neither host set, the result is the bare path "/payment/notify".
    const QString host = notificationHost.isEmpty() ? gateway : notificationHost;
    return host + QStringLiteral("/payment/notify");
}

HuePayEndpoints HuePayEndpoints::fromDeployment(const Json &payment)
{
    const auto it = payment.is_object() ? payment.find("huePay") : payment.end();
    // A missing or non-object "huePay" becomes an empty object, so both texts below come out
    // empty.
    const Json huePay = it != payment.end() && it->is_object() ? *it : Json::object();
    HuePayEndpoints endpoints;
    endpoints.gateway = huepay_settings::withoutTrailingSlash(
        huepay_settings::textOf(huePay, "gateway"));
    endpoints.notificationHost = huepay_settings::withoutTrailingSlash(
        huepay_settings::textOf(huePay, "notificationHost"));
    return endpoints;
}

namespace HuePaySecrets {
QString secretKey()
{
    return payment::secretKey(QStringLiteral("huepay"), QStringLiteral("secret_key"));
}
QString accessCode()
{
    return payment::secretKey(QStringLiteral("huepay"), QStringLiteral("access_code"));
}
} // namespace HuePaySecrets

} // namespace payment::huepay
