#pragma once

#include "json.h"
#include "pos_error.h"

#include <QString>

#include <functional>
#include <optional>

namespace ApiCodes {
inline const QString success = QStringLiteral("1000");
inline const QString failure = QStringLiteral("1001");
inline const QString httpFailure = QStringLiteral("10001");
} // namespace ApiCodes

// The result of every service call; no exception crosses a service boundary.
template<typename T> struct [[nodiscard]] ApiResponse {
    using Reader = std::function<T(const Json &)>;
    using Writer = std::function<Json(const T &)>;

    QString code;
    QString message;
    std::optional<T> data;

    bool isSuccess() const { return code.trimmed() == ApiCodes::success; }
    // An empty list counts as present.
    bool hasSuccessData() const { return isSuccess() && data.has_value(); }

    static ApiResponse success(std::optional<T> payload = std::nullopt,
                               QString text = QStringLiteral("success"))
    {
        return ApiResponse{ApiCodes::success, std::move(text), std::move(payload)};
    }
    static ApiResponse failure(QString text, QString failureCode = ApiCodes::failure)
    {
        return ApiResponse{std::move(failureCode), std::move(text), std::nullopt};
    }
    static ApiResponse failure(const std::exception &e) { return failure(exceptionText(e)); }

    // Same outcome carried over to another payload type, without the data.
    template<typename U> ApiResponse<U> withoutData() const
    {
        return ApiResponse<U>{code, message, std::nullopt};
    }

    Json toJson(const Writer &writer) const;
    QString toString(const std::function<QString(const T &)> &text) const;
    static ApiResponse fromJson(const Json &json, const Reader &reader);
};

namespace ApiEnvelope {

// Objects reach the reader as they are; lists, integers, texts and booleans
// arrive wrapped as {"data": value}. Null gives nothing and skips the reader.
template<typename T>
std::optional<T> nullableGenericFromJson(const Json &value,
                                         const std::function<T(const Json &)> &reader)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_object())
        return reader(value);
    if (value.is_array() || value.is_number_integer() || value.is_string() || value.is_boolean()) {
        Json wrapped = Json::object();
        wrapped["data"] = value;
        return reader(wrapped);
    }
    throw PosError(
        QStringLiteral("envelope data of kind %1 cannot be read").arg(PosJson::kindName(value)));
}

template<typename T>
Json nullableGenericToJson(const std::optional<T> &value,
                           const std::function<Json(const T &)> &writer)
{
    return value ? writer(*value) : Json(nullptr);
}

// Reads "code" as text (a number becomes its decimal text), "1000" when absent.
QString codeFromJson(const Json &json);
// Reads "message"; absent or null is empty, any other kind than text throws.
QString messageFromJson(const Json &json);

template<typename T>
ApiResponse<T> apiResponseFromJson(const Json &json, const std::function<T(const Json &)> &reader)
{
    if (!json.is_object())
        throw PosError(QStringLiteral("envelope must be a JSON object, found %1")
                           .arg(PosJson::kindName(json)));
    ApiResponse<T> response;
    response.code = codeFromJson(json);
    response.message = messageFromJson(json);
    const auto it = json.find("data");
    if (it != json.end())
        response.data = nullableGenericFromJson<T>(*it, reader);
    return response;
}

template<typename T>
Json apiResponseToJson(const ApiResponse<T> &response, const std::function<Json(const T &)> &writer)
{
    Json json = Json::object();
    json["code"] = response.code;
    json["message"] = response.message;
    json["data"] = nullableGenericToJson<T>(response.data, writer);
    return json;
}

} // namespace ApiEnvelope

template<typename T> Json ApiResponse<T>::toJson(const Writer &writer) const
{
    return ApiEnvelope::apiResponseToJson<T>(*this, writer);
}

template<typename T>
QString ApiResponse<T>::toString(const std::function<QString(const T &)> &text) const
{
    return QStringLiteral("code : ") + code + QStringLiteral(" \n Message : ") + message +
           QStringLiteral(" \n Data : ") + (data ? text(*data) : QStringLiteral("null"));
}

template<typename T> ApiResponse<T> ApiResponse<T>::fromJson(const Json &json, const Reader &reader)
{
    return ApiEnvelope::apiResponseFromJson<T>(json, reader);
}
