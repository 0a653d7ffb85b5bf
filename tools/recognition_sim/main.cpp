/*
 * Turns command line and environment into RecognitionSimOptions, starts a RecognitionSim, reports
 * its port on stdout and then runs the event loop. Problems raised as exceptions before the loop
 * starts go to stderr and end the program with code 1.
 */
#include "recognition_sim.h"

#include "common/pos_error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

// The recognition engine's stand-in. It can be started with no arguments as
// the engine program: the port and token then come from the environment. Its
// first line on stdout is one JSON object naming the port: it is ready.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Recognition engine simulator"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (RECOGNITION_SIM_PORT; 0 picks one)."),
                                  QStringLiteral("N"));
    const QCommandLineOption token(QStringLiteral("token"), QStringLiteral("Accepted token (RECOGNITION_SIM_TOKEN)."),
                                   QStringLiteral("TEXT"));
    const QCommandLineOption catalogue(QStringLiteral("catalogue"),
                                       QStringLiteral("JSON array of product codes to answer."), QStringLiteral("FILE"));
    const QCommandLineOption pictureBytes(QStringLiteral("picture-bytes"),
                                          QStringLiteral("Size of the picture RECOGNIZE leaves."), QStringLiteral("N"));
    parser.addOptions({port, token, catalogue, pictureBytes});
    // Ends the program itself on --help or an unknown option, so nothing below runs then.
    parser.process(app);
    try {
        RecognitionSimOptions options;
        // The option wins over the environment, and "0" applies only when the variable is not set
        // at all. A variable set to nothing fails the conversion below.
        const QString portText =
            parser.isSet(port) ? parser.value(port) : qEnvironmentVariable("RECOGNITION_SIM_PORT", QStringLiteral("0"));
        bool ok = false;
        options.port = quint16(portText.toUInt(&ok));
        if (!ok)
            throw PosError(QStringLiteral("the port is not a port number"));
        options.token = parser.isSet(token) ? parser.value(token) : qEnvironmentVariable("RECOGNITION_SIM_TOKEN");
        // Without the option the value is empty and converts to 0, which leaves the picture at its
        // smallest.
        options.pictureBytes = parser.value(pictureBytes).toLongLong();
        if (parser.isSet(catalogue)) {
            QFile file(parser.value(catalogue));
            if (!file.open(QIODevice::ReadOnly))
                throw PosError(QStringLiteral("cannot read ") + parser.value(catalogue));
            // Text that is not a JSON array yields no codes, and RECOGNIZE then answers with an
            // empty candidate list.
            for (const QJsonValue &code : QJsonDocument::fromJson(file.readAll()).array())
                options.catalogue.append(code.toString());
        } else {
            // The cloud simulator's demo catalogue numbers its products so.
            for (int i = 1; i <= 20; ++i)
                options.catalogue.append(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        }
        RecognitionSim sim(std::move(options));
        const quint16 listening = sim.start();
        // Printed only once start() has the port open, so a reader of this line can connect at
        // once. It names the real port even when 0 was asked for.
        std::printf("{\"port\": %u}\n", unsigned(listening));
        // Output to a pipe is buffered in blocks; without the flush the waiting parent would not
        // see the line while the event loop runs.
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "recognition_sim: %s\n", e.what());
        return 1;
    }
}
