#include "support/child_process.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/event_loop_wait.h"
#include "support/printer_sim/printer_sim_process.h"
#include "support/recognition_sim/recognition_sim_process.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {
namespace simulator_lifetime_test {

// A simulator counts as gone once no process or only its unreaped zombie is
// left: a container's first process may never reap orphans.
bool gone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

// The test program starts a copy of itself in the role of a test that has
// started its simulators, kills that copy with SIGKILL mid-case, and then
// finds none of the copy's simulators left.
TEST(SimulatorLifetimeTest, NoSimulatorOutlivesAKilledTestProgram)
{
    const QString pidFile = qEnvironmentVariable("POS_SIMULATOR_LIFETIME_PIDS");
    if (!pidFile.isEmpty()) {
        // The killed copy: start the simulators, say their ids, and wait.
        QTemporaryDir folder;
        PrinterSimProcess printer(folder.path());
        ASSERT_TRUE(printer.start());
        RecognitionSimProcess recognition;
        ASSERT_NE(recognition.start(QStringLiteral("token")), 0);
        const qint64 cloud = CloudSimProcess::instance().processId();
        QFile out(pidFile + QStringLiteral(".part"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::number(cloud) + ' ' + QByteArray::number(printer.processId()) + ' ' +
                  QByteArray::number(recognition.processId()));
        out.close();
        ASSERT_TRUE(QFile::rename(pidFile + QStringLiteral(".part"), pidFile));
        QThread::sleep(120);
        return;
    }

    QTemporaryDir folder;
    const QString pids = folder.filePath(QStringLiteral("pids"));
    QProcess copy;
    endWithTestProgram(copy);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("POS_SIMULATOR_LIFETIME_PIDS"), pids);
    // The copy runs this one case, whichever share of the cases this run has.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=SimulatorLifetimeTest.NoSimulatorOutlivesAKilledTestProgram")});
    ASSERT_TRUE(copy.waitForStarted(30000));
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(pids) || copy.state() == QProcess::NotRunning; }, 90000));
    QFile file(pids);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the copy named no simulators";
    const QList<QByteArray> started = file.readAll().split(' ');
    ASSERT_EQ(started.size(), 3);
    for (const QByteArray &pid : started)
        ASSERT_FALSE(gone(pid.toLongLong())) << pid.toStdString();

    ::kill(pid_t(copy.processId()), SIGKILL);
    copy.waitForFinished(30000);
    for (const QByteArray &pid : started)
        EXPECT_TRUE(spinUntil([&] { return gone(pid.toLongLong()); }, 20000))
            << "simulator " << pid.toStdString() << " outlived its test program";
}

} // namespace simulator_lifetime_test
} // namespace
