#pragma once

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
