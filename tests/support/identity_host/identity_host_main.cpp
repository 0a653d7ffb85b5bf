// Prints the machine identity computed from this machine's own sources, as a
// terminal would at start-up: `identity_host [--disks-id <serial>]`.

#include "windows_system_info/windows_unique_id.h"

#include <QCoreApplication>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <optional>

namespace {

QCoro::Task<> printIdentity(std::optional<QString> disksId)
{
    const QString identity = co_await WindowsUniqueId::getUUid(std::move(disksId));
    std::printf("%s\n", qPrintable(identity));
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::optional<QString> disksId;
    const QStringList arguments = app.arguments();
    const qsizetype flag = arguments.indexOf(QStringLiteral("--disks-id"));
    if (flag >= 0 && flag + 1 < arguments.size())
        disksId = arguments[flag + 1];
    // Held until the loop ends, so the run is never dropped half-way.
    std::optional<QCoro::Task<>> run;
    QTimer::singleShot(0, [&run, disksId] { run.emplace(printIdentity(disksId)); });
    return app.exec();
}
