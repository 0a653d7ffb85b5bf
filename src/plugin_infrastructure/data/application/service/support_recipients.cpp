#include "support_recipients.h"

#include "common/secret_store.h"
#include "services/mail/mail_text.h"

SupportRecipients SupportRecipients::fromSecretStore(const SecretStore &store)
{
    SupportRecipients recipients;
    recipients.address = store.read(QLatin1String(addressKey)).value_or(QString()).trimmed();
    const QString domains = store.read(QLatin1String(domainsKey)).value_or(QString());
    for (const QString &part : domains.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString domain = part.trimmed();
        if (!domain.isEmpty())
            recipients.domains.append(domain);
    }
    return recipients;
}

bool SupportRecipients::allows(const QString &recipient) const
{
    if (recipient.contains(QLatin1Char('\r')) || recipient.contains(QLatin1Char('\n')) ||
        !MailText::isAddrSpec(recipient))
        return false;
    if (!address.isEmpty() && recipient.compare(address, Qt::CaseInsensitive) == 0)
        return true;
    const QString domain = recipient.section(QLatin1Char('@'), -1);
    for (const QString &allowed : domains) {
        if (domain.compare(allowed, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
