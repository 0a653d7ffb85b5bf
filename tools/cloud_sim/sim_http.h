#pragma once

#include "api_server/http_router.h"
#include "common/json.h"
#include "utils/decimal.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the simulator's routes share to read a request and answer it.
namespace SimHttp {

// The envelope "1000", "success" with the data.
ServerReply success(Json data);
// The body's JSON object; an empty body is an empty object. Throws PosError
// for any other body.
Json bodyOf(const ServerRequest &request);
// A value as text: numbers by their decimal form, absent or null as empty.
QString text(const Json &json, const char *key);
// A number, 0 when absent or of another kind.
double number(const Json &json, const char *key);
// The same number as an exact decimal of its shortest text.
Decimal decimal(const Json &json, const char *key);
// Stored JSON texts, each parsed.
std::vector<Json> parsedRows(const std::vector<QByteArray> &rows);
// The segments of the path as the client sent it below prefix, each decoded
// on its own, so an id holding an encoded "/" stays one id; nothing when
// the path does not start with prefix.
std::optional<QStringList> segmentsBelow(const ServerRequest &request, const QString &prefix);

} // namespace SimHttp
