#include "windows_system_info.h"

#include "common/pos_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QSet>
#include <QSysInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <pwd.h>
#include <unistd.h>

using namespace sysinfo;

namespace {

const char *const s_featNames[] = {"all",     "username", "diskLayout", "gpu",    "memory", "network",
                                   "baseboard", "chassis", "cpu",        "system", "bios",   "os"};

QList<WindowsSystemInfoFeat> everyFeat()
{
    QList<WindowsSystemInfoFeat> feats;
    for (int i = 1; i <= int(WindowsSystemInfoFeat::os); ++i)
        feats.append(WindowsSystemInfoFeat(i));
    return feats;
}

QList<WindowsSystemInfoFeat> expanded(const QList<WindowsSystemInfoFeat> &features)
{
    return features.contains(WindowsSystemInfoFeat::all) ? everyFeat() : features;
}

QVariantList listOf(const QList<QVariantMap> &records)
{
    QVariantList list;
    for (const QVariantMap &record : records)
        list.append(record);
    return list;
}

QList<QVariantMap> recordsOf(const QVariant &value)
{
    QList<QVariantMap> records;
    for (const QVariant &entry : value.toList())
        records.append(entry.toMap());
    return records;
}

// ---- PowerShell ----

struct Query {
    WindowsSystemInfoFeat feat;
    const char *key;
    const char *command;
    bool list;
};

const Query s_queries[] = {
    {WindowsSystemInfoFeat::system, "system", "Get-WmiObject Win32_ComputerSystemProduct | select UUID | fl", false},
    {WindowsSystemInfoFeat::bios, "bios", "Get-WmiObject Win32_bios | select Description,Version,Manufacturer,ReleaseDate,BuildNumber,SerialNumber | fl", false},
    {WindowsSystemInfoFeat::baseboard, "baseboard", "Get-WmiObject Win32_BaseBoard | select Manufacturer,Model,SerialNumber,Version | fl", false},
    {WindowsSystemInfoFeat::chassis, "chassis", "Get-WmiObject Win32_SystemEnclosure | select Model,Manufacturer,ChassisTypes,Version,SerialNumber,PartNumber,SKU | fl", false},
    {WindowsSystemInfoFeat::os, "os", "Get-WmiObject Win32_OperatingSystem | select BuildNumber,Caption,CSName,OSArchitecture,SerialNumber | fl", false},
    {WindowsSystemInfoFeat::cpu, "cpu", "Get-WmiObject Win32_Processor | select Description,Manufacturer,MaxClockSpeed,Name,NumberOfCores,SocketDesignation,NumberOfLogicalProcessors,L2CacheSize,L3CacheSize,Revision | fl", false},
    {WindowsSystemInfoFeat::network, "net", "Get-WmiObject Win32_NetworkAdapter | select Name,Manufacturer,MACAddress,PhysicalAdapter,NetConnectionID | fl", true},
    {WindowsSystemInfoFeat::diskLayout, "disklayout", "Get-WmiObject Win32_DiskDrive | select SerialNumber | fl", true},
    {WindowsSystemInfoFeat::memory, "memlayout", "Get-WmiObject Win32_PhysicalMemory | select SerialNumber | fl", true},
};

const std::pair<const char *, const char *> s_graphicsQueries[] = {
    {"videoControllers", "Get-WmiObject win32_VideoController | fl *"},
    {"desktopMonitors", "Get-WmiObject win32_desktopmonitor | fl *"},
    {"basicDisplayParams", "Get-CimInstance -Namespace root\\WMI -ClassName WmiMonitorBasicDisplayParams | fl"},
    {"connectionParams", "Get-CimInstance -Namespace root\\WMI -ClassName WmiMonitorConnectionParams | fl"},
    {"screens", "Add-Type -AssemblyName System.Windows.Forms; [System.Windows.Forms.Screen]::AllScreens"},
};

// ---- Linux ----

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(65536)).trimmed();
}

// "01/15/2023" as WMI writes dates, so the records read yyyy-mm-dd.
QString wmiDate(const QString &date)
{
    const QStringList parts = date.split(QLatin1Char('/'));
    if (parts.size() != 3 || parts[2].size() != 4)
        return {};
    return parts[2] + parts[0].rightJustified(2, QLatin1Char('0')) + parts[1].rightJustified(2, QLatin1Char('0'))
        + QStringLiteral("000000.000000+000");
}

QString loginName()
{
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

QString osReleaseName(const QString &root)
{
    for (const QString &line : readText(root + QStringLiteral("etc/os-release")).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("PRETTY_NAME="))) {
            QString value = line.mid(12).trimmed();
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// "512K" in kilobytes, as WMI gives cache sizes.
QString cacheKilobytes(const QString &size)
{
    QString digits = size;
    int factor = 1;
    if (digits.endsWith(QLatin1Char('K')))
        digits.chop(1);
    else if (digits.endsWith(QLatin1Char('M'))) {
        digits.chop(1);
        factor = 1024;
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? QString::number(value * factor) : QString();
}

QVariantMap linuxCpu(const QString &root)
{
    QVariantMap cpu;
    int logical = 0;
    QSet<QString> cores; // "physical id/core id" pairs
    QString physicalId;
    QString coresPerSocket;
    for (const QString &line : readText(root + QStringLiteral("proc/cpuinfo")).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (name == QLatin1String("processor"))
            ++logical;
        else if (name == QLatin1String("model name") && !cpu.contains(QStringLiteral("Name")))
            cpu.insert(QStringLiteral("Name"), value);
        else if (name == QLatin1String("vendor_id") && !cpu.contains(QStringLiteral("Manufacturer")))
            cpu.insert(QStringLiteral("Manufacturer"), value);
        else if (name == QLatin1String("cpu cores"))
            coresPerSocket = value;
        else if (name == QLatin1String("physical id"))
            physicalId = value;
        else if (name == QLatin1String("core id"))
            cores.insert(physicalId + QLatin1Char('/') + value);
    }
    if (logical > 0)
        cpu.insert(QStringLiteral("NumberOfLogicalProcessors"), QString::number(logical));
    if (!cores.isEmpty())
        cpu.insert(QStringLiteral("NumberOfCores"), QString::number(cores.size()));
    else if (!coresPerSocket.isEmpty())
        cpu.insert(QStringLiteral("NumberOfCores"), coresPerSocket);
    bool ok = false;
    const qint64 khz =
        readText(root + QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")).toLongLong(&ok);
    if (ok)
        cpu.insert(QStringLiteral("MaxClockSpeed"), QString::number(khz / 1000));
    const QDir caches(root + QStringLiteral("sys/devices/system/cpu/cpu0/cache"));
    for (const QString &index : caches.entryList({QStringLiteral("index*")}, QDir::Dirs, QDir::Name)) {
        const QString level = readText(caches.filePath(index + QStringLiteral("/level")));
        const QString size = cacheKilobytes(readText(caches.filePath(index + QStringLiteral("/size"))));
        if ((level == QLatin1String("2") || level == QLatin1String("3")) && !size.isEmpty())
            cpu.insert(QStringLiteral("L%1CacheSize").arg(level), size);
    }
    return cpu;
}

QList<QVariantMap> linuxNetwork(const QString &root)
{
    QList<QVariantMap> adapters;
    const QDir net(root + QStringLiteral("sys/class/net"));
    for (const QString &name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (name == QLatin1String("lo"))
            continue;
        const QString folder = net.filePath(name);
        QVariantMap adapter;
        adapter.insert(QStringLiteral("Name"), name);
        // As the line parser gives a MAC: its pairs joined by blanks.
        const QString mac = readText(folder + QStringLiteral("/address")).toUpper();
        adapter.insert(QStringLiteral("MACAddress"), QString(mac).replace(QLatin1Char(':'), QLatin1Char(' ')));
        adapter.insert(QStringLiteral("NetConnectionID"),
                       QFileInfo::exists(folder + QStringLiteral("/wireless")) ? QStringLiteral("Wi-Fi")
                                                                               : QStringLiteral("Ethernet"));
        adapter.insert(QStringLiteral("PhysicalAdapter"),
                       QFileInfo::exists(folder + QStringLiteral("/device")) ? QStringLiteral("True")
                                                                             : QStringLiteral("False"));
        adapters.append(adapter);
    }
    return adapters;
}

bool virtualBlockDevice(const QString &name)
{
    for (const char *prefix : {"loop", "ram", "zram", "md", "dm-"}) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

QString udevSerial(const QString &root, const QString &device)
{
    const QString dev = readText(device + QStringLiteral("/dev"));
    if (dev.isEmpty())
        return {};
    const QString data = readText(root + QStringLiteral("run/udev/data/b") + dev);
    for (const QString &line : data.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("E:ID_SERIAL_SHORT=")))
            return line.mid(18).trimmed();
    }
    return {};
}

QList<QVariantMap> linuxDisks(const QString &root)
{
    QList<QVariantMap> disks;
    const QDir block(root + QStringLiteral("sys/block"));
    for (const QString &name : block.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString folder = block.filePath(name);
        if (virtualBlockDevice(name) || !QFileInfo::exists(folder + QStringLiteral("/device"))
            || readText(folder + QStringLiteral("/removable")) == QLatin1String("1"))
            continue;
        QString serial = udevSerial(root, folder);
        if (serial.isEmpty())
            serial = readText(folder + QStringLiteral("/device/serial"));
        disks.append(QVariantMap{{QStringLiteral("SerialNumber"), serial}});
    }
    return disks;
}

QString dmi(const QString &root, const char *name)
{
    return readText(root + QStringLiteral("sys/class/dmi/id/") + QLatin1String(name));
}

// ---- The run, on the worker ----

struct RunResult {
    std::optional<AllInfo> all;
    std::optional<DeviceStaticinfo> flat;
    QString error;
};

RunResult runInventory(std::shared_ptr<InventorySource> source, QList<WindowsSystemInfoFeat> features)
{
    RunResult result;
    try {
        const InventoryMap map = buildInventoryMap(source->read(features), features);
        result.all = AllInfo::fromJson(map);
        result.flat = DeviceStaticinfo::fromAllInfo(*result.all);
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
    } catch (...) {
        result.error = QStringLiteral("unknown failure");
    }
    return result;
}

} // namespace

QString featText(WindowsSystemInfoFeat feat)
{
    return QStringLiteral("WindowsSystemInfoFeat.") + QLatin1String(s_featNames[int(feat)]);
}

PowerShellInventorySource::PowerShellInventorySource(CommandRunner runner)
    : m_helper(std::move(runner))
{
}

QVariantMap PowerShellInventorySource::read(const QList<WindowsSystemInfoFeat> &features)
{
    const QList<WindowsSystemInfoFeat> feats = expanded(features);
    const QString colon = QStringLiteral(":");
    QVariantMap raw;
    if (feats.contains(WindowsSystemInfoFeat::username)) {
        const QStringList parts = m_helper.powerShell(QStringLiteral("$env:USERPROFILE")).trimmed().split(QLatin1Char('\\'));
        raw.insert(QStringLiteral("userName"), parts.last());
    }
    for (const Query &query : s_queries) {
        if (!feats.contains(query.feat))
            continue;
        const QString output = m_helper.powerShell(QLatin1String(query.command));
        raw.insert(QLatin1String(query.key),
                   query.list ? QVariant(listOf(GeneralHelper::getValueAsList(output, colon)))
                              : QVariant(GeneralHelper::getValueAsMap(output, colon)));
    }
    if (feats.contains(WindowsSystemInfoFeat::gpu)) {
        QVariantMap graphics;
        for (const auto &[key, command] : s_graphicsQueries)
            graphics.insert(QLatin1String(key),
                            listOf(GeneralHelper::getValueAsList(m_helper.powerShell(QLatin1String(command)), colon)));
        raw.insert(QStringLiteral("graphics"), graphics);
    }
    return raw;
}

LinuxInventorySource::LinuxInventorySource(QString root)
    : m_root(root.endsWith(QLatin1Char('/')) ? std::move(root) : root + QLatin1Char('/'))
{
}

QVariantMap LinuxInventorySource::read(const QList<WindowsSystemInfoFeat> &features)
{
    const QList<WindowsSystemInfoFeat> feats = expanded(features);
    QVariantMap raw;
    for (const WindowsSystemInfoFeat feat : feats) {
        switch (feat) {
        case WindowsSystemInfoFeat::username:
            raw.insert(QStringLiteral("userName"), loginName());
            break;
        case WindowsSystemInfoFeat::system:
            raw.insert(QStringLiteral("system"), QVariantMap{{QStringLiteral("UUID"), dmi(m_root, "product_uuid")}});
            break;
        case WindowsSystemInfoFeat::bios:
            raw.insert(QStringLiteral("bios"),
                       QVariantMap{{QStringLiteral("Manufacturer"), dmi(m_root, "bios_vendor")},
                                   {QStringLiteral("Version"), dmi(m_root, "bios_version")},
                                   {QStringLiteral("ReleaseDate"), wmiDate(dmi(m_root, "bios_date"))}});
            break;
        case WindowsSystemInfoFeat::baseboard:
            raw.insert(QStringLiteral("baseboard"),
                       QVariantMap{{QStringLiteral("Manufacturer"), dmi(m_root, "board_vendor")},
                                   {QStringLiteral("Model"), dmi(m_root, "board_name")},
                                   {QStringLiteral("Version"), dmi(m_root, "board_version")},
                                   {QStringLiteral("SerialNumber"), dmi(m_root, "board_serial")}});
            break;
        case WindowsSystemInfoFeat::chassis: {
            const QString type = dmi(m_root, "chassis_type");
            raw.insert(QStringLiteral("chassis"),
                       QVariantMap{{QStringLiteral("Manufacturer"), dmi(m_root, "chassis_vendor")},
                                   {QStringLiteral("Version"), dmi(m_root, "chassis_version")},
                                   {QStringLiteral("SerialNumber"), dmi(m_root, "chassis_serial")},
                                   {QStringLiteral("ChassisTypes"),
                                    type.isEmpty() ? QString() : QStringLiteral("{%1}").arg(type)}});
            break;
        }
        case WindowsSystemInfoFeat::os:
            raw.insert(QStringLiteral("os"),
                       QVariantMap{{QStringLiteral("Caption"), osReleaseName(m_root)},
                                   {QStringLiteral("BuildNumber"), readText(m_root + QStringLiteral("proc/sys/kernel/osrelease"))},
                                   {QStringLiteral("CSName"), readText(m_root + QStringLiteral("proc/sys/kernel/hostname"))},
                                   {QStringLiteral("OSArchitecture"), QSysInfo::currentCpuArchitecture()}});
            break;
        case WindowsSystemInfoFeat::cpu:
            raw.insert(QStringLiteral("cpu"), linuxCpu(m_root));
            break;
        case WindowsSystemInfoFeat::network:
            raw.insert(QStringLiteral("net"), listOf(linuxNetwork(m_root)));
            break;
        case WindowsSystemInfoFeat::diskLayout:
            raw.insert(QStringLiteral("disklayout"), listOf(linuxDisks(m_root)));
            break;
        case WindowsSystemInfoFeat::memory:
            // Memory modules need root; graphics would need the screens.
            raw.insert(QStringLiteral("memlayout"), QVariantList());
            break;
        case WindowsSystemInfoFeat::gpu:
            raw.insert(QStringLiteral("graphics"), QVariantMap());
            break;
        case WindowsSystemInfoFeat::all:
            break;
        }
    }
    return raw;
}

FixedInventorySource::FixedInventorySource(QVariantMap sections)
    : m_sections(std::move(sections))
{
}

std::shared_ptr<FixedInventorySource> FixedInventorySource::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PosError(QStringLiteral("cannot read %1").arg(path));
    return std::make_shared<FixedInventorySource>(QJsonDocument::fromJson(file.readAll()).toVariant().toMap());
}

QVariantMap FixedInventorySource::read(const QList<WindowsSystemInfoFeat> &)
{
    return m_sections;
}

std::shared_ptr<InventorySource> defaultInventorySource()
{
#ifdef Q_OS_WIN
    return std::make_shared<PowerShellInventorySource>();
#else
    return std::make_shared<LinuxInventorySource>();
#endif
}

InventoryMap buildInventoryMap(const QVariantMap &raw, const QList<WindowsSystemInfoFeat> &features)
{
    const QList<WindowsSystemInfoFeat> feats = expanded(features);
    InventoryMap map;
    auto has = [&](WindowsSystemInfoFeat feat, const char *key) {
        return feats.contains(feat) && raw.contains(QLatin1String(key));
    };
    if (has(WindowsSystemInfoFeat::username, "userName"))
        map.insert(QStringLiteral("userName"), raw.value(QStringLiteral("userName")));
    for (const auto &[feat, key] : {std::pair{WindowsSystemInfoFeat::system, "system"},
                                    std::pair{WindowsSystemInfoFeat::bios, "bios"},
                                    std::pair{WindowsSystemInfoFeat::baseboard, "baseboard"},
                                    std::pair{WindowsSystemInfoFeat::os, "os"},
                                    std::pair{WindowsSystemInfoFeat::cpu, "cpu"}}) {
        if (has(feat, key))
            map.insert(QLatin1String(key), raw.value(QLatin1String(key)).toMap());
    }
    if (has(WindowsSystemInfoFeat::chassis, "chassis"))
        map.insert(QStringLiteral("chassis"), GeneralHelper::formatChassis(raw.value(QStringLiteral("chassis")).toMap()));
    if (has(WindowsSystemInfoFeat::network, "net"))
        map.insert(QStringLiteral("net"), GeneralHelper::formatNetworkDetailsdata(recordsOf(raw.value(QStringLiteral("net")))));
    if (has(WindowsSystemInfoFeat::diskLayout, "disklayout"))
        map.insert(QStringLiteral("disklayout"), GeneralHelper::formatDiskLayout2(recordsOf(raw.value(QStringLiteral("disklayout")))));
    if (has(WindowsSystemInfoFeat::memory, "memlayout"))
        map.insert(QStringLiteral("memlayout"), GeneralHelper::formatMemoryLayout(recordsOf(raw.value(QStringLiteral("memlayout")))));
    if (has(WindowsSystemInfoFeat::gpu, "graphics")) {
        const QVariantMap graphics = raw.value(QStringLiteral("graphics")).toMap();
        map.insert(QStringLiteral("graphics"),
                   GeneralHelper::formatGraphics(recordsOf(graphics.value(QStringLiteral("basicDisplayParams"))),
                                                 recordsOf(graphics.value(QStringLiteral("desktopMonitors"))),
                                                 recordsOf(graphics.value(QStringLiteral("screens"))),
                                                 recordsOf(graphics.value(QStringLiteral("connectionParams"))),
                                                 recordsOf(graphics.value(QStringLiteral("videoControllers")))));
    }
    return map;
}

WindowsSystemInfo::WindowsSystemInfo(std::shared_ptr<InventorySource> source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
{
}

QCoro::Task<> WindowsSystemInfo::initWindowsInfo(QList<WindowsSystemInfoFeat> features)
{
    if (m_busy)
        throw PosError(QStringLiteral("windows info: Concurrent init calls"));
    m_busy = true;
    // Built before the await: GCC 12 mishandles calls made inside co_await.
    QFuture<RunResult> run = QtConcurrent::run(&runInventory, m_source, expanded(features));
    const RunResult result = co_await std::move(run);
    m_busy = false;
    if (result.all) {
        m_allInfo = result.all;
        m_staticInfo = result.flat;
    }
    emit runEnded();
    if (!result.all)
        throw PosError(QStringLiteral("windows info: %1").arg(result.error));
}

QCoro::Task<bool> WindowsSystemInfo::isInitialized()
{
    while (m_busy)
        co_await qCoro(this, &WindowsSystemInfo::runEnded);
    co_return m_allInfo.has_value() && m_staticInfo.has_value();
}

QList<DiskLayoutInfo> WindowsSystemInfo::disks() const
{
    return m_allInfo ? m_allInfo->disks : QList<DiskLayoutInfo>();
}
