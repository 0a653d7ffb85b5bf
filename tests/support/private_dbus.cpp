/*
 * Gives a test a message bus of its own, apart from the machine's. start() launches the daemon and
 * reads the bus address from its output; startFakeBluez() then hands that address to a second
 * child, so it must come after a successful start(). Both children are killed with the object.
 */
#include "support/private_dbus.h"

#include "support/event_loop_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

PrivateDbus::~PrivateDbus()
{
    // The service goes before the bus it is connected to.
    stop(m_bluez);
    stop(m_daemon);
}

void PrivateDbus::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(5000);
}

// Lets a test find out beforehand whether the machine has the daemon.
bool PrivateDbus::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

bool PrivateDbus::start()
{
    // Its complaints (as root it cannot raise its file limit) are not the test's.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    // Without forking, the daemon stays the direct child that kill() reaches. Descriptor 1 is
    // standard output, where the address is read below.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000))
        return false;
    QByteArray output;
    spinUntil([&] {
        output += m_daemon.readAllStandardOutput();
        // The address is whole only once its newline has come; a daemon that exits ends the wait
        // early.
        return output.contains('\n') || m_daemon.state() == QProcess::NotRunning;
    });
    m_address = QString::fromUtf8(output.left(output.indexOf('\n'))).trimmed();
    return !m_address.isEmpty();
}

bool PrivateDbus::startFakeBluez(const QByteArray &objectsJson, const QString &folder)
{
    const QString objects = QDir(folder).filePath(QStringLiteral("bluez-objects.json"));
    QFile file(objects);
    // A short write counts as a failure too, so the child never gets a cut-off object list.
    if (!file.open(QIODevice::WriteOnly) || file.write(objectsJson) != objectsJson.size())
        return false;
    // Closing flushes the buffered data before the child opens the file.
    file.close();
    m_bluez.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_bluez.start(QCoreApplication::applicationDirPath() + QStringLiteral("/fake_bluez"), {m_address, objects});
    if (!m_bluez.waitForStarted(10000))
        return false;
    QByteArray output;
    spinUntil([&] {
        output += m_bluez.readAllStandardOutput();
        return output.contains("fake_bluez ready\n") || m_bluez.state() == QProcess::NotRunning;
    });
    // Checked again because the wait also ends when the child exits.
    return output.contains("fake_bluez ready\n");
}
