#pragma once

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// A simulator or helper program a test starts must not outlive the test
// program, however that ends (a crash, a SIGKILL, a timeout's kill): the
// kernel sends the child SIGKILL when its parent dies. The signal is tied to
// the thread that starts the child, so start it from the main thread.
inline void endWithTestProgram(QProcess &process)
{
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        // Only async-signal-safe calls here: this runs between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the line above took effect.
        if (getppid() != parent)
            _exit(127);
    });
}

// A copy of this test program run to its end with only the cases of the
// filter and the variable set to "1", for a case that plays the copy's part
// when it finds the variable: how the copy ended and what it printed.
struct TestProgramCopy {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    std::string output;
};

inline TestProgramCopy runTestProgramCopy(const QString &filter, const QString &variable,
                                          int timeoutMs = 90000)
{
    QProcess copy;
    endWithTestProgram(copy);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, QStringLiteral("1"));
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=") + filter});
    TestProgramCopy ended;
    ended.finished = copy.waitForStarted(30000) && copy.waitForFinished(timeoutMs);
    ended.status = copy.exitStatus();
    ended.code = copy.exitCode();
    ended.output = copy.readAll().toStdString();
    return ended;
}
