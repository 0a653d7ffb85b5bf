#include "windows_unique_id.h"

#include "windows_system_info/src/windows_system_info.h"

#include "common/app_folders.h"
#include "common/logging/log_util.h"
#include "utils/md5.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Fixed per application, so that another program keyed with the same
// machine id derives another value.
const QByteArray s_applicationId = QByteArrayLiteral("qivpos/windows-device-id/1");

std::shared_ptr<InventorySource> &inventorySource()
{
    static std::shared_ptr<InventorySource> source = defaultInventorySource();
    return source;
}

// One inventory for the event-loop thread. Each call holds it, so a source
// swapped by a test never frees one that a suspended call still uses; the
// holder is never destroyed, as it may outlive the application object.
std::shared_ptr<WindowsSystemInfo> &sharedInventory()
{
    static auto *holder = new std::shared_ptr<WindowsSystemInfo>();
    return *holder;
}

std::shared_ptr<WindowsSystemInfo> inventory()
{
    std::shared_ptr<WindowsSystemInfo> &info = sharedInventory();
    if (!info)
        info = std::make_shared<WindowsSystemInfo>(inventorySource());
    return info;
}

std::shared_ptr<DeviceIdSource> &deviceIdSource()
{
    static std::shared_ptr<DeviceIdSource> source = LinuxDeviceIdSource::system();
    return source;
}

// 32 hexadecimal digits, not all zero: the 128-bit value, else empty.
QByteArray id128(const QByteArray &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{32}$"));
    const QByteArray trimmed = text.trimmed();
    if (!hex.match(QString::fromLatin1(trimmed)).hasMatch() || trimmed.count('0') == 32)
        return {};
    return QByteArray::fromHex(trimmed);
}

QByteArray readSmall(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(256);
}

QByteArray installationId(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("installation-id"));
    if (const QByteArray stored = id128(readSmall(path)); !stored.isEmpty())
        return stored;
    QByteArray fresh(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(fresh.data()),
                                         reinterpret_cast<quint32 *>(fresh.data() + fresh.size()));
    QDir().mkpath(folder);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(fresh.toHex() + '\n') != 33) {
        logI(QStringLiteral("cannot keep the installation id in %1").arg(folder));
        return fresh;
    }
    logI(QStringLiteral("no machine id: a new installation id is kept"));
    return fresh;
}

} // namespace

LinuxDeviceIdSource::LinuxDeviceIdSource(QStringList machineIdPaths, QString installationFolder)
    : m_machineIdPaths(std::move(machineIdPaths))
    , m_installationFolder(std::move(installationFolder))
{
}

std::shared_ptr<LinuxDeviceIdSource> LinuxDeviceIdSource::system()
{
    return std::make_shared<LinuxDeviceIdSource>(
        QStringList{QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")},
        AppFolders::applicationSupport());
}

QString LinuxDeviceIdSource::deviceId()
{
    QByteArray key;
    for (const QString &path : m_machineIdPaths) {
        key = id128(readSmall(path));
        if (!key.isEmpty())
            break;
    }
    if (key.isEmpty())
        key = installationId(m_installationFolder);
    const QByteArray mac = QMessageAuthenticationCode::hash(s_applicationId, key, QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.left(16).toHex());
}

QCoro::Task<QString> WindowsUniqueId::getDiskId()
{
    const std::shared_ptr<WindowsSystemInfo> keep = inventory();
    WindowsSystemInfo &info = *keep;
    bool held = co_await info.isInitialized();
    if (!held) {
        QList<WindowsSystemInfoFeat> disksOnly;
        disksOnly.append(WindowsSystemInfoFeat::diskLayout);
        try {
            QCoro::Task<> run = info.initWindowsInfo(std::move(disksOnly));
            co_await std::move(run);
        } catch (const std::exception &e) {
            if (QString::fromUtf8(e.what()).contains(QLatin1String("Concurrent init calls")))
                throw;
            logD(QStringLiteral("getDiskId error: %1").arg(QString::fromUtf8(e.what())));
        }
        held = co_await info.isInitialized();
    }
    const QList<sysinfo::DiskLayoutInfo> disks = info.disks();
    if (!held || disks.isEmpty())
        co_return QString();
    co_return disks.first().serialNumber;
}

QCoro::Task<QString> WindowsUniqueId::getUUid(std::optional<QString> disksId)
{
    QString serial;
    if (disksId)
        serial = *disksId;
    else
        serial = co_await getDiskId();
    co_return generateMd5(serial + windowsDeviceId());
}

QString WindowsUniqueId::windowsDeviceId()
{
    const std::shared_ptr<DeviceIdSource> source = deviceIdSource();
    return source ? source->deviceId() : QString();
}

void WindowsUniqueId::setInventorySource(std::shared_ptr<InventorySource> source)
{
    inventorySource() = std::move(source);
    // The held records came from the old source.
    sharedInventory().reset();
}

void WindowsUniqueId::setDeviceIdSource(std::shared_ptr<DeviceIdSource> source)
{
    deviceIdSource() = std::move(source);
}
