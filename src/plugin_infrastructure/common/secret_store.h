#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>

// Where the terminal keeps its secrets (salts, tokens, passwords), apart from
// the settings. Values never reach logs through it. Reads and writes answer
// at once and never wait on the event loop: a store on a slow medium holds
// its secrets in memory and keeps each change through a queued job, whose
// end flush() awaits.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual std::optional<QString> read(const QString &key) const = 0;
    // Throws PosError when the value cannot be kept.
    virtual void write(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
    // Ends once every change made before the call is kept; throws PosError
    // when one cannot be. Awaited where a caller must know, and before the
    // process ends.
    [[nodiscard]] virtual QCoro::Task<> flush();

    // The process store: the one installed, else a secrets file in the
    // application-support folder.
    static SecretStore &instance();
    static void setInstance(std::shared_ptr<SecretStore> store);
};

// Secrets kept in an owner-only (0600) JSON file, written whole and
// atomically at each change, so flush() has nothing to wait for. It is the
// store wherever no keyring service runs; the keyring's store
// (KeychainSecretStore) sits beside it.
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
