/*
 * Starts one simulated payment terminal, chosen by --vendor, and an admin route beside it. All
 * peers are constructed, but only the chosen one is configured and told to listen; the admin
 * object then gets pointers to it. The bound ports are printed after everything listens, so a
 * script may connect as soon as it has read them. Wrong or missing options end with exit code 2, a
 * port that cannot be opened with 1.
 */
#include "cash_recycler/cash_recycler_peer.h"
#include "corvessa/corvessa_cloud_peer.h"
#include "fiserv_peer.h"
#include "linkly_peer.h"
#include "payment_backend/payment_backend_peer.h" // adyen
#include "sim_admin.h"
#include "terminal_api/terminal_api_peer.h" // adyen

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument> // adyen
#include <QJsonObject>   // adyen
#include <QSslCertificate>
#include <QSslKey>

#include <cstdio>

// A payment terminal on loopback for manual runs and scripts/run.sh.
int main(int argc, char **argv)
{
    // The application object has to exist before the peers, whose sockets and timers depend on its
    // event loop.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("payment_sim"));
    QCommandLineParser parser;
    // The admin route's own help is appended, so --help describes its commands without a second
    // copy of them here.
    parser.setApplicationDescription(QStringLiteral(
        "Simulated payment terminals with fault injection.\n"
        "Vendors: linkly (fixed-width frames over TCP), fiserv (JSON lines over TCP),\n"
        "consillion (the cash recycler's REST interface over HTTPS; give --tls-cert and --tls-key).\n"
        "corvessa (the card cloud: multipart forms over HTTP, pairing code 246810).\n"
        "Each vendor listens on 127.0.0.1 at its port (0 picks a free one) and prints\n"
        "\"<vendor> port <n>\" once it listens. A transaction runs to its end even when\n"
        "the connection drops; every approved charge goes to the ledger.\n"
        "The admin route listens on 127.0.0.1 at --admin-port (0 picks a free one) and\n"
        "prints \"admin port <n>\":\n") + PaymentSimAdmin::routeHelp());
    parser.addHelpOption();
    parser.addOption({QStringLiteral("vendor"), QStringLiteral("The vendor to simulate."),
                      QStringLiteral("name"), QStringLiteral("linkly")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("The terminal's TCP port."),
                      QStringLiteral("port"), QStringLiteral("2011")});
    // The default of 0 means that the port differs from run to run; the "admin port" line printed
    // below is how a caller learns it.
    parser.addOption({QStringLiteral("admin-port"),
                      QStringLiteral("The admin route's HTTP port on 127.0.0.1."),
                      QStringLiteral("port"), QStringLiteral("0")});
    // The HTTPS peers (the cloud terminal, the cash recycler): their server
    // identity; the cloud terminal's keys it checks, in a file.
    parser.addOption({QStringLiteral("tls-cert"),
                      QStringLiteral("adyen, consillion: the server certificate (PEM) for 127.0.0.1."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("tls-key"),
                      QStringLiteral("adyen, consillion: its private key (PEM)."),
                      QStringLiteral("file")});
    // Takes the path of a file, so the keys themselves do not appear on the command line.
    parser.addOption({QStringLiteral("keys"),
                      QStringLiteral("adyen: a JSON file {\"apiKey\": ..., \"systemKey\": ...}."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("backend-port"),
                      QStringLiteral("adyen: the payment-record backend's HTTP port."),
                      QStringLiteral("port"), QStringLiteral("0")});
    parser.addOption(
        {QStringLiteral("surcharge-rate"),
         QStringLiteral("linkly: the terminal's own surcharge on purchases, in percent "
                        "(1.5 for 1.5 %), reported under \"SUR\"."),
         QStringLiteral("percent"), QStringLiteral("0")});
    // Handles --help and unknown options by ending the process, so the code below sees only
    // options that were declared.
    parser.process(app);

    const QString vendor = parser.value(QStringLiteral("vendor"));
    // Text that is not a number converts to 0, which asks for a free port instead of raising an
    // error.
    const quint16 port = quint16(parser.value(QStringLiteral("port")).toUInt());
    // The peers are declared before the admin object and so destroyed after it, which keeps the
    // pointers it is given valid for its whole life.
    LinklyPeer linkly;
    FiservPeer fiserv;
    TerminalApiPeer adyen;           // adyen
    PaymentBackendPeer adyenBackend; // adyen
    CashRecyclerPeer recycler;
    // Corvessa: the card cloud over plain HTTP on loopback (pairing code 246810).
    CorvessaCloudPeer corvessa;
    // Each branch sets both: listening decides between going on and exit code 1, and bound holds
    // the port really opened, which differs from the requested one when that was 0.
    bool listening = false;
    quint16 bound = 0;
    if (vendor == QLatin1String("adyen")) {
        // A file that cannot be opened reads as empty. That gives a null certificate or key, or
        // empty key strings, and all of these end in the one message below.
        const auto read = [&parser](const char *option) {
            QFile file(parser.value(QString::fromLatin1(option)));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QSslCertificate certificate(read("tls-cert"), QSsl::Pem);
        // QSslKey must be told the algorithm and is null when the PEM holds another kind, so
        // elliptic-curve is tried first and RSA second.
        QSslKey key(read("tls-key"), QSsl::Ec, QSsl::Pem);
        if (key.isNull())
            key = QSslKey(read("tls-key"), QSsl::Rsa, QSsl::Pem);
        // Broken JSON gives an empty object and so empty strings, which the check below refuses
        // like a missing file.
        const QJsonObject keys = QJsonDocument::fromJson(read("keys")).object();
        const QString apiKey = keys.value(QStringLiteral("apiKey")).toString();
        const QString systemKey = keys.value(QStringLiteral("systemKey")).toString();
        if (certificate.isNull() || key.isNull() || apiKey.isEmpty() || systemKey.isEmpty()) {
            std::fprintf(stderr, "payment_sim: adyen needs --tls-cert, --tls-key and --keys\n");
            return 2;
        }
        adyen.setApiKey(apiKey.toUtf8());
        adyenBackend.setSystemKey(systemKey);
        // Both servers are needed: the backend is tried only once the terminal listens, and a
        // failure of either counts as not listening.
        listening =
            adyen.listen(certificate, key, port) &&
            adyenBackend.listen(quint16(parser.value(QStringLiteral("backend-port")).toUInt()));
        bound = adyen.port();
    } else if (vendor == QLatin1String("linkly")) {
        // The rate is set before listening, so it holds from the first purchase. Text that is not
        // a number converts to 0, which means no surcharge.
        linkly.setSurchargePercent(parser.value(QStringLiteral("surcharge-rate")).toDouble());
        listening = linkly.listen(port);
        bound = linkly.port();
    } else if (vendor == QLatin1String("fiserv")) {
        listening = fiserv.listen(port);
        bound = fiserv.port();
    } else if (vendor == QLatin1String("consillion")) {
        QFile certificate(parser.value(QStringLiteral("tls-cert")));
        QFile key(parser.value(QStringLiteral("tls-key")));
        if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "payment_sim: consillion needs --tls-cert and --tls-key\n");
            return 2;
        }
        // The key is read into memory once because reading uses up the file: a second attempt on
        // the same QFile would start at its end and find nothing.
        const QByteArray keyBytes = key.readAll();
        QSslKey tlsKey(keyBytes, QSsl::Ec, QSsl::Pem);
        if (tlsKey.isNull())
            tlsKey = QSslKey(keyBytes, QSsl::Rsa, QSsl::Pem);
        listening = recycler.listen(QSslCertificate(&certificate, QSsl::Pem), tlsKey, port);
        bound = recycler.port();
    } else if (vendor == QLatin1String("corvessa")) {
        listening = corvessa.listen(port);
        bound = corvessa.port();
    } else {
        std::fprintf(stderr, "payment_sim: unknown vendor %s\n", qPrintable(vendor));
        return 2;
    }
    if (!listening) {
        std::fprintf(stderr, "payment_sim: cannot listen\n");
        return 1;
    }
    // A null pointer marks a vendor that is not running. The other peers are handed over by the
    // calls below, again only when chosen.
    PaymentSimAdmin admin(vendor == QLatin1String("linkly") ? &linkly : nullptr,
                          vendor == QLatin1String("fiserv") ? &fiserv : nullptr);
    if (vendor == QLatin1String("consillion"))
        admin.addConsillion(&recycler);
    if (vendor == QLatin1String("corvessa"))
        admin.addCorvessa(&corvessa);
    if (!admin.listen(quint16(parser.value(QStringLiteral("admin-port")).toUInt()))) {
        std::fprintf(stderr, "payment_sim: the admin route cannot listen\n");
        return 1;
    }
    if (vendor == QLatin1String("adyen"))
        admin.addAdyen(&adyen, &adyenBackend);
    // The first word is the vendor as given and the number the port really bound, the form the
    // help text promises to scripts.
    std::printf("%s port %u\n", qPrintable(vendor), unsigned(bound));
    // The backend has a port of its own, and with the default of 0 this line is the only place
    // where it is printed.
    if (vendor == QLatin1String("adyen"))
        std::printf("backend port %u\n", unsigned(adyenBackend.port()));
    std::printf("admin port %u\n", unsigned(admin.port()));
    // Output to a pipe is buffered, and exec() does not return while the simulator runs; without
    // the flush a waiting script would not see the ports.
    std::fflush(stdout);
    return app.exec();
}
