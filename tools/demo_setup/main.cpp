/*
 * Gathers the command line into one DemoTerminal and hands it to DemoSetup::apply, which does all
 * the writing. The cloud address, the merchant and the simulator's secrets file are required, and
 * the simulator ports and files are optional. The exit code is 2 for a missing required option, 1
 * when reading or writing throws, and 0 once everything is written.
 */
#include "demo_terminal.h"

#include "common/app_folders.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <exception>

// demo_setup --cloud URL --merchant ID --sim-secrets FILE
// Run with the demo folder's XDG_DATA_HOME, XDG_CONFIG_HOME and LOCALAPPDATA.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The terminal's name, so that the folders are the terminal's own.
    QCoreApplication::setApplicationName(QStringLiteral("qivpos"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption cloud(QStringLiteral("cloud"), QStringLiteral("The cloud's address."),
                                   QStringLiteral("url"));
    const QCommandLineOption merchant(QStringLiteral("merchant"),
                                      QStringLiteral("The merchant id."), QStringLiteral("id"));
    const QCommandLineOption simSecrets(QStringLiteral("sim-secrets"),
                                        QStringLiteral("The simulator's secrets file."),
                                        QStringLiteral("file"));
    const QCommandLineOption linklyPort(
        QStringLiteral("linkly-port"),
        QStringLiteral("The payment simulator's Linkly port on 127.0.0.1."),
        QStringLiteral("port"));
    const QCommandLineOption fiservPort(
        QStringLiteral("fiserv-port"),
        QStringLiteral("The payment simulator's Fiserv port on 127.0.0.1."),
        QStringLiteral("port"));
    const QCommandLineOption adyenPort(
        QStringLiteral("adyen-port"),
        QStringLiteral("The payment simulator's cloud terminal (HTTPS) port on 127.0.0.1."),
        QStringLiteral("port"));
    const QCommandLineOption adyenBackendPort(
        QStringLiteral("adyen-backend-port"),
        QStringLiteral("Its payment-record backend's port on 127.0.0.1."), QStringLiteral("port"));
    const QCommandLineOption adyenKeys(QStringLiteral("adyen-keys"),
                                       QStringLiteral("Its keys file."), QStringLiteral("file"));
    const QCommandLineOption trustedCa(QStringLiteral("trusted-ca"),
                                       QStringLiteral("A CA file (PEM) the terminal trusts."),
                                       QStringLiteral("file"));
    parser.addOptions({cloud, merchant, simSecrets, linklyPort, fiservPort});
    const QCommandLineOption printerPort(
        QStringLiteral("printer-port"),
        QStringLiteral("The printer simulator's port on 127.0.0.1: the receipt printer."),
        QStringLiteral("port"));
    parser.addOptions({adyenPort, adyenBackendPort, adyenKeys, trustedCa, printerPort});
    // Ends the process itself on --help or an unknown option, so the options must all be added
    // before this call.
    parser.process(app);
    // QCommandLineParser has no notion of a required option, hence the check by hand.
    if (!parser.isSet(cloud) || !parser.isSet(merchant) || !parser.isSet(simSecrets)) {
        std::fprintf(stderr, "demo_setup: --cloud, --merchant and --sim-secrets are needed\n");
        return 2;
    }
    try {
        DemoTerminal terminal;
        terminal.cloudAddress = parser.value(cloud);
        terminal.merchantId = parser.value(merchant);
        // Read before apply runs, so an unreadable secrets file stops the setup before anything is
        // written.
        terminal.passwordSalt = DemoSetup::readPasswordSalt(parser.value(simSecrets));
        // An option left out has an empty value, which toInt turns into 0, and so does text that
        // is no number. 0 is what DemoTerminal takes as "leave this device alone".
        terminal.linklyPort = parser.value(linklyPort).toInt();
        terminal.fiservPort = parser.value(fiservPort).toInt();
        terminal.adyenPort = parser.value(adyenPort).toInt();
        terminal.adyenBackendPort = parser.value(adyenBackendPort).toInt();
        terminal.adyenKeysPath = parser.value(adyenKeys);
        terminal.trustedCertificatesPath = parser.value(trustedCa);
        terminal.printerPort = parser.value(printerPort).toInt();
        // Writes the deployment file, then the settings, then the secrets. A throw from a later
        // part leaves the earlier parts written.
        DemoSetup::apply(terminal);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "demo_setup: %s\n", e.what());
        return 1;
    }
    // Reached only when apply has returned, so a caller may take this line as success.
    std::printf("Demo terminal set up in %s\n", qPrintable(AppFolders::applicationSupport()));
    return 0;
}
