#pragma once

#include "api_server/http_router.h"
#include "common/api_response.h"
#include "common/json.h"
#include "common/logging/log_util.h"
#include "common/provider_types.h"

#include <optional>

// A route handler of the node: registers its routes on the "/api" router.
class BaseApiHandler {
public:
    virtual ~BaseApiHandler() = default;
    virtual void addRoute(HttpRouter &router) = 0;
};

// JSON text with one blank per nesting level.
QByteArray jsonEncode(const Json &value);
Json jsonDecode(const QByteArray &text);

// "data" holds the data's JSON form, or null.
QByteArray jsonEncodeApiResponse(const ApiResponse<Json> &response);

ServerReply buildApiResponse(const ApiResponse<Json> &response);
template<typename T>
ServerReply buildApiResponse(const ApiResponse<T> &response,
                             const std::function<Json(const T &)> &writer)
{
    ApiResponse<Json> json{response.code, response.message, std::nullopt};
    if (response.data)
        json.data = writer(*response.data);
    return buildApiResponse(json);
}
ServerReply buildApiErrorResponse(const QString &message);
// The text as it is, although the content type says JSON.
ServerReply buildStringResponse(const QString &text);
// 404 naming the method and the URL below the "/api" mount point.
ServerReply notFound(const ServerRequest &request);

namespace RequestExtensions {

// The "ProviderType" header when it names a provider type exactly; else config.
ProviderTypes providerType(const ServerRequest &request);

// The body's JSON object, read by the body's character set (UTF-8 when none
// is given). Nothing for an empty body, null, a value that is not an object
// or text that is not JSON; the last two are logged.
std::optional<Json> getBodyJson(const ServerRequest &request);

template<typename T>
std::optional<T> getBodyParam(const ServerRequest &request,
                              const std::function<T(const Json &)> &fromJson)
{
    const std::optional<Json> json = getBodyJson(request);
    if (!json)
        return std::nullopt;
    try {
        return fromJson(*json);
    } catch (const std::exception &e) {
        logE(QStringLiteral("Request body not read: ") + exceptionText(e));
        return std::nullopt;
    }
}

} // namespace RequestExtensions
