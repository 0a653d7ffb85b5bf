/*
 * Chooses the process's secret store and implements the one that keeps its secrets in a JSON file.
 * instance() answers the store given to setInstance, else a file store on the default path. The
 * file store holds no secrets between calls: each read, write or remove loads the whole file, and
 * a change is saved whole again.
 */
#include "secret_store.h"

#include "common/app_folders.h"
#include "common/json.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr QFileDevice::Permissions s_ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::shared_ptr<SecretStore> &installed()
{
    static std::shared_ptr<SecretStore> s_store;
    return s_store;
}

// The default file store, made anew when the folders move (tests).
SecretStore &defaultStore()
{
    static std::shared_ptr<FileSecretStore> s_store;
    const QString path = FileSecretStore::defaultFilePath();
    // A changed path replaces the kept store, which ends the old one, so a reference from
    // instance() must not be held across a move of the folders.
    if (!s_store || s_store->filePath() != path)
        s_store = std::make_shared<FileSecretStore>(path);
    return *s_store;
}

// The stored object; an absent file is an empty store. A file that others
// may read is tightened first, since its contents are already exposed.
Json load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return Json::object();
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Mode 0640 has a group bit and is cut to 0600; a file already at 0600 passes untouched.
    if (file.permissions() & others) {
        logE(QStringLiteral("secrets file %1 was readable by others; made owner-only").arg(path));
        file.setPermissions(s_ownerOnly);
    }
    if (!file.open(QIODevice::ReadOnly))
        throw PosError(
            QStringLiteral("cannot read the secrets file %1: %2").arg(path, file.errorString()));
    // The parser's message could quote the contents, so it is not passed on.
    const std::optional<Json> json = PosJson::tryParse(file.readAll());
    // Contents that cannot be understood stop the call, so write() and remove() never save over
    // them.
    if (!json || !json->is_object())
        throw PosError(QStringLiteral("the secrets file %1 is not a JSON object").arg(path));
    return *json;
}

void save(const QString &path, const Json &json)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Writes to a temporary file that takes the real name only at commit(), so a failure before
    // that leaves the old secrets in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PosError(
            QStringLiteral("cannot write the secrets file %1: %2").arg(path, file.errorString()));
    // Owner-only before any byte is written, so no reader sees the new file open.
    file.setPermissions(s_ownerOnly);
    const std::string text = json.dump();
    file.write(text.data(), qint64(text.size()));
    // Also fails when the write before it failed, which is why that result is not looked at.
    if (!file.commit())
        throw PosError(
            QStringLiteral("cannot write the secrets file %1: %2").arg(path, file.errorString()));
}

} // namespace

SecretStore &SecretStore::instance()
{
    const std::shared_ptr<SecretStore> &store = installed();
    if (store)
        return *store;
    return defaultStore();
}

// Ends without waiting, which fits a store whose changes are kept when write() returns; one that
// queues them must override this.
QCoro::Task<> SecretStore::flush()
{
    co_return;
}

// A null store brings the default file store back.
void SecretStore::setInstance(std::shared_ptr<SecretStore> store)
{
    installed() = std::move(store);
}

FileSecretStore::FileSecretStore(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString FileSecretStore::defaultFilePath()
{
    return AppFolders::join(AppFolders::applicationSupport(), QStringLiteral("secrets.json"));
}

std::optional<QString> FileSecretStore::read(const QString &key) const
{
    const Json json = load(m_filePath);
    const auto found = json.find(key.toStdString());
    // A key whose value is not a string reads as absent, while an empty string is a stored value.
    if (found == json.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

void FileSecretStore::write(const QString &key, const QString &value)
{
    Json json = load(m_filePath);
    json[key.toStdString()] = value.toStdString();
    save(m_filePath, json);
}

void FileSecretStore::remove(const QString &key)
{
    Json json = load(m_filePath);
    // Removing an absent key leaves the file unwritten.
    if (json.erase(key.toStdString()) > 0)
        save(m_filePath, json);
}
