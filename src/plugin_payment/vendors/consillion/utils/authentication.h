#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace payment::consillion {

// The machine's bearer token, kept in the SecretStore. A token an older
// version left in the plug-in's preferences moves there at its first read.
namespace Authentication {
inline const QString legacyTokenKey = QStringLiteral("consilion_token");
QString tokenSecretKey();
// The empty text without a token.
QCoro::Task<QString> readToken();
// Whether the store took it.
bool saveToken(const QString &token);
} // namespace Authentication

} // namespace payment::consillion
