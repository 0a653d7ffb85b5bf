/*
 * Reads and writes the machine's token under one SecretStore key, taking over a token still held
 * in LocalStorage when the secret store has none.
 */
#include "vendors/consillion/utils/authentication.h"

#include "common/secret_store.h"
#include "utils/local_storage.h"
#include "utils/logger.h"

namespace payment::consillion::Authentication {

QString tokenSecretKey()
{
    return secretKey(QStringLiteral("consillion"), QStringLiteral("token"));
}

QCoro::Task<QString> readToken()
{
    // An empty stored token counts as none and falls through to the old place.
    if (const std::optional<QString> token = SecretStore::instance().read(tokenSecretKey());
        token && !token->isEmpty())
        co_return *token;
    LocalStorage &store = LocalStorage::instance();
    if (!store.isInitialised())
        co_return QString();
    const QString legacy = co_await store.getString(legacyTokenKey);
    if (legacy.isEmpty())
        co_return QString();
    // Moved, never copied: the preferences file must not keep it.
    SecretStore::instance().write(tokenSecretKey(), legacy);
    // Removed only after the write: if that throws, the old token stays and the next read tries
    // again.
    co_await store.remove(legacyTokenKey);
    LogHelper::instance().info(QStringLiteral("Consillion token moved to the secret store"));
    co_return legacy;
}

bool saveToken(const QString &token)
{
    // A failed write becomes false plus a log entry, so callers need no handler of their own.
    try {
        SecretStore::instance().write(tokenSecretKey(), token);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Consillion token not stored"),
                                    QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

} // namespace payment::consillion::Authentication
