/*
 * Starts the simulated printer from command line options and runs it until the event loop ends.
 * The server is set up before it listens, and the ready line is printed only once the port and, if
 * asked for, the pseudo-terminal are open, so a script can wait for that line. After that, one
 * line is printed for each job.
 */
#include "printer_sim_server.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    // The previews draw text; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A receipt printer on loopback: decodes what it is sent."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port, 0 for any free one."),
                                        QStringLiteral("port"), QStringLiteral("9100"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the jobs' files."),
                                       QStringLiteral("dir"), QDir::currentPath());
    const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("accept, close or stall."),
                                        QStringLiteral("mode"), QStringLiteral("accept"));
    const QCommandLineOption ptyOption(QStringLiteral("pty"),
                                       QStringLiteral("Also a serial printer on a pseudo-terminal (its path is in the ready line)."));
    const QCommandLineOption dotsOption(QStringLiteral("dots"),
                                        QStringLiteral("Paper width in dots for the previews (576 on 80 mm)."),
                                        QStringLiteral("dots"), QStringLiteral("576"));
    parser.addOptions({portOption, outOption, modeOption, ptyOption, dotsOption});
    parser.process(app);

    PrinterSimServer server;
    server.setOutputFolder(parser.value(outOption));
    // Text that is no number reads as 0 and so becomes 96, the narrowest preview.
    server.setPreviewDots(std::clamp(parser.value(dotsOption).toInt(), 96, 2400));
    // Any other word leaves the server in the mode it starts with.
    const QString mode = parser.value(modeOption);
    if (mode == u"close")
        server.setMode(PrinterSimServer::Mode::closeAtOnce);
    else if (mode == u"stall")
        server.setMode(PrinterSimServer::Mode::stall);
    if (!server.listen(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "printer_sim: cannot listen on port %s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    if (parser.isSet(ptyOption) && !server.openPty()) {
        std::fprintf(stderr, "printer_sim: cannot open a pseudo-terminal\n");
        return 1;
    }
    QTextStream out(stdout);
    // Prints the server's own port, as with port 0 the system picks one. Qt::endl flushes, so the
    // line gets through a pipe at once.
    out << "printer_sim ready port=" << server.port();
    if (!server.ptyPath().isEmpty())
        out << " pty=" << server.ptyPath();
    out << Qt::endl;
    // out and server are captured by reference; both live in main until exec returns. index + 1
    // matches the number in the job's file names.
    QObject::connect(&server, &PrinterSimServer::jobReceived, &server, [&out, &server](int index) {
        out << "job " << index + 1 << ": " << server.jobs().at(index).bytes.size() << " bytes" << Qt::endl;
    });
    return app.exec();
}
