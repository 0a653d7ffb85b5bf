/*
 * Turns the code and message of a reply envelope into text for apiResponseFromJson, letting an
 * absent or null field pass and throwing PosError on kinds it cannot read.
 */
#include "api_response.h"

namespace ApiEnvelope {

QString codeFromJson(const Json &json)
{
    const auto it = json.find("code");
    // An envelope without a code therefore counts as a success in isSuccess.
    if (it == json.end() || it->is_null())
        return ApiCodes::success;
    if (it->is_string())
        return it->get<QString>();
    if (it->is_number_integer())
        return QString::number(*PosJson::toInt64(*it));
    // A float keeps its JSON spelling: 1000.5 gives "1000.5".
    if (it->is_number_float())
        return QString::fromStdString(it->dump());
    if (it->is_boolean())
        return it->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    throw PosError(
        QStringLiteral("envelope code of kind %1 cannot be read").arg(PosJson::kindName(*it)));
}

QString messageFromJson(const Json &json)
{
    const auto it = json.find("message");
    if (it == json.end() || it->is_null())
        return QString();
    if (!it->is_string())
        throw PosError(
            QStringLiteral("envelope message must be text, found %1").arg(PosJson::kindName(*it)));
    return it->get<QString>();
}

} // namespace ApiEnvelope
