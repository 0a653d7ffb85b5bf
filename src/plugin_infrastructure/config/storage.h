#pragma once

#include "common/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The terminal's small persistent settings: texts, integers and booleans
// under keys, kept as one JSON object in the application-support folder and
// written atomically. At the first access of a process the file is copied to
// a backup; a file that cannot be read is restored from that backup.
//
// Never hand it a secret (password, token, PIN, key): the file and its backup
// are plain text. Secrets belong in the SecretStore.
//
// The cashier's window and the customer display are two processes on one
// file: a write holds a lock file, re-reads the file and changes only its
// own key; a read takes the file again when another process has replaced it.
class Storage {
public:
    static Storage &instance();

    QCoro::Task<std::optional<QString>> getString(QString key);
    // Absent when the key was never written or holds no integer.
    QCoro::Task<std::optional<qint64>> getInt(QString key);
    QCoro::Task<std::optional<bool>> getBool(QString key);

    // Complete once the file holds the value; a failed write throws PosError.
    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> setInt(QString key, qint64 value);
    QCoro::Task<> setBool(QString key, bool value);
    // Removing an absent key changes nothing and succeeds.
    QCoro::Task<> remove(QString key);

    static QString storeFileName();
    static QString backupFileName();
    static QString storeFilePath();
    static QString backupFilePath();

    // Forgets the opened store, so the next access opens the file again as a
    // new process would.
    static void resetForTests();
    // A store of its own on the same file, as another process would hold.
    static std::unique_ptr<Storage> openSeparateForTests();

private:
    Storage() = default;

    // What identifies one version of the file: it is replaced, never
    // rewritten in place, so a new inode or time means another writer.
    struct FileStamp {
        quint64 inode = 0;
        qint64 modifiedNs = 0;
        qint64 size = -1;
        bool operator==(const FileStamp &) const = default;
    };
    static std::optional<FileStamp> _stampOf(const QString &path);

    // The opened store; the first call of a process opens it.
    Json &_getPreferences();
    static std::optional<Json> _openStore();
    static void _backupPreferences();
    static void _restorePreferencesFromBackup();
    // No value removes the key.
    void _write(const std::string &key, std::optional<Json> value);
    // Takes the file again when it is no longer the version last read.
    void _refreshIfChanged();

    std::optional<Json> m_preferences;
    std::optional<FileStamp> m_stamp;
};
