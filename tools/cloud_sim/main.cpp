/*
 * Reads the command line into one options object, starts the simulator with it and then hands
 * control to the event loop. Nothing goes to stdout before the server is bound, so a parent
 * process can wait for the first line and take the real port from it. A bad option value or a
 * failed start is thrown as an exception, caught at the end of main, written to stderr and turned
 * into exit code 1.
 */
#include "cloud_sim.h"

#include "common/pos_error.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// The cloud simulator: serves the terminal's cloud REST resources on loopback.
// Its first line on stdout is one JSON object naming the port: it is ready.
int main(int argc, char **argv)
{
    // The application object comes first: process() reads the arguments from it and exec() runs
    // its event loop.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cloud_sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cloud simulator of the point-of-sale terminal"));
    parser.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("The store."),
                                QStringLiteral("FILE"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address (127.0.0.1)."), QStringLiteral("ADDR"),
                                    QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port; 0 picks a free one."), QStringLiteral("N"),
                                  QStringLiteral("0"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Seed the demo catalogue."));
    const QCommandLineOption products(QStringLiteral("products"),
                                      QStringLiteral("Seed N products instead of the demo's."),
                                      QStringLiteral("N"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Catalogue seed."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption merchant(QStringLiteral("merchant"), QStringLiteral("Merchant id."),
                                      QStringLiteral("ID"), QStringLiteral("DEMO-MERCHANT"));
    const QCommandLineOption secrets(
        QStringLiteral("secrets"),
        QStringLiteral("Owner-only file of the password salt and token key."),
        QStringLiteral("FILE"));
    const QCommandLineOption lifetime(QStringLiteral("token-lifetime"),
                                      QStringLiteral("Access token lifetime."),
                                      QStringLiteral("SECONDS"), QStringLiteral("3600"));
    const QCommandLineOption adminToken(
        QStringLiteral("admin-token"),
        QStringLiteral("Needed for the admin route beyond loopback."), QStringLiteral("TOKEN"));
    parser.addOptions(
        {db, listen, port, demo, products, seed, merchant, secrets, lifetime, adminToken});
    // process() deals with --help itself and ends the program on an unknown option, so nothing
    // below runs in those cases.
    parser.process(app);

    try {
        SimOptions options;
        options.dbPath = parser.value(db);
        options.listen = parser.value(listen);
        // One flag serves all the conversions. Each call sets it anew, so it has to be tested
        // before the next conversion overwrites it.
        bool ok = true;
        options.port = quint16(parser.value(port).toUInt(&ok));
        if (!ok)
            throw PosError(QStringLiteral("--port is not a port number"));
        options.demo = parser.isSet(demo);
        // The count stays unset without the option, so that an explicit 0 can be told from no
        // option at all. 0 passes the check; "-1" and "abc" are refused.
        if (parser.isSet(products)) {
            options.products = parser.value(products).toLongLong(&ok);
            if (!ok || *options.products < 0)
                throw PosError(QStringLiteral("--products is not a count"));
        }
        options.seed = parser.value(seed).toULongLong(&ok);
        if (!ok)
            throw PosError(QStringLiteral("--seed is not a number"));
        options.merchant = parser.value(merchant);
        options.secretsPath = parser.value(secrets);
        options.tokenLifetimeSeconds = parser.value(lifetime).toLongLong(&ok);
        // Unlike the product count, 0 is refused here: a lifetime is at least one second.
        if (!ok || options.tokenLifetimeSeconds <= 0)
            throw PosError(QStringLiteral("--token-lifetime is not a number of seconds"));
        options.adminToken = parser.value(adminToken);

        // The simulator lives in this block and has to outlast exec(), which is why the loop runs
        // inside the try.
        CloudSim sim(options);
        // With --port 0 the number is known only after binding, so the ready line carries the
        // returned port and not the one from the options.
        const quint16 bound = sim.start();
        Json ready = Json::object();
        ready["port"] = bound;
        ready["merchantId"] = sim.merchant();
        std::printf("%s\n", PosJson::dumpUtf8(ready).constData());
        // Stdout is usually block-buffered when it is a pipe. Without the flush the line could sit
        // in the buffer while exec() runs, and the waiting reader would never see it.
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cloud_sim: %s\n", exceptionText(e).toUtf8().constData());
        return 1;
    }
}
