#pragma once

#include <QString>

#include <memory>
#include <optional>

// Where the terminal keeps its secrets (salts, tokens, passwords), apart from
// the settings. Values never reach logs through it.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual std::optional<QString> read(const QString &key) const = 0;
    // Throws PosError when the value cannot be kept.
    virtual void write(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;

    // The process store: the one installed, else a secrets file in the
    // application-support folder.
    static SecretStore &instance();
    static void setInstance(std::shared_ptr<SecretStore> store);
};

// Secrets kept in an owner-only (0600) JSON file, written whole and
// atomically. It is the store wherever no keyring service runs; the
// keyring's store (KeychainSecretStore) sits beside it.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString filePath);

    // "secrets.json" in the application-support folder.
    static QString defaultFilePath();

    std::optional<QString> read(const QString &key) const override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

    const QString &filePath() const { return m_filePath; }

private:
    QString m_filePath;
};
