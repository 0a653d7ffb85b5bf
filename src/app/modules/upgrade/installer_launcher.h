#pragma once

#include <QString>

#include <memory>

// Starts a checked update package as a process of its own that outlives the
// application. Tests put a recording launcher in its place.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;

    // True once the program runs; otherwise error says why.
    virtual bool start(const QString &program, QString *error) = 0;

    static InstallerLauncher &current();
    // nullptr restores the system's launcher.
    static void setCurrent(std::shared_ptr<InstallerLauncher> launcher);
};

// The program itself, detached, with no shell and no arguments.
class DetachedInstallerLauncher final : public InstallerLauncher {
public:
    bool start(const QString &program, QString *error) override;
};
