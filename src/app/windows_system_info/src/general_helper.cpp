#include "general_helper.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>

namespace {

QString wmic(const char *space, const char *wmiClass, const char *properties)
{
    return QStringLiteral("WMIC /namespace:\\\\root\\%1 path %2 GET %3 /format:list")
        .arg(QLatin1String(space), QLatin1String(wmiClass), QLatin1String(properties));
}

const QHash<QString, QString> &fallbackTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Get-WmiObject Win32_bios | select Version, SerialNumber, SMBIOSBIOSVersion"),
         wmic("cimv2", "Win32_bios", "Version,SerialNumber,SMBIOSBIOSVersion")},
        {QStringLiteral("Get-WmiObject Win32_ComputerSystemProduct | select UUID | fl"),
         wmic("cimv2", "Win32_ComputerSystemProduct", "UUID")},
        {QStringLiteral("Get-WmiObject -Namespace root/wmi -Class MS_Systeminformation | select systemsku | fl"),
         wmic("wmi", "MS_Systeminformation", "systemsku")},
        {QStringLiteral("Get-WmiObject Win32_bios | select Description,Version,Manufacturer,ReleaseDate,BuildNumber,SerialNumber | fl"),
         wmic("cimv2", "Win32_bios", "Description,Version,Manufacturer,ReleaseDate,BuildNumber,SerialNumber")},
        {QStringLiteral("Get-WmiObject Win32_BaseBoard | select Manufacturer,Model,SerialNumber,Version | fl"),
         wmic("cimv2", "Win32_BaseBoard", "Manufacturer,Model,SerialNumber,Version")},
        {QStringLiteral("Get-WmiObject Win32_SystemEnclosure | select Model,Manufacturer,ChassisTypes,Version,SerialNumber,PartNumber,SKU | fl"),
         wmic("cimv2", "Win32_SystemEnclosure", "Model,Manufacturer,ChassisTypes,Version,SerialNumber,PartNumber,SKU")},
        {QStringLiteral("Get-WmiObject Win32_OperatingSystem | select BuildNumber,Caption,CSName,OSArchitecture,SerialNumber | fl"),
         wmic("cimv2", "Win32_OperatingSystem", "BuildNumber,Caption,CSName,OSArchitecture,SerialNumber")},
        {QStringLiteral("Get-WmiObject Win32_Processor | select Description,Manufacturer,MaxClockSpeed,Name,NumberOfCores,SocketDesignation,NumberOfLogicalProcessors,L2CacheSize,L3CacheSize,Revision | fl"),
         wmic("cimv2", "Win32_Processor", "Description,Manufacturer,MaxClockSpeed,Name,NumberOfCores,SocketDesignation,NumberOfLogicalProcessors,L2CacheSize,L3CacheSize,Revision")},
        {QStringLiteral("Get-WmiObject Win32_NetworkAdapter | select Name,Manufacturer,MACAddress,PhysicalAdapter,NetConnectionID | fl"),
         wmic("cimv2", "Win32_NetworkAdapter", "Name,Manufacturer,MACAddress,PhysicalAdapter,NetConnectionID")},
        {QStringLiteral("Get-WmiObject Win32_DiskDrive | select SerialNumber | fl"),
         wmic("cimv2", "Win32_DiskDrive", "SerialNumber")},
        {QStringLiteral("Get-PhysicalDisk | select SerialNumber | fl"),
         QStringLiteral("WMIC diskdrive GET SerialNumber /format:list")},
        {QStringLiteral("Get-WmiObject Win32_PhysicalMemory | select SerialNumber | fl"),
         wmic("cimv2", "Win32_PhysicalMemory", "SerialNumber")},
        {QStringLiteral("Get-WmiObject win32_VideoController | fl *"),
         wmic("cimv2", "win32_VideoController", "*")},
        {QStringLiteral("Get-WmiObject win32_desktopmonitor | fl *"),
         wmic("cimv2", "win32_desktopmonitor", "*")},
        {QStringLiteral("Get-CimInstance -Namespace root\\WMI -ClassName WmiMonitorBasicDisplayParams | fl"),
         wmic("WMI", "WmiMonitorBasicDisplayParams", "*")},
        {QStringLiteral("Get-CimInstance -Namespace root\\WMI -ClassName WmiMonitorConnectionParams | fl"),
         wmic("WMI", "WmiMonitorConnectionParams", "*")},
        {QStringLiteral("$env:USERPROFILE"), QStringLiteral("echo %USERPROFILE%")},
    };
    return table;
}

const QStringList &chassisTypes()
{
    static const QStringList names = QStringLiteral(
        "Other|Unknown|Desktop|Low Profile Desktop|Pizza Box|Mini Tower|Tower|Portable|Laptop|"
        "Notebook|Hand Held|Docking Station|All in One|Sub Notebook|Space-Saving|Lunch Box|Main "
        "System Chassis|Expansion Chassis|SubChassis|Bus Expansion Chassis|Peripheral "
        "Chassis|Storage Chassis|Rack Mount Chassis|Sealed-Case PC|Multi-System Chassis|Compact "
        "PCI|Advanced TCA|Blade|Blade Enclosure|Tablet|Convertible|Detachable|IoT Gateway |Embedded "
        "PC|Mini PC|Stick PC").split(QLatin1Char('|'));
    return names;
}

const QStringList &memoryTypes()
{
    static const QStringList names = QStringLiteral(
        "Unknown|Other|DRAM|Synchronous DRAM|Cache DRAM|EDO|EDRAM|VRAM|SRAM|RAM|ROM|FLASH|EEPROM|"
        "FEPROM|EPROM|CDRAM|3DRAM|SDRAM|SGRAM|RDRAM|DDR|DDR2|DDR2 FB-DIMM|Reserved|DDR3|FBD2|DDR4|"
        "LPDDR|LPDDR2|LPDDR3|LPDDR4").split(QLatin1Char('|'));
    return names;
}

const QStringList &formFactors()
{
    static const QStringList names = QStringLiteral(
        "Unknown|Other|SIP|DIP|ZIP|SOJ|Proprietary|SIMM|DIMM|TSOP|PGA|RIMM|SODIMM|SRIMM|SMD|SSMP|"
        "QFP|TQFP|SOIC|LCC|PLCC|BGA|FPBGA|LGA").split(QLatin1Char('|'));
    return names;
}

QString connectionKind(const QString &technology)
{
    static const QHash<QString, QString> kinds{
        {"-2", "UNINITIALIZED"}, {"-1", "OTHER"},        {"0", "HD15"},
        {"1", "SVIDEO"},         {"2", "Composite video"}, {"3", "Component video"},
        {"4", "DVI"},            {"5", "HDMI"},          {"6", "LVDS"},
        {"8", "D_JPN"},          {"9", "SDI"},           {"10", "DP"},
        {"11", "DP embedded"},   {"12", "UDI"},          {"13", "UDI embedded"},
        {"14", "SDTVDONGLE"},    {"15", "MIRACAST"},     {"2147483648", "INTERNAL"}};
    return kinds.value(technology);
}

QString textOf(const QVariantMap &record, const QString &key)
{
    const QVariant value = record.value(key);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

QVariantMap byPosition(const QList<QVariantMap> &records, int first)
{
    QVariantMap map;
    for (qsizetype i = 0; i < records.size(); ++i)
        map.insert(QString::number(first + i), records[i]);
    return map;
}

// The table's name at a number; false when absent, blank, no number or past it.
bool tableName(const QStringList &table, const QVariant &value, QString &name)
{
    bool ok = false;
    const int index = value.toString().trimmed().toInt(&ok);
    if (!ok || index < 0 || index >= table.size())
        return false;
    name = table[index];
    return true;
}

// Present and not blank: the name, or false when it is no valid number;
// absent or blank: "Unknown".
bool memoryTypeStep(QVariantMap &record, const QString &key)
{
    const QVariant value = record.value(key);
    if (!value.isValid() || value.toString().trimmed().isEmpty()) {
        record.insert(key, QStringLiteral("Unknown"));
        return true;
    }
    QString name;
    if (!tableName(memoryTypes(), value, name))
        return false;
    record.insert(key, name);
    return true;
}

} // namespace

GeneralHelper::GeneralHelper(CommandRunner runner)
    : m_runner(std::move(runner))
{
}

QString GeneralHelper::fallbackFor(const QString &command)
{
    return fallbackTable().value(command);
}

QString GeneralHelper::powerShell(const QString &command) const
{
    const CommandOutput first = m_runner(QStringLiteral("Powershell.exe"), {command});
    if (first.exitCode == 0)
        return QString::fromLocal8Bit(first.output);
    const QString fallback = fallbackFor(command);
    if (fallback.isEmpty())
        return {};
    const CommandOutput second = m_runner(QStringLiteral("cmd.exe"), {QStringLiteral("/C"), fallback});
    return QString::fromLocal8Bit(second.output).replace(QLatin1Char('='), QLatin1Char(':'));
}

namespace {

// One "name<sep>value" line; false for a line to skip.
bool splitLine(const QString &line, const QString &separator, QString &name, QString &value)
{
    const QStringList pieces = line.split(separator);
    if (pieces.size() < 2)
        return false;
    name = pieces.first().trimmed();
    if (name.isEmpty())
        return false;
    QStringList rest;
    for (qsizetype i = 1; i < pieces.size(); ++i)
        rest.append(pieces[i].trimmed());
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    value = rest.join(QLatin1Char(' ')).replace(blanks, QStringLiteral(" "));
    return true;
}

QStringList linesOf(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return text.split(breaks);
}

} // namespace

QVariantMap GeneralHelper::getValueAsMap(const QString &text, const QString &separator)
{
    QVariantMap record;
    QString name;
    QString value;
    for (const QString &line : linesOf(text)) {
        if (splitLine(line, separator, name, value))
            record.insert(name, value);
    }
    return record;
}

QList<QVariantMap> GeneralHelper::getValueAsList(const QString &text, const QString &separator)
{
    QList<QVariantMap> records(1);
    QString name;
    QString value;
    for (const QString &line : linesOf(text)) {
        if (!splitLine(line, separator, name, value))
            continue;
        if (!records.last().isEmpty() && records.last().contains(name))
            records.append(QVariantMap());
        records.last().insert(name, value);
    }
    return records;
}

QVariantMap GeneralHelper::formatChassis(QVariantMap record)
{
    QString digits = textOf(record, QStringLiteral("ChassisTypes"));
    digits.remove(QRegularExpression(QStringLiteral("[\\p{P}]")));
    bool ok = false;
    int number = digits.trimmed().toInt(&ok);
    if (!ok)
        number = 1;
    record.insert(QStringLiteral("ChassisTypes"),
                  number >= 1 && number <= chassisTypes().size() ? chassisTypes()[number - 1] : QString());
    return record;
}

QVariantMap GeneralHelper::formatMemoryLayout(const QList<QVariantMap> &records)
{
    QList<QVariantMap> changed = records;
    for (QVariantMap &record : changed) {
        if (!memoryTypeStep(record, QStringLiteral("MemoryType")))
            continue;
        QString name;
        if (tableName(formFactors(), record.value(QStringLiteral("FormFactor")), name))
            record.insert(QStringLiteral("FormFactor"), name);
        QVariantMap attempt = record;
        if (memoryTypeStep(attempt, QStringLiteral("SMBIOSMemoryType")))
            record = attempt;
    }
    return byPosition(changed, 0);
}

QVariantMap GeneralHelper::formatDiskLayout2(const QList<QVariantMap> &records)
{
    return byPosition(records, 0);
}

QVariantMap GeneralHelper::formatNetworkDetailsdata(const QList<QVariantMap> &records)
{
    QList<QVariantMap> kept;
    for (QVariantMap adapter : records) {
        const QString mac = textOf(adapter, QStringLiteral("MACAddress"));
        if (mac.trimmed().isEmpty())
            continue;
        const QString connection = textOf(adapter, QStringLiteral("NetConnectionID")).trimmed();
        if (connection.compare(QLatin1String("ethernet"), Qt::CaseInsensitive) == 0)
            adapter.insert(QStringLiteral("type"), QStringLiteral("wired"));
        else if (connection.compare(QLatin1String("wi-fi"), Qt::CaseInsensitive) == 0)
            adapter.insert(QStringLiteral("type"), QStringLiteral("wireless"));
        else if (adapter.contains(QStringLiteral("NetConnectionID")))
            adapter.insert(QStringLiteral("NetConnectionID"), connection);
        adapter.insert(QStringLiteral("MACAddress"),
                       mac.trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char(':')));
        kept.append(adapter);
    }
    return byPosition(kept, 1);
}

QVariantMap GeneralHelper::formatGraphics(const QList<QVariantMap> &basicDisplayParams,
                                          const QList<QVariantMap> &desktopMonitors,
                                          const QList<QVariantMap> &screens,
                                          const QList<QVariantMap> &connectionParams,
                                          const QList<QVariantMap> &videoControllers)
{
    QVariantMap controllers;
    for (qsizetype i = 0; i < videoControllers.size(); ++i) {
        const QVariantMap &controller = videoControllers[i];
        bool ok = false;
        const qint64 ram = textOf(controller, QStringLiteral("AdapterRAM")).trimmed().toLongLong(&ok);
        controllers.insert(
            QString::number(i),
            QVariantMap{
                {QStringLiteral("model"), textOf(controller, QStringLiteral("Name"))},
                {QStringLiteral("bus"),
                 textOf(controller, QStringLiteral("PNPDeviceID")).startsWith(QLatin1String("PCI"))
                     ? QStringLiteral("PCI")
                     : QString()},
                {QStringLiteral("vendor"), textOf(controller, QStringLiteral("AdapterCompatibility"))},
                {QStringLiteral("vram"), ok ? double(ram) / 1024 / 1024 : 0.0},
                {QStringLiteral("vramDynamic"),
                 textOf(controller, QStringLiteral("VideoMemoryType")) == QLatin1String("2")}});
    }
    QVariantMap displays;
    for (qsizetype i = 0; i < basicDisplayParams.size(); ++i) {
        QVariantMap merged = basicDisplayParams[i];
        const QString instance = textOf(merged, QStringLiteral("InstanceName"));
        auto mergeIn = [&merged](const QVariantMap &other) {
            for (auto it = other.cbegin(); it != other.cend(); ++it)
                merged.insert(it.key(), it.value());
        };
        for (const QVariantMap &connection : connectionParams) {
            if (textOf(connection, QStringLiteral("InstanceName")).compare(instance, Qt::CaseInsensitive) == 0) {
                mergeIn(connection);
                break;
            }
        }
        if (i < screens.size())
            mergeIn(screens[i]);
        for (const QVariantMap &monitor : desktopMonitors) {
            const QString device = textOf(monitor, QStringLiteral("PNPDeviceID")).trimmed().toLower();
            if (!device.isEmpty() && instance.toLower().contains(device)) {
                mergeIn(monitor);
                break;
            }
        }
        QString boundsText = textOf(merged, QStringLiteral("Bounds"));
        boundsText.remove(QLatin1Char('{')).remove(QLatin1Char('}')).replace(QLatin1Char(','), QLatin1Char('\n'));
        const QVariantMap bounds = getValueAsMap(boundsText, QStringLiteral("="));
        const QString technology = textOf(merged, QStringLiteral("VideoOutputTechnology"));
        displays.insert(
            QString::number(i),
            QVariantMap{{QStringLiteral("bulletin"), technology == QLatin1String("2147483648")},
                        {QStringLiteral("connection"), connectionKind(technology)},
                        {QStringLiteral("pixelDepth"), merged.value(QStringLiteral("BitsPerPixel"))},
                        {QStringLiteral("vendor"), merged.value(QStringLiteral("MonitorManufacturer"))},
                        {QStringLiteral("model"), merged.value(QStringLiteral("Name"))},
                        {QStringLiteral("main"), merged.value(QStringLiteral("Primary"))},
                        {QStringLiteral("resolutionX"), bounds.value(QStringLiteral("Width"))},
                        {QStringLiteral("currentResX"), bounds.value(QStringLiteral("Width"))},
                        {QStringLiteral("resolutionY"), bounds.value(QStringLiteral("Height"))},
                        {QStringLiteral("currentResY"), bounds.value(QStringLiteral("Height"))},
                        {QStringLiteral("sizeX"), merged.value(QStringLiteral("MaxHorizontalImageSize"))},
                        {QStringLiteral("sizeY"), merged.value(QStringLiteral("MaxVerticalImageSize"))},
                        {QStringLiteral("positionX"), bounds.value(QStringLiteral("X"))},
                        {QStringLiteral("positionY"), bounds.value(QStringLiteral("Y"))}});
    }
    return {{QStringLiteral("controllers"), controllers}, {QStringLiteral("displays"), displays}};
}

CommandOutput runProcess(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    CommandOutput result;
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return result;
    result.output = process.readAllStandardOutput();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}
