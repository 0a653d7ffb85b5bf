#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

// A test certificate authority and server identities signed by it, made with
// the openssl command line inside a folder of the test, so no key is ever
// committed. Failures throw PosError with openssl's own message.
class TestCertificates {
public:
    struct Identity {
        QSslCertificate certificate;
        QSslKey key;
    };

    // Makes the authority in folder, which must exist.
    explicit TestCertificates(const QString &folder);

    const QSslCertificate &caCertificate() const { return m_ca; }

    // A server identity named name, valid for the given subject alternative
    // names ("IP:127.0.0.1", "DNS:localhost").
    Identity issueServer(const QString &name,
                         const QStringList &altNames = {QStringLiteral("IP:127.0.0.1"),
                                                        QStringLiteral("DNS:localhost")}) const;

private:
    void run(const QStringList &arguments) const;
    QString file(const QString &name) const;

    QString m_folder;
    QSslCertificate m_ca;
};
