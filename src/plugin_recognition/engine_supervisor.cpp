#include "engine_supervisor.h"

#include "common/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

namespace {

QString stdoutFile(const QString &folder) { return QDir(folder).filePath(QStringLiteral("recognition-engine.stdout.log")); }
QString stderrFile(const QString &folder) { return QDir(folder).filePath(QStringLiteral("recognition-engine.stderr.log")); }

QString readLog(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.read(64 * 1024)) : QString();
}

// Running, not merely a zombie waiting for its parent.
bool alive(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

} // namespace

LinuxEngineSupervisor::LinuxEngineSupervisor(QString program, QString logFolder)
    : m_program(std::move(program))
    , m_logFolder(std::move(logFolder))
{
}

QString LinuxEngineSupervisor::programName() const
{
    return QFileInfo(m_program).fileName();
}

bool LinuxEngineSupervisor::programExists() const
{
    return !m_program.isEmpty() && QFileInfo(m_program).isFile();
}

QList<qint64> LinuxEngineSupervisor::runningProcesses() const
{
    QList<qint64> pids;
    const QString program = QFileInfo(m_program).canonicalFilePath();
    if (alive(m_started))
        pids.append(m_started);
    if (program.isEmpty())
        return pids;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == m_started)
            continue;
        if (QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget() == program && alive(pid))
            pids.append(pid);
    }
    return pids;
}

bool LinuxEngineSupervisor::isRunning(const RecognitionLog &log)
{
    const bool running = !runningProcesses().isEmpty();
    log(programName() + (running ? QStringLiteral(" is running.") : QStringLiteral(" is not running.")));
    return running;
}

bool LinuxEngineSupervisor::start(QString *error)
{
    QDir().mkpath(m_logFolder);
    QProcess process;
    process.setProgram(m_program);
    process.setArguments({});
    process.setStandardOutputFile(stdoutFile(m_logFolder));
    process.setStandardErrorFile(stderrFile(m_logFolder));
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        if (error)
            *error = process.errorString();
        return false;
    }
    m_started = pid;
    return true;
}

std::pair<QString, QString> LinuxEngineSupervisor::output() const
{
    return {readLog(stdoutFile(m_logFolder)), readLog(stderrFile(m_logFolder))};
}

QCoro::Task<bool> LinuxEngineSupervisor::stop(RecognitionLog log)
{
    const QList<qint64> pids = runningProcesses();
    for (const qint64 pid : pids)
        ::kill(pid_t(pid), SIGTERM);
    if (!pids.isEmpty())
        co_await clockDelay(2000);
    for (const qint64 pid : runningProcesses())
        ::kill(pid_t(pid), SIGKILL);
    const bool gone = runningProcesses().isEmpty();
    if (gone) {
        m_started = 0;
        log(QStringLiteral("Successfully killed %1.").arg(programName()));
    } else {
        log(QStringLiteral("Failed to kill %1. Exit code: 1").arg(programName()));
    }
    co_return gone;
}
