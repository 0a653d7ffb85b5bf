#pragma once

#include "common/api_response.h"
#include "provider/network_access.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// What the HTTP client hands back for one request. A request that got no
// reply has no status code and a statusText that describes the failure.
template<typename T> struct HttpReply {
    std::optional<int> statusCode;
    QString statusText;
    std::optional<QByteArray> bodyText;
    std::optional<ApiResponse<T>> body;
};

// Query parameters in the order they are appended.
using QueryParameters = QList<std::pair<QString, QString>>;

// Reads the whole reply object into an envelope.
template<typename T> using ReplyDecoder = std::function<ApiResponse<T>(const Json &)>;

// The HTTP client of one provider: base URL, time-out and the shared network
// access. A plain value, so a request in flight keeps its own copy.
class HttpClient {
public:
    HttpClient();

    QString baseUrl;
    qint64 timeoutMs;
    std::shared_ptr<NetworkAccess> network;

    // A path beginning "http:" or "https:" stands alone; any other is appended
    // to the base URL as it is. Doubled "/" after the scheme's "://" collapse
    // into one; query parameters follow "?", or "&" when the path has a "?".
    static QString joinUrl(const QString &baseUrl, const QString &path,
                           const QueryParameters &query = {});

    // The request for a path under the base URL.
    HttpRequestSpec request(QByteArray method, const QString &path, RequestHeaders headers,
                            std::optional<Json> body = std::nullopt,
                            const QueryParameters &query = {}) const;

    // Starts the request at once; the task owns everything it needs.
    [[nodiscard]] QCoro::Task<RawHttpReply> send(HttpRequestSpec spec) const;
};

// Base of the REST providers: sends through its HTTP client and turns an HTTP
// reply into an envelope.
class DataProviderBase {
public:
    virtual ~DataProviderBase() = default;

    const HttpClient &httpClient() const { return m_client; }
    void setBaseUrl(const QString &baseUrl) { m_client.baseUrl = baseUrl; }
    void setTimeoutMs(qint64 ms) { m_client.timeoutMs = ms; }

    // Reads a raw reply with the operation's decoder. A 2xx body that is not
    // a JSON object, or that the decoder cannot read, throws PosError. Other
    // statuses keep only the code and message of an envelope body, which is
    // all error() needs.
    template<typename T>
    static HttpReply<T> decodeReply(const RawHttpReply &raw, const ReplyDecoder<T> &decoder)
    {
        HttpReply<T> reply{raw.statusCode, raw.statusText, raw.bodyText, std::nullopt};
        if (!raw.statusCode || !raw.bodyText)
            return reply;
        if (isSuccessStatus(*raw.statusCode)) {
            reply.body = decodeSuccessBody<T>(*raw.statusCode, *raw.bodyText, decoder);
        } else if (const auto json = PosJson::tryParse(*raw.bodyText); json && json->is_object()) {
            try {
                reply.body = ApiResponse<T>{ApiEnvelope::codeFromJson(*json),
                                            ApiEnvelope::messageFromJson(*json), std::nullopt};
            } catch (const PosError &) {
                // An unreadable error body leaves the status text to speak.
            }
        }
        return reply;
    }

    // A 2xx reply gives its decoded envelope; anything else goes to error().
    // A 2xx reply without a decoded body throws.
    template<typename T> static ApiResponse<T> result(const HttpReply<T> &reply)
    {
        if (reply.statusCode && isSuccessStatus(*reply.statusCode)) {
            if (!reply.body)
                throw PosError(QStringLiteral("the reply of status %1 has no readable body")
                                   .arg(*reply.statusCode));
            return *reply.body;
        }
        return error(reply);
    }

    // The peer's own message wins over the HTTP status text.
    template<typename T> static ApiResponse<T> error(const HttpReply<T> &reply)
    {
        QString text = reply.statusText;
        if (reply.body && !reply.body->message.isEmpty())
            text = reply.body->message;
        return ApiResponse<T>::failure(text, ApiCodes::httpFailure);
    }

    static bool isSuccessStatus(int status) { return status >= 200 && status <= 299; }

protected:
    HttpClient m_client;

private:
    template<typename T>
    static ApiResponse<T> decodeSuccessBody(int status, const QByteArray &body,
                                            const ReplyDecoder<T> &decoder)
    {
        try {
            const Json json = PosJson::parse(body);
            if (!json.is_object())
                throw PosError(
                    QStringLiteral("found %1 instead of an object").arg(PosJson::kindName(json)));
            return decoder(json);
        } catch (const PosError &e) {
            throw PosError(QStringLiteral("the reply of status %1 is not a readable envelope: %2")
                               .arg(status)
                               .arg(e.message()));
        }
    }
};
