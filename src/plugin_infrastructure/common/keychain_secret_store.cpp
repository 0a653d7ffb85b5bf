#include "keychain_secret_store.h"

#include "common/json.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"

#include <qcoro/qcorosignal.h>

#include <qt6keychain/keychain.h>

#include <utility>

namespace {

// The service's one entry, a JSON object of every secret.
const QString s_entryKey = QStringLiteral("secrets");

struct JobEnd {
    QKeychain::Error error = QKeychain::NoError;
    // Names the failure, never the value.
    QString errorText;
    QString text;
};

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};
using JobPointer = std::unique_ptr<QKeychain::Job, DeleteLater>;

// Runs one job to its end. It is freed only after its finished signal is
// through, which the wait resumes from.
QCoro::Task<JobEnd> run(JobPointer job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(s_entryKey);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    JobEnd end{job->error(), job->errorString(), QString()};
    if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job.get()))
        end.text = read->textData();
    co_return end;
}

QCoro::Task<JobEnd> readEntry(QString service)
{
    auto job = run(JobPointer(new QKeychain::ReadPasswordJob(service)));
    co_return co_await job;
}

// The entry's secrets; a failure (no entry is none) names what was wrong.
std::optional<std::map<QString, QString>> secretsOf(const JobEnd &end, QString *failure)
{
    std::map<QString, QString> secrets;
    if (end.error == QKeychain::EntryNotFound)
        return secrets;
    if (end.error != QKeychain::NoError) {
        *failure =
            QStringLiteral("cannot read the secrets from the keyring: %1").arg(end.errorText);
        return std::nullopt;
    }
    // The parser's message could quote the contents, so it is not passed on.
    const std::optional<Json> json = PosJson::tryParse(end.text.toUtf8());
    if (!json || !json->is_object()) {
        *failure = QStringLiteral("the keyring's secrets entry is not a JSON object");
        return std::nullopt;
    }
    for (const auto &[key, value] : json->items()) {
        if (value.is_string())
            secrets.emplace(QString::fromStdString(key),
                            QString::fromStdString(value.get<std::string>()));
    }
    return secrets;
}

// Merges `changes` into the entry as the keyring holds it now and stores
// the result; an entry left empty is deleted. Answers why it failed, if it did.
QCoro::Task<std::optional<QString>> saveChanges(QString service,
                                                std::map<QString, std::optional<QString>> changes)
{
    auto read = readEntry(service);
    const JobEnd held = co_await read;
    QString failure;
    std::optional<std::map<QString, QString>> secrets = secretsOf(held, &failure);
    if (!secrets)
        co_return failure;
    for (auto &[key, value] : changes) {
        if (value)
            (*secrets)[key] = std::move(*value);
        else
            secrets->erase(key);
    }
    if (secrets->empty()) {
        auto erase = run(JobPointer(new QKeychain::DeletePasswordJob(service)));
        const JobEnd end = co_await erase;
        if (end.error != QKeychain::NoError && end.error != QKeychain::EntryNotFound)
            co_return QStringLiteral("cannot remove the secrets from the keyring: %1")
                .arg(end.errorText);
        co_return std::nullopt;
    }
    Json json = Json::object();
    for (const auto &[key, value] : *secrets)
        json[key.toStdString()] = value.toStdString();
    auto *writeJob = new QKeychain::WritePasswordJob(service);
    writeJob->setTextData(QString::fromStdString(json.dump()));
    auto write = run(JobPointer(writeJob));
    const JobEnd end = co_await write;
    if (end.error != QKeychain::NoError)
        co_return QStringLiteral("cannot keep the secrets in the keyring: %1").arg(end.errorText);
    co_return std::nullopt;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, std::map<QString, QString> secrets)
    : m_service(std::move(service))
    , m_secrets(std::move(secrets))
{
}

QCoro::Task<std::shared_ptr<KeychainSecretStore>> KeychainSecretStore::open(QString service)
{
    auto read = readEntry(service);
    const JobEnd end = co_await read;
    // Any other answer means no service stands behind QtKeychain here.
    if (end.error != QKeychain::NoError && end.error != QKeychain::EntryNotFound) {
        logI(QStringLiteral("No keyring service answers: %1").arg(end.errorText));
        co_return std::shared_ptr<KeychainSecretStore>();
    }
    QString failure;
    std::optional<std::map<QString, QString>> secrets = secretsOf(end, &failure);
    if (!secrets)
        throw PosError(failure);
    co_return std::shared_ptr<KeychainSecretStore>(
        new KeychainSecretStore(std::move(service), std::move(*secrets)));
}

QCoro::Task<bool> KeychainSecretStore::installSystemStore()
{
    auto opening = open();
    std::shared_ptr<KeychainSecretStore> store = co_await opening;
    if (!store) {
        logI(QStringLiteral("Secrets stay in the owner-only file"));
        co_return false;
    }
    SecretStore::setInstance(std::move(store));
    co_return true;
}

std::optional<QString> KeychainSecretStore::read(const QString &key) const
{
    const auto found = m_secrets.find(key);
    if (found == m_secrets.end())
        return std::nullopt;
    return found->second;
}

void KeychainSecretStore::write(const QString &key, const QString &value)
{
    // Pulls hand the same tokens again and again; those cost no job.
    const auto found = m_secrets.find(key);
    if (found != m_secrets.end() && found->second == value)
        return;
    m_secrets[key] = value;
    changed(key, value);
}

void KeychainSecretStore::remove(const QString &key)
{
    if (m_secrets.erase(key) > 0)
        changed(key, std::nullopt);
}

void KeychainSecretStore::changed(const QString &key, std::optional<QString> value)
{
    m_unsaved[key] = std::move(value);
    ++m_changes;
    if (!saving())
        startSaving();
}

bool KeychainSecretStore::saving() const
{
    return m_saving && !m_saving->isReady();
}

void KeychainSecretStore::startSaving()
{
    m_saving.emplace(saveQueued(shared_from_this()));
}

QCoro::Task<> KeychainSecretStore::saveQueued(std::shared_ptr<KeychainSecretStore> self)
{
    while (!self->m_unsaved.empty()) {
        const quint64 changes = self->m_changes;
        Changes held = std::exchange(self->m_unsaved, Changes());
        std::optional<QString> failure;
        try {
            auto save = saveChanges(self->m_service, held);
            failure = co_await save;
        } catch (const std::exception &e) {
            failure = exceptionText(e);
        }
        if (failure) {
            // Changes made meanwhile are newer and win over the held ones.
            for (auto &[key, value] : held)
                self->m_unsaved.try_emplace(key, std::move(value));
            self->m_failure = failure;
            logE(*failure);
            co_return;
        }
        self->m_kept = changes;
        self->m_failure.reset();
    }
}

QCoro::Task<> KeychainSecretStore::flush()
{
    // The store outlives the wait, whoever else lets it go meanwhile.
    const std::shared_ptr<KeychainSecretStore> self = shared_from_this();
    const quint64 changes = self->m_changes;
    bool tried = false;
    while (self->m_kept < changes) {
        if (!self->saving()) {
            // A job this call started has failed.
            if (tried)
                throw PosError(
                    self->m_failure.value_or(QStringLiteral("the secrets were not kept")));
            self->startSaving();
            tried = true;
        }
        co_await *self->m_saving;
    }
}
