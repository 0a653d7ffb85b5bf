/*
 * Runs the cloud simulator as a child process and blocks until it reports its port in a line of
 * JSON. The base URL is built from that port, so it is of use only after start has returned.
 * Processor time is read from /proc by process id, which needs the child to be still running.
 */
#include "sim_process.h"

#include "common/json.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

SimProcess::~SimProcess()
{
    stop();
}

void SimProcess::start(const QString &storePath, const QString &logPath, qint64 products,
                       quint64 seed, const QString &merchant)
{
    if (!QFile::exists(storePath))
        std::printf("seeding %lld products into %s (first run only)\n",
                    static_cast<long long>(products), qPrintable(storePath));
    m_process.setProgram(QStringLiteral(POS_CLOUD_SIM_PATH));
    m_process.setArguments({QStringLiteral("--db"), storePath, QStringLiteral("--products"),
                            QString::number(products), QStringLiteral("--seed"),
                            QString::number(seed), QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--merchant"), merchant});
    m_process.setStandardErrorFile(logPath);
    m_process.start();
    QByteArray line;
    // Seeding a large catalogue takes minutes; the ready line follows it.
    while (!line.contains('\n')) {
        // Output may arrive in pieces, so they are joined until a line is complete; the half hour
        // applies to each wait, not to the whole start.
        if (!m_process.waitForReadyRead(30 * 60 * 1000)) {
            std::fprintf(stderr, "the cloud simulator gave no ready line; see %s\n",
                         qPrintable(logPath));
            std::exit(1);
        }
        line += m_process.readAllStandardOutput();
    }
    const Json ready = PosJson::parse(line.left(line.indexOf('\n')));
    m_port = quint16(ready.at("port").get<int>());
}

void SimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Ten seconds to end by itself, then a kill; the last wait collects the ended process.
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(10000);
}

QString SimProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

double SimProcess::cpuSeconds() const
{
    // Once the child has stopped its id is 0, the file does not open and the result is 0.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command name, which may hold blanks: utime and
    // stime are the 12th and 13th of them.
    const QByteArray text = stat.readAll();
    // Searching for the last bracket copes with brackets inside the name; the 2 skips it and the
    // blank, so fields[0] is the state.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = double(fields[11].toLongLong() + fields[12].toLongLong());
    // At 100 ticks a second, 250 + 50 ticks make 3.0 s.
    return ticks / double(sysconf(_SC_CLK_TCK));
}
