#pragma once

#include "services/mail/mail_relay_settings.h"
#include "services/print/model/print_result.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// One mailbox of an address header: a display name and its address.
struct MailAddress {
    QString displayName;
    QString address;
};

struct SendEmailOptions {
    std::optional<QString> htmlBody;
    // Extra headers of the message; only "Reply-To" is accepted, its value
    // one address or several separated by commas.
    std::optional<QMap<QString, QString>> header;
    // Reply-To mailboxes with display names; they follow the header's
    // addresses when both are given.
    QList<MailAddress> replyTo;
    // Media type of the attachment.
    QString attachmentType = QStringLiteral("application/pdf");
};

// Sends one HTML mail, with an optional attachment, through the mail relay
// over mail submission upgraded to verified TLS before the account logs in.
// The transfer runs on a worker thread and is awaited.
class MailService {
public:
    // "Message not sent."; the reason follows it directly.
    static const QString notSentText;

    // The relay of the process's SecretStore.
    MailService();
    explicit MailService(MailRelaySettings settings);

    // Addresses, headers and names are checked before anything is sent; a
    // refused one, a refusal of the relay or a broken connection answer
    // success false with notSentText and the reason.
    [[nodiscard]] QCoro::Task<PrintResult>
    sendEmail(QString to, std::optional<QByteArray> bytes, QString fileName,
              std::optional<QString> senderName = std::nullopt,
              std::optional<QString> subject = std::nullopt, SendEmailOptions options = {}) const;

private:
    MailRelaySettings m_settings;
};
