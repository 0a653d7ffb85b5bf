#include "windows_unique_id.h"

#include "common/logging/log_util.h"
#include "utils/md5.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

// Fixed per application, so that another program keyed with the same
// machine id derives another value.
const QByteArray s_applicationId = QByteArrayLiteral("qivpos/windows-device-id/1");

std::shared_ptr<DiskInventory> &diskInventory()
{
    static std::shared_ptr<DiskInventory> inventory = std::make_shared<SysfsDiskInventory>();
    return inventory;
}

QString &machineIdPath()
{
    static QString path = QStringLiteral("/etc/machine-id");
    return path;
}

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

// SCSI's unit serial number page: four header bytes, then the serial.
QString vpdSerial(const QByteArray &page)
{
    if (page.size() <= 4)
        return {};
    return QString::fromLatin1(page.mid(4)).trimmed();
}

// Outside the coroutine: GCC 12 miscompiles a capturing lambda made in one.
QFuture<QString> queryFirstDisk(std::shared_ptr<DiskInventory> inventory)
{
    return QtConcurrent::run([inventory = std::move(inventory)] { return inventory->firstDiskSerial(); });
}

} // namespace

SysfsDiskInventory::SysfsDiskInventory(QString sysRoot)
    : m_sysRoot(std::move(sysRoot))
{
}

QString SysfsDiskInventory::firstDiskSerial() const
{
    const QDir block(m_sysRoot + QStringLiteral("/block"));
    const QStringList names = block.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString disk = block.filePath(name);
        if (!QFileInfo::exists(disk + QStringLiteral("/device")))
            continue;
        for (const char *file : {"/serial", "/device/serial"}) {
            const QString serial =
                QString::fromLatin1(readSmallFile(disk + QLatin1String(file))).trimmed();
            if (!serial.isEmpty())
                return serial;
        }
        const QString serial = vpdSerial(readSmallFile(disk + QStringLiteral("/device/vpd_pg80")));
        if (!serial.isEmpty())
            return serial;
    }
    return {};
}

QCoro::Task<QString> WindowsUniqueId::getDiskId()
{
    const std::shared_ptr<DiskInventory> inventory = diskInventory();
    if (!inventory)
        co_return QString();
    try {
        co_return co_await queryFirstDisk(inventory);
    } catch (const std::exception &e) {
        logD(QStringLiteral("getDiskId error: %1").arg(QString::fromUtf8(e.what())));
    }
    co_return QString();
}

QCoro::Task<QString> WindowsUniqueId::getUUid(std::optional<QString> diskSerial)
{
    QString serial;
    if (diskSerial)
        serial = *diskSerial;
    else
        serial = co_await getDiskId();
    co_return generateMd5(serial + windowsDeviceId());
}

QString WindowsUniqueId::windowsDeviceId()
{
    const QByteArray machineId = readSmallFile(machineIdPath()).trimmed();
    if (machineId.isEmpty())
        return {};
    const QByteArray mac =
        QMessageAuthenticationCode::hash(s_applicationId, machineId, QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.left(16).toHex());
}

void WindowsUniqueId::setDiskInventory(std::shared_ptr<DiskInventory> inventory)
{
    diskInventory() = std::move(inventory);
}

void WindowsUniqueId::setMachineIdPathForTests(const QString &path)
{
    machineIdPath() = path;
}
