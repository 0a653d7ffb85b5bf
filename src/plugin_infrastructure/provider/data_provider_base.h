#pragma once

#include "common/api_response.h"

#include <QByteArray>

#include <optional>

// What the HTTP client hands back for one request. A request that got no
// reply has no status code and a statusText that describes the failure.
template<typename T> struct HttpReply {
    std::optional<int> statusCode;
    QString statusText;
    std::optional<QByteArray> bodyText;
    std::optional<ApiResponse<T>> body;
};

// Base of the REST providers: turns an HTTP reply into an envelope.
class DataProviderBase {
public:
    virtual ~DataProviderBase() = default;

    // A 2xx reply gives its decoded envelope; anything else goes to error().
    // A 2xx reply without a decoded body throws.
    template<typename T> static ApiResponse<T> result(const HttpReply<T> &reply) {
        if (reply.statusCode && *reply.statusCode >= 200 && *reply.statusCode <= 299) {
            if (!reply.body)
                throw PosError(QStringLiteral("the reply of status %1 has no readable body")
                                   .arg(*reply.statusCode));
            return *reply.body;
        }
        return error(reply);
    }

    // The peer's own message wins over the HTTP status text.
    template<typename T> static ApiResponse<T> error(const HttpReply<T> &reply) {
        QString text = reply.statusText;
        if (reply.body && !reply.body->message.isEmpty())
            text = reply.body->message;
        return ApiResponse<T>::failure(text, ApiCodes::httpFailure);
    }
};
