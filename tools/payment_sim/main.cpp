#include "corvessa/corvessa_cloud_peer.h"
#include "fiserv_peer.h"
#include "linkly_peer.h"
#include "sim_admin.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// A payment terminal on loopback for manual runs and scripts/run.sh.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("payment_sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated payment terminals with fault injection.\n"
        "Vendors: linkly (fixed-width frames over TCP), fiserv (JSON lines over TCP),\n"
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
    parser.addOption({QStringLiteral("admin-port"),
                      QStringLiteral("The admin route's HTTP port on 127.0.0.1."),
                      QStringLiteral("port"), QStringLiteral("0")});
    parser.process(app);

    const QString vendor = parser.value(QStringLiteral("vendor"));
    const quint16 port = quint16(parser.value(QStringLiteral("port")).toUInt());
    LinklyPeer linkly;
    FiservPeer fiserv;
    // Corvessa: the card cloud over plain HTTP on loopback (pairing code 246810).
    CorvessaCloudPeer corvessa;
    bool listening = false;
    quint16 bound = 0;
    if (vendor == QLatin1String("linkly")) {
        listening = linkly.listen(port);
        bound = linkly.port();
    } else if (vendor == QLatin1String("fiserv")) {
        listening = fiserv.listen(port);
        bound = fiserv.port();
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
    PaymentSimAdmin admin(vendor == QLatin1String("linkly") ? &linkly : nullptr,
                          vendor == QLatin1String("fiserv") ? &fiserv : nullptr);
    if (vendor == QLatin1String("corvessa"))
        admin.addCorvessa(&corvessa);
    if (!admin.listen(quint16(parser.value(QStringLiteral("admin-port")).toUInt()))) {
        std::fprintf(stderr, "payment_sim: the admin route cannot listen\n");
        return 1;
    }
    std::printf("%s port %u\n", qPrintable(vendor), unsigned(bound));
    std::printf("admin port %u\n", unsigned(admin.port()));
    std::fflush(stdout);
    return app.exec();
}
