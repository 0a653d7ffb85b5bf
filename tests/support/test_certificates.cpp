/*
 * Creates a short-lived certificate authority and signs server certificates with it by running the
 * openssl command. The constructor leaves the authority's key and certificate in the folder, and
 * issuing an identity reads both back from there, so the folder must outlive the last such call.
 * Each identity passes through a key, a signing request and an extensions file before the signed
 * certificate is loaded into Qt types.
 */
#include "test_certificates.h"

#include "common/pos_error.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PosError(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// P-256 keys are made in a blink, unlike RSA ones.
const QStringList s_newKey = {
    QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

} // namespace

TestCertificates::TestCertificates(const QString &folder)
    : m_folder(folder)
{
    // With -x509 the req command writes a self-signed certificate instead of a request. The
    // CA:TRUE and keyCertSign extensions let verifiers accept it as the issuer of other
    // certificates.
    run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + s_newKey +
        QStringList{QStringLiteral("-keyout"), file(QStringLiteral("ca.key")),
                    QStringLiteral("-out"), file(QStringLiteral("ca.pem")), QStringLiteral("-days"),
                    QStringLiteral("2"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=Terminal Test CA"), QStringLiteral("-addext"),
                    QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                    QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    m_ca = QSslCertificate(readAll(file(QStringLiteral("ca.pem"))), QSsl::Pem);
    if (m_ca.isNull())
        throw PosError(QStringLiteral("the test CA certificate cannot be read"));
}

TestCertificates::Identity TestCertificates::issueServer(const QString &name,
                                                         const QStringList &altNames) const
{
    // The name forms the file names as well as the subject, so issuing the same name again
    // overwrites the earlier files, and "ca" would replace the authority's own.
    const QString key = file(name + QStringLiteral(".key"));
    const QString request = file(name + QStringLiteral(".csr"));
    const QString certificate = file(name + QStringLiteral(".pem"));
    const QString extensions = file(name + QStringLiteral(".ext"));
    {
        // The inner scope closes the file, and so flushes it, before openssl reads it.
        QFile ext(extensions);
        if (!ext.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw PosError(QStringLiteral("cannot write %1").arg(extensions));
        ext.write("basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n");
        ext.write("subjectAltName=" + altNames.join(QLatin1Char(',')).toUtf8() + "\n");
    }
    // Without -x509 this makes a new key and a request for the authority to sign. The key is left
    // unencrypted, so it can be loaded below without a passphrase.
    run(QStringList{QStringLiteral("req")} + s_newKey +
        QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), request,
                    QStringLiteral("-subj"), QStringLiteral("/CN=") + name});
    // The extensions are passed at signing because the request carries none of them.
    // -CAcreateserial makes the authority's serial number file if there is none yet.
    run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
         QStringLiteral("-CA"), file(QStringLiteral("ca.pem")), QStringLiteral("-CAkey"),
         file(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
         certificate, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
         extensions});

    // The algorithm given here must match the kind of key in s_newKey; with another one the key
    // would load as null.
    Identity identity{QSslCertificate(readAll(certificate), QSsl::Pem),
                      QSslKey(readAll(key), QSsl::Ec, QSsl::Pem)};
    if (identity.certificate.isNull() || identity.key.isNull())
        throw PosError(QStringLiteral("the test identity %1 cannot be read").arg(name));
    return identity;
}

void TestCertificates::run(const QStringList &arguments) const
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        throw PosError(QStringLiteral("the openssl command is not installed"));
    QProcess process;
    // openssl reports errors on standard error; merging the channels puts that text into the
    // exception below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(openssl, arguments);
    // The wait also returns false when the process could not start or is still running after a
    // minute. The first argument names the subcommand in the message, so the list must not be
    // empty.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw PosError(QStringLiteral("openssl %1 failed: %2")
                           .arg(arguments.first(), QString::fromUtf8(process.readAll())));
}

QString TestCertificates::file(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}
