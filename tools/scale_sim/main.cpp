// scale_sim --type N --link PATH: one scale on a pty for manual runs; takes
// commands on stdin ("weight 1.234", "zero", "unstable", "overload",
// "garbage 64", "barcode 0123456789", "unplug", "replug").
#include "scale_simulator.h"

#include "utils/decimal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

// Runs the simulator and the stdin commands on one event loop, so the scale keeps answering the
// terminal between typed commands.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"type", "Scale type code.", "N", "4"});
    parser.addOption({"link", "Link to the slave side.", "PATH", "/tmp/scale_sim_tty"});
    parser.process(app);

    ScaleSimulator simulator(parser.value("type").toInt(), parser.value("link"));
    QTextStream out(stdout);
    // Qt::endl also flushes, so a script reading a pipe sees the path at once.
    out << "link " << simulator.linkPath() << " -> " << simulator.slavePath() << Qt::endl;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const QString line = in.readLine();
        // Null means end of input and quits; an empty line is not null and is reported as an
        // unknown command.
        if (line.isNull()) {
            app.quit();
            return;
        }
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        // value() gives an empty string when the word is absent, so a command without its argument
        // needs no check here.
        const QString command = words.value(0);
        const QString argument = words.value(1);
        if (command == "weight") {
            try {
                const Decimal weight = Decimal::parse(argument);
                // The simulator counts in thousandths: "1.234" becomes 1234. Text that does not
                // parse throws before weight or scenario change.
                simulator.setWeight(qint64((weight * Decimal::fromMantissa(1000, 0)).rounded(0).toString().toLongLong()));
                // Also leaves zero, unstable or overload, which would otherwise still decide what
                // is sent.
                simulator.setScenario(ScaleSimulator::Scenario::weight);
            } catch (const std::exception &) {
                out << "not a weight: " << argument << Qt::endl;
            }
        } else if (command == "zero") {
            simulator.setScenario(ScaleSimulator::Scenario::zero);
        } else if (command == "unstable") {
            simulator.setScenario(ScaleSimulator::Scenario::unstable);
        } else if (command == "overload") {
            simulator.setScenario(ScaleSimulator::Scenario::overload);
        } else if (command == "garbage") {
            simulator.sendGarbage(argument.toInt());
        } else if (command == "barcode") {
            // Types other than 7 and 8 send nothing for this.
            simulator.sendBarcode(argument);
        } else if (command == "unplug") {
            simulator.unplug();
        } else if (command == "replug") {
            simulator.replug();
            // A new pty can have another slave path, so it is printed again.
            out << "link " << simulator.linkPath() << " -> " << simulator.slavePath() << Qt::endl;
        } else {
            out << "unknown command: " << command << Qt::endl;
        }
    });
    QObject::connect(&simulator, &ScaleSimulator::bytesReceived, [&] {
        // Cleared after printing, so the next signal shows only new bytes.
        out << "received " << simulator.received().toHex(' ').toUpper() << Qt::endl;
        simulator.clearReceived();
    });
    return app.exec();
}
