#pragma once

#include "common/secret_store.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <map>
#include <memory>
#include <optional>

// Secrets in the desktop's keyring through QtKeychain, kept as one entry of
// the service that holds them all. They are loaded once, when the store is
// opened; reads answer from memory, and each change goes to the keyring
// through a queued job, so no call waits on the loop. A job merges its
// changes into the entry as the keyring holds it then, so what another
// process changed meanwhile under other keys stays. The plain-text fallback
// of QtKeychain is never used: where no service runs, the owner-only file
// store stands in (see installSystemStore). Used on the loop's thread only.
class KeychainSecretStore final : public SecretStore,
                                  public std::enable_shared_from_this<KeychainSecretStore> {
public:
    // The secrets the keyring holds for `service`; nothing when no keyring
    // service answers. Throws PosError when the entry there is not a store's.
    [[nodiscard]] static QCoro::Task<std::shared_ptr<KeychainSecretStore>>
    open(QString service = QStringLiteral("pos-terminal"));
    // Makes the keyring's store the process store when a keyring service
    // runs; otherwise the file store stays. Answers whether it did. Awaited
    // once at start-up, before anything reads a secret.
    [[nodiscard]] static QCoro::Task<bool> installSystemStore();

    std::optional<QString> read(const QString &key) const override;
    // Never throws: a change the keyring refuses is logged, kept for the
    // next job and reported by flush().
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    // Also tries once more a change whose job failed.
    [[nodiscard]] QCoro::Task<> flush() override;

private:
    using Changes = std::map<QString, std::optional<QString>>;

    KeychainSecretStore(QString service, std::map<QString, QString> secrets);

    void changed(const QString &key, std::optional<QString> value);
    bool saving() const;
    void startSaving();
    // Hands the changes to jobs, one at a time, until none is left or one fails.
    static QCoro::Task<> saveQueued(std::shared_ptr<KeychainSecretStore> self);

    QString m_service;
    std::map<QString, QString> m_secrets;
    // Changes no job holds yet: a value, or nothing for a removal.
    Changes m_unsaved;
    // Counts of the changes made and of those the keyring holds.
    quint64 m_changes = 0;
    quint64 m_kept = 0;
    // Why the last job failed.
    std::optional<QString> m_failure;
    std::optional<QCoro::Task<>> m_saving;
};
