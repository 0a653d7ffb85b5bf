#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The extension of a product or a variant: the cloud sends it as an object
// under "extendInfo", the table keeps it as JSON text under "jsonContent".
namespace ProductExtension {

inline const QString objectKey = QStringLiteral("extendInfo");
inline const QString textKey = QStringLiteral("jsonContent");

// "extendInfo" wins; otherwise the text under "jsonContent" must hold an
// object; otherwise there is none. A failure names the record and the key.
template<typename N> std::optional<N> read(const QString &recordName, const Json &json)
{
    const auto readNested = [&](const QString &key, const Json &object) {
        try {
            return N::fromJson(object);
        } catch (const PosError &nested) {
            RecordFields::failNested(recordName, key, nested.message());
        }
    };
    if (const auto it = json.find(objectKey.toStdString()); it != json.end() && !it->is_null()) {
        if (!it->is_object())
            RecordFields::failRead(recordName, objectKey, QStringLiteral("an object"),
                                   RecordFields::describeFound(*it, false));
        return readNested(objectKey, *it);
    }
    const auto it = json.find(textKey.toStdString());
    if (it == json.end() || it->is_null())
        return std::nullopt;
    // The field itself refused any other kind before this runs.
    const std::optional<Json> parsed = PosJson::tryParse(it->get<QString>().toUtf8());
    if (!parsed || !parsed->is_object())
        RecordFields::failRead(recordName, textKey, QStringLiteral("the JSON text of an object"),
                               parsed ? QStringLiteral("a text holding a JSON ") +
                                            PosJson::kindName(*parsed)
                                      : QStringLiteral("a text that is no JSON"));
    return readNested(textKey, *parsed);
}

// The compact JSON text of the extension, or null without one.
template<typename N> Json write(const std::optional<N> &extension)
{
    return extension ? Json(PosJson::dump(extension->toJson())) : Json(nullptr);
}

} // namespace ProductExtension
