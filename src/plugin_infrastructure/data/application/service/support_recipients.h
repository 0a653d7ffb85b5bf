#pragma once

#include <QString>
#include <QStringList>

class SecretStore;

// Where support archives may be mailed. The cloud's request names the
// recipient, so only the installation's own support address and the support
// domains configured beside it are trusted; with neither, nothing is mailed.
// Kept in the SecretStore with the other protected settings.
struct SupportRecipients {
    static constexpr const char *addressKey = "support_recipient";
    // Domains separated by commas, e.g. "support.example, help.example".
    static constexpr const char *domainsKey = "support_domains";

    QString address;
    QStringList domains;

    static SupportRecipients fromSecretStore(const SecretStore &store);

    // An addr-spec without line breaks that is the support address or lies in
    // one of the support domains (case does not count).
    bool allows(const QString &recipient) const;
};
