/*
 * Supplies the shell's fallback settings and decides whether a terminal counts as set up.
 */
#include "shell_settings.h"

#include "common/service_locator.h"

QString ShellSettings::theme() const
{
    const QString name = themeName ? themeName() : QString();
    return name.isEmpty() ? QStringLiteral("blue") : name;
}

ShellSettings ShellSettings::current()
{
    if (const std::shared_ptr<ShellSettings> settings = ServiceLocator::find<ShellSettings>())
        return *settings;
    return {};
}

bool TerminalSetUp::complete() const
{
    if (merchantID.isEmpty() || machineSimpleFlag.isEmpty() || cloudServerAddress.isEmpty())
        return false;
    // The node address counts only when the terminal connects through a server node; otherwise it
    // may be empty.
    if (connectToServerNode && serverNodeAddress.isEmpty())
        return false;
    return !deptCode.isEmpty();
}
