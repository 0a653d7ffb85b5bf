/*
 * Keeps settings as one JSON object, both in memory and in a file that several processes may
 * replace. Getters and writes go through _getPreferences, which opens the file on first use, falls
 * back to the backup, and later compares stamps to notice another writer. A write takes the lock
 * file, refreshes, changes a copy, replaces the whole file and then adopts the copy. m_stamp tells
 * which version of the file m_preferences came from, so the two must be updated with each other in
 * mind.
 */
#include "storage.h"

#include "common/app_folders.h"
#include "common/pos_error.h"

#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <sys/stat.h>

#include <memory>

namespace {

std::unique_ptr<Storage> s_instance;

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes the whole file through a temporary one, owner-only from the start.
bool writeOwnerOnly(const QString &path, const QByteArray &bytes)
{
    // QSaveFile renames over the target on commit, so a reader finds the old file or the new one,
    // never half of one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Applies to the temporary file, so the renamed result is never wider.
    file.setPermissions(ownerOnly);
    // A short write, say 100 of 300 bytes on a full disk, drops the temporary file and keeps the
    // old target.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

Storage &Storage::instance()
{
    if (!s_instance)
        s_instance.reset(new Storage);
    return *s_instance;
}

void Storage::resetForTests()
{
    s_instance.reset();
}

std::unique_ptr<Storage> Storage::openSeparateForTests()
{
    return std::unique_ptr<Storage>(new Storage);
}

std::optional<Storage::FileStamp> Storage::_stampOf(const QString &path)
{
    struct stat info {};
    // Two empty stamps compare equal, so a file that is still absent counts as unchanged.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.inode = quint64(info.st_ino);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.size = qint64(info.st_size);
    return stamp;
}

QString Storage::storeFileName()
{
    return QStringLiteral("preferences.json");
}

QString Storage::backupFileName()
{
    return QStringLiteral("preferences_backup.json");
}

QString Storage::storeFilePath()
{
    return AppFolders::join(AppFolders::applicationSupport(), storeFileName());
}

QString Storage::backupFilePath()
{
    return AppFolders::join(AppFolders::applicationSupport(), backupFileName());
}

std::optional<Json> Storage::_openStore()
{
    QFile file(storeFilePath());
    // A missing file is a normal first start and gives an empty object. An empty result is kept
    // for a file that is there but cannot be opened, parsed or used as an object, and that is what
    // sends _getPreferences to the backup.
    if (!file.exists())
        return Json::object();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto value = PosJson::tryParse(file.readAll());
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

void Storage::_backupPreferences()
{
    QFile store(storeFilePath());
    if (!store.exists() || !store.open(QIODevice::ReadOnly))
        return;
    // Overwritten in one step rather than deleted first, so there is always a backup.
    writeOwnerOnly(backupFilePath(), store.readAll());
}

void Storage::_restorePreferencesFromBackup()
{
    // Removed first, so that without a usable backup the reopen finds no file and starts with
    // empty settings instead of failing.
    QFile::remove(storeFilePath());
    QFile backup(backupFilePath());
    if (!backup.exists() || !backup.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = backup.readAll();
    const QString text = QString::fromUtf8(bytes);
    static const QRegularExpression letter(QStringLiteral("[A-z]"));
    if (!text.contains(QLatin1Char('"')) || !text.contains(letter))
        return;
    // A backup that is damaged itself would fail the second open for good.
    const auto value = PosJson::tryParse(bytes);
    if (!value || !value->is_object())
        return;
    writeOwnerOnly(storeFilePath(), bytes);
}

Json &Storage::_getPreferences()
{
    if (m_preferences) {
        _refreshIfChanged();
        return *m_preferences;
    }
    // Taken before reading: if another process replaces the file in between, the older stamp makes
    // the next access read again. The other order could pair old content with a new stamp and miss
    // the change.
    m_stamp = _stampOf(storeFilePath());
    if (auto opened = _openStore()) {
        // Copied only after the file parsed, so a damaged file never overwrites a good backup.
        _backupPreferences();
        m_preferences = std::move(opened);
        return *m_preferences;
    }
    _restorePreferencesFromBackup();
    auto reopened = _openStore();
    if (!reopened)
        throw PosError(
            QStringLiteral("The preferences file %1 cannot be read").arg(storeFilePath()));
    m_stamp = _stampOf(storeFilePath());
    m_preferences = std::move(reopened);
    return *m_preferences;
}

void Storage::_refreshIfChanged()
{
    const std::optional<FileStamp> stamp = _stampOf(storeFilePath());
    if (stamp == m_stamp)
        return;
    // A file another process left damaged keeps the copy last read: the
    // next write puts a whole file back.
    if (!stamp) {
        m_stamp = stamp;
        return;
    }
    // The stamp moves only with content that parsed; after a damaged read it stays old, so the
    // next access tries again.
    if (auto opened = _openStore()) {
        m_preferences = std::move(opened);
        m_stamp = stamp;
    }
}

void Storage::_write(const std::string &key, std::optional<Json> value)
{
    // Makes sure m_preferences holds a value, which the code below dereferences.
    _getPreferences();
    // Held across read, change and rename, so two processes' writes of
    // different keys both survive.
    QLockFile lock(storeFilePath() + QStringLiteral(".lock"));
    if (!lock.lock())
        throw PosError(
            QStringLiteral("The preferences file %1 cannot be locked").arg(storeFilePath()));
    // Another process may have written while this one waited for the lock. If it added key b,
    // writing key a from the older copy would drop b.
    _refreshIfChanged();
    // Changed as a copy, so a failed write leaves memory matching the file.
    Json next = *m_preferences;
    if (value)
        next[key] = std::move(*value);
    else
        next.erase(key);
    if (!writeOwnerOnly(storeFilePath(), PosJson::dumpUtf8(next)))
        throw PosError(
            QStringLiteral("The preferences file %1 cannot be written").arg(storeFilePath()));
    // Records this write's own version, so the next access does not read it back.
    m_stamp = _stampOf(storeFilePath());
    *m_preferences = std::move(next);
}

QCoro::Task<std::optional<QString>> Storage::getString(QString key)
{
    const Json &preferences = _getPreferences();
    const auto it = preferences.find(key.toStdString());
    // A value of another type counts as absent: a 5 stored by setInt is not returned as text.
    if (it == preferences.end() || !it->is_string())
        co_return std::nullopt;
    co_return it->get<QString>();
}

QCoro::Task<std::optional<qint64>> Storage::getInt(QString key)
{
    const Json &preferences = _getPreferences();
    const auto it = preferences.find(key.toStdString());
    if (it == preferences.end())
        co_return std::nullopt;
    co_return PosJson::toInt64(*it);
}

QCoro::Task<std::optional<bool>> Storage::getBool(QString key)
{
    const Json &preferences = _getPreferences();
    const auto it = preferences.find(key.toStdString());
    if (it == preferences.end() || !it->is_boolean())
        co_return std::nullopt;
    co_return it->get<bool>();
}

QCoro::Task<> Storage::setString(QString key, QString value)
{
    // Runs without suspending, so the file is replaced before the task completes; a PosError
    // reaches the caller when it awaits the task.
    _write(key.toStdString(), Json(value));
    co_return;
}

QCoro::Task<> Storage::remove(QString key)
{
    _write(key.toStdString(), std::nullopt);
    co_return;
}

QCoro::Task<> Storage::setInt(QString key, qint64 value)
{
    _write(key.toStdString(), Json(value));
    co_return;
}

QCoro::Task<> Storage::setBool(QString key, bool value)
{
    _write(key.toStdString(), Json(value));
    co_return;
}
