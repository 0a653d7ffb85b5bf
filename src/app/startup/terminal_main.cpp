#include "terminal_main.h"

#include "startup/app_startup.h"
#include "startup/application_parts.h"
#include "core/guarded_zone.h"
#include "startup/ready_line.h"
#include "startup/screen_seams.h"

#include "utils/time/local_zone.h"

#include <QApplication>

int runTerminal(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    ReadyLine::markProcessStart();
    GuardedZone::installTerminateHandler();
    // The application keeps a reference to argc: it lives in this frame.
    GuardedApplication app(argc, argv);
    // The name fixes the data layer's folders.
    QApplication::setApplicationName(QStringLiteral("qivpos"));
    QApplication::setApplicationVersion(QStringLiteral(POS_APP_VERSION));
    bindScreenSeams();

    AppStartup startup(applicationStartupParts());
    // A desktop window has no default route of its own.
    GuardedZone::start(
        startup.run(chooseAppRole(QStringLiteral("/"), QApplication::arguments().mid(1))));
    return QApplication::exec();
}
