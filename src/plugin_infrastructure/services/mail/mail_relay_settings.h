#pragma once

#include <QString>

class SecretStore;

// Where and as whom mail is submitted. The deployment puts these into the
// SecretStore; they are never written into code, settings files or logs.
struct MailRelaySettings {
    // Keys of the SecretStore.
    static constexpr const char *hostKey = "mail_relay_host";
    static constexpr const char *portKey = "mail_relay_port";
    static constexpr const char *userKey = "mail_relay_user";
    static constexpr const char *passwordKey = "mail_relay_password";

    QString host;
    // Mail submission; the session starts in clear and must be upgraded.
    quint16 port = 587;
    // The relay account, also the sender's address.
    QString user;
    QString password;
    // A CA bundle to trust instead of the system's (tests use their own CA).
    // Verification itself is never switched off.
    QString caFile;
    qint64 connectTimeoutMs = 20'000;
    qint64 totalTimeoutMs = 120'000;

    static MailRelaySettings fromSecretStore(const SecretStore &store);
};
