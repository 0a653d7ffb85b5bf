#include "recognition_settings.h"

#include "config/storage.h"

namespace {
const QString s_key = QStringLiteral("ai_settings");
}

Json RecognitionSettings::toJson() const
{
    return Json{{"enabled", enabled}, {"host", host.toStdString()}};
}

std::optional<RecognitionSettings> RecognitionSettings::fromJson(const Json &json)
{
    if (!json.is_object() || !json.contains("enabled") || !json.at("enabled").is_boolean() || !json.contains("host")
        || !json.at("host").is_string())
        return std::nullopt;
    RecognitionSettings settings;
    settings.enabled = json.at("enabled").get<bool>();
    settings.host = QString::fromStdString(json.at("host").get<std::string>());
    return settings;
}

QCoro::Task<std::optional<RecognitionSettings>> RecognitionSettings::load()
{
    const std::optional<QString> text = co_await Storage::instance().getString(s_key);
    if (!text)
        co_return std::nullopt;
    co_return fromJson(Json::parse(text->toStdString(), nullptr, false));
}

QCoro::Task<> RecognitionSettings::save(RecognitionSettings settings)
{
    const QString text = QString::fromStdString(settings.toJson().dump());
    co_await Storage::instance().setString(s_key, text);
}
