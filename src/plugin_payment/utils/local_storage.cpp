/*
 * Puts typed reads and writes of payment settings on top of the shared Storage. init() must finish
 * first: it sets the one flag that reads, writes and removals check through requireStore(). JSON
 * values travel as text, and a store error during a write or removal is logged and returned as
 * false, while one during a read reaches the caller.
 */
#include "local_storage.h"

#include "common/logging/log_util.h"
#include "config/storage.h"

namespace payment {

LocalStorage &LocalStorage::instance()
{
    static LocalStorage storage;
    return storage;
}

void LocalStorage::resetForTests()
{
    instance().m_ready = false;
}

QCoro::Task<> LocalStorage::init()
{
    if (m_ready)
        co_return;
    // The first read opens (and if need be restores) the preferences file.
    co_await Storage::instance().getString(QStringLiteral("linkly_on_perm_settings"));
    // Set after the read, so an init() whose read throws can be tried again.
    m_ready = true;
}

void LocalStorage::requireStore() const
{
    if (!m_ready)
        throw MissingStoreError();
}

QCoro::Task<std::optional<Json>> LocalStorage::getJSON(QString key) const
{
    requireStore();
    const std::optional<QString> text = co_await Storage::instance().getString(key);
    if (!text)
        co_return std::nullopt;
    try {
        co_return PosJson::parse(*text);
    } catch (const PosError &error) {
        // Wrapped again so that the message names the key at fault.
        throw PosError(
            QStringLiteral("The stored value of %1 is not JSON: %2").arg(key, error.message()));
    }
}

QCoro::Task<bool> LocalStorage::setJSON(QString key, Json value)
{
    co_return co_await setString(std::move(key), PosJson::dump(value));
}

QCoro::Task<QString> LocalStorage::getString(QString key) const
{
    requireStore();
    const std::optional<QString> text = co_await Storage::instance().getString(key);
    co_return text.value_or(QString());
}

QCoro::Task<bool> LocalStorage::setString(QString key, QString value)
{
    // Outside the try: MissingStoreError is a PosError too, and the catch below would turn a
    // forgotten init() into a plain false.
    requireStore();
    try {
        co_await Storage::instance().setString(key, value);
    } catch (const PosError &error) {
        logE(QStringLiteral("payment store: cannot write ") + key, error.message());
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> LocalStorage::remove(QString key)
{
    requireStore();
    try {
        co_await Storage::instance().remove(key);
    } catch (const PosError &error) {
        logE(QStringLiteral("payment store: cannot remove ") + key, error.message());
        co_return false;
    }
    co_return true;
}

QString secretKey(const QString &vendor, const QString &name)
{
    // Vendor "a" and name "b" give "payment/a/b".
    return QStringLiteral("payment/") + vendor + QLatin1Char('/') + name;
}

} // namespace payment
