#include "windows_system_info/windows_unique_id.h"

#include "support/temp_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
namespace windows_unique_id_test {

class SysfsDiskInventoryTest : public TempFolderFixture {
protected:
    void put(const QString &relative, const QByteArray &bytes)
    {
        const QString file = path(QStringLiteral("sys/") + relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    void device(const QString &disk) { QDir().mkpath(path(QStringLiteral("sys/block/") + disk + "/device")); }
    QString firstSerial() const { return SysfsDiskInventory(path("sys")).firstDiskSerial(); }
};

TEST_F(SysfsDiskInventoryTest, TheFirstDiskWithADeviceGivesItsSerial)
{
    EXPECT_EQ(firstSerial(), QString());

    // Loop devices have no device of their own.
    put("block/loop0/serial", "LOOP\n");
    EXPECT_EQ(firstSerial(), QString());

    // SCSI's serial page: four header bytes first.
    device("sdb");
    put("block/sdb/device/vpd_pg80", QByteArray("\x00\x80\x00\x08", 4) + "  ZA1B2C3D");
    EXPECT_EQ(firstSerial(), "ZA1B2C3D");

    device("nvme0n1");
    put("block/nvme0n1/device/serial", "S4EWNX0N123456     \n");
    EXPECT_EQ(firstSerial(), "S4EWNX0N123456");

    device("a_virtio");
    put("block/a_virtio/serial", "VIRT-7\n");
    EXPECT_EQ(firstSerial(), "VIRT-7");
}

TEST(WindowsUniqueIdTest, TheDeviceIdNeverShowsTheMachineIdAndIsEmptyWithoutIt)
{
    QTemporaryDir dir;
    const QString machineFile = dir.filePath("machine-id");
    {
        QFile out(machineFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("0123456789abcdef0123456789abcdef\n");
    }
    WindowsUniqueId::setMachineIdPathForTests(machineFile);
    const QString id = WindowsUniqueId::windowsDeviceId();
    EXPECT_EQ(id.size(), 32);
    EXPECT_EQ(id, id.toLower());
    EXPECT_NE(id, "0123456789abcdef0123456789abcdef");

    WindowsUniqueId::setMachineIdPathForTests(dir.filePath("absent"));
    EXPECT_EQ(WindowsUniqueId::windowsDeviceId(), QString());
    WindowsUniqueId::setMachineIdPathForTests(QStringLiteral("/etc/machine-id"));
}

} // namespace windows_unique_id_test
} // namespace
