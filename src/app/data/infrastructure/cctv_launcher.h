#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Starts the shop's CCTV client on a moment of a sale. The client is started
// directly with its arguments, never through a shell, and the arguments are
// never logged: one of them is the camera password the client requires.
// Tests put a recording launcher in place of the process one.
class CctvLauncher {
public:
    virtual ~CctvLauncher() = default;

    // Whether the client was started.
    virtual bool start(const QString &program, const QStringList &arguments) = 0;

    static CctvLauncher &current();
    // Puts a launcher in place (nullptr brings the process launcher back).
    static void setCurrent(std::shared_ptr<CctvLauncher> launcher);
};
