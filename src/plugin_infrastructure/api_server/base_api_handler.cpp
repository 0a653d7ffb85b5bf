#include "base_api_handler.h"

#include <QStringDecoder>

namespace {

const HttpHeaderList s_jsonHeaders = {{"content-type", "application/json"},
                                      {"Cache-Control", "no-store"}};

// The charset parameter of a content type, empty when none is given.
QByteArray charsetOf(const QByteArray &contentType)
{
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.toLower().startsWith("charset="))
            return trimmed.mid(8).trimmed().replace('"', "");
    }
    return {};
}

} // namespace

QByteArray jsonEncode(const Json &value)
{
    return QByteArray::fromStdString(value.dump(1));
}

Json jsonDecode(const QByteArray &text)
{
    return PosJson::parse(text);
}

QByteArray jsonEncodeApiResponse(const ApiResponse<Json> &response)
{
    return jsonEncode(response.toJson([](const Json &data) { return data; }));
}

ServerReply buildApiResponse(const ApiResponse<Json> &response)
{
    return ServerReply{200, s_jsonHeaders, jsonEncodeApiResponse(response)};
}

ServerReply buildApiErrorResponse(const QString &message)
{
    return buildApiResponse(ApiResponse<Json>::failure(message));
}

ServerReply buildStringResponse(const QString &text)
{
    return ServerReply{200, s_jsonHeaders, text.toUtf8()};
}

ServerReply notFound(const ServerRequest &request)
{
    ServerReply reply = buildApiResponse(ApiResponse<Json>::failure(
        QStringLiteral("NOT FOUND,Url:") + QString::fromLatin1(request.method) + QLatin1Char(' ') +
        request.relativeUrl()));
    reply.status = 404;
    reply.routerNotFound = true;
    return reply;
}

namespace RequestExtensions {

ProviderTypes providerType(const ServerRequest &request)
{
    if (!request.hasHeader("ProviderType"))
        return ProviderTypes::config;
    return providerTypeFromName(QString::fromUtf8(request.header("ProviderType")))
        .value_or(ProviderTypes::config);
}

std::optional<Json> getBodyJson(const ServerRequest &request)
{
    if (request.body.isEmpty())
        return std::nullopt;
    try {
        const QByteArray charset = charsetOf(request.header("Content-Type"));
        QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
        if (!decoder.isValid())
            throw PosError(QStringLiteral("unknown character set ") + QString::fromLatin1(charset));
        const QString text = decoder.decode(request.body);
        const Json json = jsonDecode(text.toUtf8());
        if (json.is_null())
            return std::nullopt;
        if (!json.is_object())
            throw PosError(QStringLiteral("the body is not a JSON object but ") +
                           PosJson::kindName(json));
        return json;
    } catch (const std::exception &e) {
        logE(QStringLiteral("Request body not read: ") + exceptionText(e));
        return std::nullopt;
    }
}

} // namespace RequestExtensions
