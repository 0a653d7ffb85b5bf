/*
 * Hands out one launcher for the whole process: the one given to setCurrent(), or else a built-in
 * one that starts programs detached.
 */
#include "installer_launcher.h"

#include <QProcess>

namespace {

std::shared_ptr<InstallerLauncher> &installed()
{
    static std::shared_ptr<InstallerLauncher> launcher;
    return launcher;
}

} // namespace

// Do not keep the reference across setCurrent(), which may destroy the launcher it refers to.
InstallerLauncher &InstallerLauncher::current()
{
    static DetachedInstallerLauncher system;
    if (const auto &launcher = installed())
        return *launcher;
    return system;
}

void InstallerLauncher::setCurrent(std::shared_ptr<InstallerLauncher> launcher)
{
    installed() = std::move(launcher);
}

bool DetachedInstallerLauncher::start(const QString &program, QString *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments({});
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    // The caller may pass null when the reason is not wanted.
    if (error)
        *error = process.errorString();
    return false;
}
