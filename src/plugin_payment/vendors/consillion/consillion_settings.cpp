/*
 * Describes the stored settings as a record schema and reads the cash machine's part of the
 * deployment JSON. fromDeployment() tolerates absent or mistyped values, turning them into empty
 * strings or an unset pin. defaults() then copies host, appId and username into a Settings; caFile
 * and peerPin stay with the deployment.
 */
#include "vendors/consillion/consillion_settings.h"

template class RecordSchema<payment::consillion::Settings>;

namespace payment::consillion {

const RecordSchema<Settings> &Settings::schema()
{
    using F = Fields<Settings>;
    using R = Settings;
    static const RecordSchema<R> s{QStringLiteral("ConsillionSettings"),
                                   {F::text("baseUrl", &R::baseUrl).requiredKey(),
                                    F::text("appId", &R::appId).requiredKey(),
                                    F::text("username", &R::username).requiredKey()}};
    return s;
}

ConsillionDeployment ConsillionDeployment::fromDeployment(const Json &payment)
{
    // A payment value that is not an object, or one without a "consillion" object, ends as an
    // empty object, so each lookup below yields an empty string.
    const auto part = payment.is_object() ? payment.find("consillion") : payment.end();
    const Json object = part != payment.end() && part->is_object() ? *part : Json::object();
    const auto text = [&object](const char *key) {
        const auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<QString>() : QString();
    };
    ConsillionDeployment deployment;
    deployment.host = text("host");
    deployment.appId = text("appId");
    deployment.username = text("username");
    deployment.caFile = text("caFile");
    // An empty pin leaves peerPin unset rather than holding an empty string; lower-casing makes
    // "AB12" and "ab12" equal.
    if (const QString pin = text("peerPin"); !pin.isEmpty())
        deployment.peerPin = pin.toLower();
    return deployment;
}

Settings ConsillionDeployment::defaults() const
{
    Settings settings;
    settings.baseUrl = host;
    settings.appId = appId;
    settings.username = username;
    return settings;
}

} // namespace payment::consillion
