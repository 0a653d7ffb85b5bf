#include "keychain_secret_store.h"

#include "common/pos_error.h"
#include "common/logging/log_util.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Runs one job to its end. Its error text names the failure, never the value.
void run(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service))
{
}

bool KeychainSecretStore::isServiceRunning(const QString &service)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(QStringLiteral("keyring-probe"));
    run(job);
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

bool KeychainSecretStore::installSystemStore()
{
    if (!isServiceRunning()) {
        logI(QStringLiteral("No keyring service runs; secrets stay in the owner-only file"));
        return false;
    }
    SecretStore::setInstance(std::make_shared<KeychainSecretStore>());
    return true;
}

std::optional<QString> KeychainSecretStore::read(const QString &key) const
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    run(job);
    if (job.error() == QKeychain::EntryNotFound)
        return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw PosError(QStringLiteral("cannot read the secret %1 from the keyring: %2")
                           .arg(key, job.errorString()));
    return job.textData();
}

void KeychainSecretStore::write(const QString &key, const QString &value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    run(job);
    if (job.error() != QKeychain::NoError)
        throw PosError(QStringLiteral("cannot keep the secret %1 in the keyring: %2")
                           .arg(key, job.errorString()));
}

void KeychainSecretStore::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    run(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw PosError(QStringLiteral("cannot remove the secret %1 from the keyring: %2")
                           .arg(key, job.errorString()));
}
