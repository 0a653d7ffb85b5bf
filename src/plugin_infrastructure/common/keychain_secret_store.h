#pragma once

#include "common/secret_store.h"

// Secrets in the desktop's keyring through QtKeychain. Each call waits for
// its keyring job (a short message to the keyring service). The plain-text
// fallback of QtKeychain is never used: where no service runs, the
// owner-only file store stands in (see installSystemStore).
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("pos-terminal"));

    // True when a keyring service answers: reading an absent entry gives
    // "not found" rather than "no backend".
    static bool isServiceRunning(const QString &service = QStringLiteral("pos-terminal"));
    // Installs this store as the process store when a keyring service
    // runs; otherwise the file store stays. Answers whether it did.
    static bool installSystemStore();

    std::optional<QString> read(const QString &key) const override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    QString m_service;
};
