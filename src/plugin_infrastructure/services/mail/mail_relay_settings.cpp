/*
 * Builds the relay settings from the SecretStore; absent texts become empty, while the CA file and
 * time-outs keep their defaults.
 */
#include "mail_relay_settings.h"

#include "common/secret_store.h"

MailRelaySettings MailRelaySettings::fromSecretStore(const SecretStore &store)
{
    MailRelaySettings settings;
    settings.host = store.read(QLatin1String(hostKey)).value_or(QString());
    if (const auto port = store.read(QLatin1String(portKey))) {
        bool ok = false;
        const uint value = port->toUInt(&ok);
        // Stored text such as "abc", "0" or "70000" leaves the port at 587.
        if (ok && value > 0 && value <= 65535)
            settings.port = static_cast<quint16>(value);
    }
    settings.user = store.read(QLatin1String(userKey)).value_or(QString());
    settings.password = store.read(QLatin1String(passwordKey)).value_or(QString());
    return settings;
}
