/*
 * Runs the simulator as a child process and collects what it printed from its output folder.
 * start() waits for the ready line, which tells the port and perhaps a pseudo-terminal; the test
 * then prints to that port and fetches each job by number with awaitJob(). The waits spin the
 * event loop, so printing code in the test's own process keeps running meanwhile.
 */
#include "printer_sim_process.h"

#include "support/event_loop_wait.h"
#include "support/child_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

PrinterSimProcess::PrinterSimProcess(QString outFolder, QString mode, bool withPty)
    : m_folder(std::move(outFolder))
    , m_mode(std::move(mode))
    , m_withPty(withPty)
{
}

// Waits after the kill so that the child has ended before its QProcess is destroyed.
PrinterSimProcess::~PrinterSimProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PrinterSimProcess::start()
{
    // Only standard error is passed through to the test's output; standard output stays readable
    // here for the ready line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTestProgram(m_process);
    // Port 0 lets the system pick a free port, so parallel tests do not collide; the real number
    // comes back in the ready line.
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--out"), m_folder,
                          QStringLiteral("--mode"), m_mode};
    if (m_withPty)
        arguments.append(QStringLiteral("--pty"));
    m_process.start(QStringLiteral(POS_PRINTER_SIM_PATH), arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    // The closing newline is needed because output arrives in pieces: after "port=41" of
    // "port=41234" a looser pattern would already match and store 41. Without a pseudo-terminal
    // the second capture is empty.
    static const QRegularExpression s_ready(QStringLiteral("^printer_sim ready port=(\\d+)(?: pty=(\\S+))?\n"));
    QByteArray output;
    const bool ready = spinUntil([&] {
        output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = s_ready.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            m_ptyPath = match.captured(2);
        }
        // An early exit of the child also ends the wait; the port is then still 0 and start()
        // returns false.
        return m_port != 0 || m_process.state() == QProcess::NotRunning;
    });
    return ready && m_port != 0;
}

Json PrinterSimProcess::awaitJob(int number) const
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("job-%1.json").arg(number));
    Json job;
    spinUntil([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // A half-written file does not parse and yields null, so the polling goes on until the
        // JSON is complete.
        job = PosJson::tryParse(file.readAll()).value_or(Json());
        return !job.is_null();
    });
    return job;
}

// Reads once without waiting, and gives an empty string when the file cannot be opened.
QString PrinterSimProcess::transcript(int number) const
{
    QFile file(QDir(m_folder).filePath(QStringLiteral("job-%1.txt").arg(number)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList PrinterSimProcess::linesOf(const Json &job)
{
    QStringList lines;
    for (const Json &event : job.value("events", Json::array())) {
        if (event.value("kind", std::string()) != "line")
            continue;
        // A line may be split into runs, which are joined without a separator: "Total " and "9.50"
        // become "Total 9.50".
        QString text;
        for (const Json &run : event.value("runs", Json::array()))
            text += PosJson::toQString(run.value("text", Json("")));
        lines.append(text);
    }
    return lines;
}
