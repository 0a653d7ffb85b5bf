/*
 * Runs a mail sink as a child Python process and reads back what it stored. The constructor writes
 * the certificate and key as PEM files, starts the script and blocks until a port line arrives on
 * standard output. From then on the mail folder is the link between the two processes: the child
 * is told to write there, and the readers open its files afresh on each call. The last function
 * joins an authority, a sink and matching client settings into one set-up.
 */
#include "smtp_sink.h"

#include "common/pos_error.h"

#include <QDir>
#include <QFile>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too, so a truncated PEM file is reported here and not
    // later as a TLS error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw PosError(QStringLiteral("cannot write %1").arg(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PosError(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

} // namespace

SmtpSink::SmtpSink(const QString &folder, const TestCertificates::Identity &identity, QString user,
                   QString password)
    : m_folder(folder)
    , m_mailFolder(QDir(folder).filePath(QStringLiteral("mail")))
{
    // Also creates the parent folder, which the two PEM files below need.
    QDir().mkpath(m_mailFolder);
    const QString cert = QDir(folder).filePath(QStringLiteral("sink-cert.pem"));
    const QString key = QDir(folder).filePath(QStringLiteral("sink-key.pem"));
    writeFile(cert, identity.certificate.toPem());
    writeFile(key, identity.key.toPem());

    // The child's errors go straight to the test's own output, which leaves standard output to
    // carry the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(POS_PYTHON3),
                    {QStringLiteral(POS_TEST_SOURCE_DIR "/support/smtp_sink.py"),
                     QStringLiteral("--cert"), cert, QStringLiteral("--key"), key,
                     QStringLiteral("--user"), user, QStringLiteral("--password"), password,
                     QStringLiteral("--out"), m_mailFolder});
    if (!m_process.waitForStarted(30000))
        throw PosError(
            QStringLiteral("the SMTP sink does not start: %1").arg(m_process.errorString()));
    // The sink prints its port once it listens.
    while (!m_process.canReadLine()) {
        // The limit applies to each wait for more output, not to the loop as a whole. It also ends
        // the wait when the child exits early.
        if (!m_process.waitForReadyRead(30000))
            throw PosError(QStringLiteral("the SMTP sink gave no port"));
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("PORT "))
        throw PosError(QStringLiteral("the SMTP sink said %1").arg(QString::fromUtf8(line)));
    // Skips the five characters of the prefix: "PORT 2525" gives 2525.
    m_port = static_cast<quint16>(line.mid(5).toUInt());
}

SmtpSink::~SmtpSink()
{
    // Ends the child's standard input first and gives it ten seconds to finish by itself; killing
    // it is the fallback. The second wait lets the process be reaped before the QProcess member is
    // destroyed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QList<QByteArray> SmtpSink::messages() const
{
    QList<QByteArray> out;
    // Sorting by name gives the order of arrival because the file numbers are padded with zeros.
    const QStringList names =
        QDir(m_mailFolder).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        out.append(readFile(QDir(m_mailFolder).filePath(name)));
    return out;
}

Json SmtpSink::parsed(int index) const
{
    // Files count from 1 and index from 0, so index 0 reads 0001.json and index 11 reads
    // 0012.json.
    const QString name = QStringLiteral("%1.json").arg(index + 1, 4, 10, QLatin1Char('0'));
    return PosJson::parse(QString::fromUtf8(readFile(QDir(m_mailFolder).filePath(name))));
}

SmtpTestRelay startSmtpTestRelay(const QString &folder)
{
    const QDir root(folder);
    // The authority needs its folder to exist before it is constructed.
    root.mkpath(QStringLiteral("ca"));
    root.mkpath(QStringLiteral("sink"));
    SmtpTestRelay relay;
    relay.certificates = std::make_unique<TestCertificates>(root.filePath(QStringLiteral("ca")));
    const QString caFile = root.filePath(QStringLiteral("ca-bundle.pem"));
    writeFile(caFile, relay.certificates->caCertificate().toPem());
    relay.settings.host = QStringLiteral("127.0.0.1");
    relay.settings.user = QStringLiteral("till@shop.example");
    relay.settings.password = QStringLiteral("relay-secret");
    relay.settings.caFile = caFile;
    relay.sink = std::make_unique<SmtpSink>(
        root.filePath(QStringLiteral("sink")),
        relay.certificates->issueServer(QStringLiteral("relay"), {QStringLiteral("IP:127.0.0.1")}),
        relay.settings.user, relay.settings.password);
    // Known once the sink's constructor has returned, so it is filled in last.
    relay.settings.port = relay.sink->port();
    return relay;
}
