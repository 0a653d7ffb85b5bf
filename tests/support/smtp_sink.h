#pragma once

#include "test_certificates.h"

#include "common/json.h"
#include "services/mail/mail_relay_settings.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <memory>

// The mail submission sink of smtp_sink.py, run as a child process on a free
// loopback port: STARTTLS with the given identity, required before AUTH of
// the one account, each message kept as a file in the folder. Stopped when
// the object goes.
class SmtpSink {
public:
    SmtpSink(const QString &folder, const TestCertificates::Identity &identity, QString user,
             QString password);
    ~SmtpSink();
    SmtpSink(const SmtpSink &) = delete;
    SmtpSink &operator=(const SmtpSink &) = delete;

    quint16 port() const { return m_port; }
    // The raw messages received, in order of arrival.
    QList<QByteArray> messages() const;
    // Message index as a mail reader sees it: "mailFrom", "rcptTos",
    // "headerNames", "from", "to", "subject", "replyTo", "contentType" and
    // "parts" (each "contentType", "disposition", "filename", "data" in
    // base64 of the decoded content).
    Json parsed(int index) const;

private:
    QString m_folder;
    QString m_mailFolder;
    QProcess m_process;
    quint16 m_port = 0;
};

// A sink for the account till@shop.example (password "relay-secret") behind
// STARTTLS with a new test authority made in the folder, and the relay
// settings that reach it.
struct SmtpTestRelay {
    std::unique_ptr<TestCertificates> certificates;
    std::unique_ptr<SmtpSink> sink;
    MailRelaySettings settings;
};
SmtpTestRelay startSmtpTestRelay(const QString &folder);
