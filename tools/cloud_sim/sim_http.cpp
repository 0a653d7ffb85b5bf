/*
 * Turns request bodies, paths and stored rows into JSON, text and numbers, and wraps results in
 * the reply envelope. A number of the wrong kind quietly becomes 0, but a body that is not an
 * object throws.
 */
#include "sim_http.h"

#include "api_server/base_api_handler.h"
#include "cloud_sim.h"
#include "common/pos_error.h"
#include "resource_table.h"

#include <QUrl>

namespace SimHttp {

ServerReply success(Json data)
{
    return buildApiResponse(
        ApiResponse<Json>{QStringLiteral("1000"), QStringLiteral("success"), std::move(data)});
}

Json bodyOf(const ServerRequest &request)
{
    if (request.body.trimmed().isEmpty())
        return Json::object();
    const std::optional<Json> json = PosJson::tryParse(request.body);
    if (!json || !json->is_object())
        throw PosError(QStringLiteral("The request body is not a JSON object."));
    return *json;
}

QString text(const Json &json, const char *key)
{
    return ResourceTable::keyText(json.value(key, Json()));
}

double number(const Json &json, const char *key)
{
    const Json value = json.value(key, Json());
    return value.is_number() ? value.get<double>() : 0.0;
}

Decimal decimal(const Json &json, const char *key)
{
    return Decimal::fromDouble(number(json, key));
}

std::vector<Json> parsedRows(const std::vector<QByteArray> &rows)
{
    std::vector<Json> list;
    list.reserve(rows.size());
    for (const QByteArray &row : rows)
        list.push_back(PosJson::parse(row));
    return list;
}

std::optional<QStringList> segmentsBelow(const ServerRequest &request, const QString &prefix)
{
    // An absent header reads as empty text, so a non-empty prefix then gives nothing.
    const QString sent = QString::fromUtf8(request.header(CloudSim::encodedPathHeader));
    if (!sent.startsWith(prefix))
        return std::nullopt;
    QStringList segments;
    // Splitting comes before decoding: below "/api/vs/", "auth/a%2Fb" gives "auth" and "a/b".
    // Empty parts are kept, so "x//y" gives three segments and positions do not shift.
    for (const QString &segment : sent.mid(prefix.size()).split(QLatin1Char('/')))
        segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    return segments;
}

} // namespace SimHttp
