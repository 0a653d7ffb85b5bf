#pragma once

#include "common/provider_types.h"
#include "common/worker_job.h"
#include "data/common/record_base.h"
#include "dataservices/model/list_json.h"
#include "dataservices/model/map_request.h"
#include "dataservices/model/pager_record.h"
#include "provider/data_provider_base.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <utility>

#include <functional>
#include <optional>

// One request of an operation before it is fitted to its target.
struct RestCall {
    RestCall(QByteArray method, QString path, std::optional<RequestHeaders> headers = std::nullopt,
             std::optional<Json> body = std::nullopt, QueryParameters query = {})
        : method(std::move(method))
        , path(std::move(path))
        , headers(std::move(headers))
        , body(std::move(body))
        , query(std::move(query))
    {
    }

    QByteArray method;
    QString path;
    // The caller's headers; without them (or with only "host") the standard
    // headers are built.
    std::optional<RequestHeaders> headers;
    std::optional<Json> body;
    QueryParameters query;
    // The verbose line's head ("request POST /api/res") and the label before
    // the status text; no head writes no line.
    QString logHead;
    QString logStatusLabel;
};

// The REST client of one provider type: the cloud, the shop's server node or
// the loyalty back-end. Made for one call and then dropped; a request in
// flight keeps its own copy of what it needs, so the provider may go first.
class ApiDataProvider : public DataProviderBase {
public:
    using BuildHeaders = std::function<QCoro::Task<RequestHeaders>(ProviderTypes)>;
    using GetBaseUrl = std::function<QString(ProviderTypes)>;

    // Throws PosError without getBaseUrl.
    ApiDataProvider(ProviderTypes providerType, GetBaseUrl getBaseUrl, BuildHeaders buildHeaders);

    ProviderTypes providerType;
    BuildHeaders buildHeaders;
    GetBaseUrl getBaseUrl;

    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<QList<T>>>
    listQueryAsync(const QString &res, const ToJsonSerializable &request, RecordReader<T> reader,
                   std::optional<RequestHeaders> headers = std::nullopt) const
    {
        const QString resource = resetResName(res, QStringLiteral("query-list"));
        return perform<QList<T>>(*this,
                                 postCall(QStringLiteral("/api/") + resource, request.toJson(),
                                          std::move(headers), resource),
                                 listDecoder<T>(std::move(reader)));
    }

    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<T>>
    queryOneAsync(const QString &res, const ToJsonSerializable &request, RecordReader<T> reader,
                  std::optional<RequestHeaders> headers = std::nullopt) const
    {
        const QString resource = resetResName(res, QStringLiteral("query-one"));
        return perform<T>(*this,
                          postCall(QStringLiteral("/api/") + resource.trimmed(), request.toJson(),
                                   std::move(headers), resource),
                          itemDecoder<T>(std::move(reader)));
    }

    // Always with the standard headers.
    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<PagerRecord<T>>>
    pageQueryAsync(const QString &res, const ToJsonSerializable &request,
                   RecordReader<T> reader) const
    {
        const QString path =
            QStringLiteral("/api/") + resetResName(res, QStringLiteral("query-pager")).trimmed();
        return perform<PagerRecord<T>>(*this,
                                       RestCall{"POST", path, std::nullopt, request.toJson()},
                                       pageDecoder<T>(std::move(reader)));
    }

    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<QList<T>>>
    listAllAsync(const QString &res, RecordReader<T> reader,
                 std::optional<RequestHeaders> headers = std::nullopt) const
    {
        RestCall call{"GET", QStringLiteral("/api/") + res.trimmed(), std::move(headers)};
        call.logHead = QStringLiteral("request GET /api/") + res;
        call.logStatusLabel = QStringLiteral("; statusText:");
        return perform<QList<T>>(*this, std::move(call), listDecoder<T>(std::move(reader)));
    }

    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<T>>
    getOneAsync(const QString &res, const QString &id, RecordReader<T> reader,
                std::optional<RequestHeaders> headers = std::nullopt) const
    {
        return perform<T>(*this, idCall("GET", res, id, std::nullopt, std::move(headers)),
                          itemDecoder<T>(std::move(reader)));
    }

    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<T>>
    addOneAsync(const QString &res, const ToJsonSerializable &request, RecordReader<T> reader,
                std::optional<RequestHeaders> headers = std::nullopt) const
    {
        return perform<T>(*this,
                          postCall(QStringLiteral("/api/") + res.trimmed(), request.toJson(),
                                   std::move(headers), res),
                          itemDecoder<T>(std::move(reader)));
    }

    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<T>>
    updateOneAsync(const QString &res, const QString &id, const ToJsonSerializable &request,
                   RecordReader<T> reader,
                   std::optional<RequestHeaders> headers = std::nullopt) const
    {
        return perform<T>(*this, idCall("PUT", res, id, request.toJson(), std::move(headers)),
                          itemDecoder<T>(std::move(reader)));
    }

    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<T>>
    updateValuesAsync(const QString &res, const MapRequest &request, RecordReader<T> reader,
                      std::optional<RequestHeaders> headers = std::nullopt) const
    {
        return perform<T>(*this,
                          RestCall{"PUT", QStringLiteral("/api/") + res.trimmed(),
                                   std::move(headers), request.toJson()},
                          itemDecoder<T>(std::move(reader)));
    }

    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<T>>
    removeOneAsync(const QString &res, const QString &id, RecordReader<T> reader,
                   std::optional<RequestHeaders> headers = std::nullopt) const
    {
        return perform<T>(*this, idCall("DELETE", res, id, std::nullopt, std::move(headers)),
                          itemDecoder<T>(std::move(reader)));
    }

    // The paths of the three common operations are used as given, trimmed;
    // they always carry the standard headers.
    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<T>>
    commonGetAsync(const QString &path, RecordReader<T> reader, QueryParameters query = {}) const
    {
        return perform<T>(
            *this, RestCall{"GET", path.trimmed(), std::nullopt, std::nullopt, std::move(query)},
            itemDecoder<T>(std::move(reader)));
    }

    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<QList<T>>>
    commonGetListAsync(const QString &path, RecordReader<T> reader) const
    {
        return perform<QList<T>>(*this, RestCall{"GET", path.trimmed()},
                                 listDecoder<T>(std::move(reader)));
    }

    template<typename T>
    [[nodiscard]] QCoro::Task<ApiResponse<T>> commonPostAsync(const QString &path,
                                                              const ToJsonSerializable &request,
                                                              RecordReader<T> reader) const
    {
        return perform<T>(*this, RestCall{"POST", path.trimmed(), std::nullopt, request.toJson()},
                          itemDecoder<T>(std::move(reader)));
    }

    // GET of a complete URL with the built headers; the raw reply, without
    // reading an envelope. A connection failure answers a reply without
    // status code. The provider's base URL is emptied first.
    [[nodiscard]] QCoro::Task<RawHttpReply> testConnect(const QString &url);
    // The same with plain headers only: no token or node credential goes to
    // an address that was just typed.
    [[nodiscard]] QCoro::Task<RawHttpReply> testConnectWithoutCredentials(const QString &url);

    // A name that already ends with the suffix (blanks aside) stays as it is,
    // blanks included; any other becomes the trimmed name, "/" and the suffix.
    static QString resetResName(const QString &res, const QString &suffix);

    // The caller's headers without the entry named exactly "host".
    static RequestHeaders removeHeaderHost(const RequestHeaders &headers);

    // The one place where a call is fitted to its target: the URL under the
    // provider's base address, and the headers (the caller's without "host",
    // else the built ones). Throws PosError when headers must be built and
    // there is no builder.
    [[nodiscard]] static QCoro::Task<HttpRequestSpec> prepareRequest(ApiDataProvider provider,
                                                                     RestCall call);

private:
    // Replies from this size on are decoded off the event loop.
    static constexpr qsizetype s_workerDecodeBytes = 64 * 1024;

    static RestCall postCall(QString path, Json body, std::optional<RequestHeaders> headers,
                             const QString &loggedResource);
    static RestCall idCall(QByteArray method, const QString &res, const QString &id,
                           std::optional<Json> body, std::optional<RequestHeaders> headers);
    static void logReply(const RestCall &call, const RawHttpReply &raw);
    [[nodiscard]] static QCoro::Task<RawHttpReply> sendPrepared(ApiDataProvider provider,
                                                                RestCall call);

    template<typename P>
    [[nodiscard]] static QCoro::Task<ApiResponse<P>> perform(ApiDataProvider provider,
                                                             RestCall call, ReplyDecoder<P> decoder)
    {
        const RestCall logged = call;
        const RawHttpReply raw = co_await sendPrepared(std::move(provider), std::move(call));
        logReply(logged, raw);
        if (!raw.bodyText || raw.bodyText->size() < s_workerDecodeBytes)
            co_return result(decodeReply<P>(raw, decoder));
        // A large reply is parsed and read on a worker, so that the event
        // loop does not stall on it; its failures reach the caller as here.
        auto decode = [raw, decoder] { return decodeReply<P>(raw, decoder); };
        auto decoding = WorkerJob::run(std::move(decode));
        HttpReply<P> decoded = co_await decoding;
        co_return result(std::move(decoded));
    }

    template<typename T> static ReplyDecoder<T> itemDecoder(RecordReader<T> reader)
    {
        return [reader = std::move(reader)](const Json &json) {
            return ApiEnvelope::apiResponseFromJson<T>(json, reader);
        };
    }

    template<typename T> static ReplyDecoder<QList<T>> listDecoder(RecordReader<T> reader)
    {
        return [reader = std::move(reader)](const Json &json) {
            return ApiEnvelope::apiResponseFromJson<QList<T>>(json, [&reader](const Json &wrapped) {
                return ListJson::fromJson<T>(wrapped, reader);
            });
        };
    }

    // A page is read from the whole reply, not from its data alone.
    template<typename T> static ReplyDecoder<PagerRecord<T>> pageDecoder(RecordReader<T> reader)
    {
        return [reader = std::move(reader)](const Json &json) {
            return ApiResponse<PagerRecord<T>>{ApiEnvelope::codeFromJson(json),
                                               ApiEnvelope::messageFromJson(json),
                                               PagerRecord<T>::pageFromJson(json, reader)};
        };
    }
};
