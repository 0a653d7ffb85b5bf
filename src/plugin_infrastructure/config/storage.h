#pragma once

#include "common/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The terminal's small persistent settings: texts, integers and booleans
// under keys, kept as one JSON object in the application-support folder and
// written atomically. At the first access of a process the file is copied to
// a backup; a file that cannot be read is restored from that backup.
//
// Never hand it a secret (password, token, PIN, key): the file and its backup
// are plain text. Secrets belong in the SecretStore.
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

    static QString storeFileName();
    static QString backupFileName();
    static QString storeFilePath();
    static QString backupFilePath();

    // Forgets the opened store, so the next access opens the file again as a
    // new process would.
    static void resetForTests();

private:
    Storage() = default;

    // The opened store; the first call of a process opens it.
    Json &_getPreferences();
    static std::optional<Json> _openStore();
    static void _backupPreferences();
    static void _restorePreferencesFromBackup();
    void _write(const std::string &key, Json value);

    std::optional<Json> m_preferences;
};
