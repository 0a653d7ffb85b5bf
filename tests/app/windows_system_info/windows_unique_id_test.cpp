#include "windows_system_info/src/windows_system_info.h"
#include "windows_system_info/windows_unique_id.h"

#include "support/await_task.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace windows_unique_id_test {

const QByteArray s_machineId = "0123456789abcdef0123456789abcdef";

QString md5sum(const QString &text)
{
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" | md5sum | cut -d' ' -f1"),
                                              QStringLiteral("sh"), text});
    process.waitForFinished();
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

class WindowsUniqueIdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile out(m_dir.filePath("machine-id"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(s_machineId + "\n");
    }
    void TearDown() override
    {
        WindowsUniqueId::setInventorySource(defaultInventorySource());
        WindowsUniqueId::setDeviceIdSource(LinuxDeviceIdSource::system());
    }
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    void useMachineId(const QStringList &paths)
    {
        WindowsUniqueId::setDeviceIdSource(std::make_shared<LinuxDeviceIdSource>(paths, path("support")));
    }

    QTemporaryDir m_dir;
};

TEST_F(WindowsUniqueIdTest, TheIdentityIsTheDigestOfTheFirstDiskAndTheDeviceId)
{
    useMachineId({path("absent"), path("machine-id")});
    WindowsUniqueId::setInventorySource(
        std::make_shared<LinuxInventorySource>(QStringLiteral(POS_TEST_SOURCE_DIR "/support/sysroot")));
    const QString deviceId = WindowsUniqueId::windowsDeviceId();
    EXPECT_EQ(deviceId.size(), 32);
    EXPECT_EQ(deviceId, deviceId.toLower());
    EXPECT_NE(deviceId, QString::fromLatin1(s_machineId));

    EXPECT_EQ(awaitTask(WindowsUniqueId::getDiskId()), "S4EWNX0N123456");
    const QString identity = awaitTask(WindowsUniqueId::getUUid());
    EXPECT_EQ(identity, md5sum(QStringLiteral("S4EWNX0N123456") + deviceId));
    EXPECT_EQ(awaitTask(WindowsUniqueId::getUUid(QStringLiteral("S4EWNX0N123456"))), identity);
    // No disks: the digest of the device id alone.
    EXPECT_EQ(awaitTask(WindowsUniqueId::getUUid(QString())), md5sum(deviceId));
    WindowsUniqueId::setInventorySource(std::make_shared<FixedInventorySource>(QVariantMap()));
    EXPECT_EQ(awaitTask(WindowsUniqueId::getDiskId()), QString());
}

TEST_F(WindowsUniqueIdTest, WithoutAMachineIdAnInstallationIdIsMadeOnceOwnerOnly)
{
    const struct {
        const char *content;
    } invalid[] = {{""}, {"00000000000000000000000000000000"}, {"not-hex"}};
    QString first;
    for (const auto &c : invalid) {
        SCOPED_TRACE(c.content);
        QFile out(path("bad-machine-id"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        out.close();
        useMachineId({path("bad-machine-id")});
        const QString id = WindowsUniqueId::windowsDeviceId();
        EXPECT_EQ(id.size(), 32);
        if (first.isEmpty())
            first = id;
        EXPECT_EQ(id, first);
    }
    const QFileInfo kept(path("support/installation-id"));
    ASSERT_TRUE(kept.exists());
    EXPECT_EQ(kept.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // A valid machine id gives another id, derived from it.
    useMachineId({path("machine-id")});
    EXPECT_NE(WindowsUniqueId::windowsDeviceId(), first);
}

// The terminal's own start-up path on this machine's sources, in a process of
// its own with a home of its own: the same identity every time, and neither
// the disk serial nor the machine id left in any file it wrote.
TEST(IdentityHostTest, TheMachineGivesTheSameIdentityEveryStartAndKeepsItsFactsToItself)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    auto run = [&home](const QStringList &arguments) {
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(POS_IDENTITY_HOST), arguments);
        EXPECT_TRUE(host.waitForFinished(60000));
        EXPECT_EQ(host.exitCode(), 0);
        return QString::fromLatin1(host.readAllStandardOutput()).trimmed();
    };
    const QString identity = run({});
    EXPECT_EQ(identity.size(), 32);
    EXPECT_EQ(run({}), identity);
    const QString given = run({QStringLiteral("--disks-id"), QStringLiteral("GIVEN-1")});
    EXPECT_EQ(given.size(), 32);
    EXPECT_EQ(run({QStringLiteral("--disks-id"), QStringLiteral("GIVEN-1")}), given);

    QStringList secrets;
    QFile machineId(QStringLiteral("/etc/machine-id"));
    if (machineId.open(QIODevice::ReadOnly))
        secrets.append(QString::fromLatin1(machineId.readAll()).trimmed());
    WindowsSystemInfo info(std::make_shared<LinuxInventorySource>());
    QList<WindowsSystemInfoFeat> disksOnly{WindowsSystemInfoFeat::diskLayout};
    awaitTask(info.initWindowsInfo(disksOnly));
    if (!info.disks().isEmpty() && !info.disks().first().serialNumber.isEmpty())
        secrets.append(info.disks().first().serialNumber);
    QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        for (const QString &secret : secrets)
            EXPECT_FALSE(content.contains(secret.toLatin1())) << file.fileName().toStdString();
    }
}

} // namespace windows_unique_id_test
} // namespace
