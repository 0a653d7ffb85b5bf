/*
 * Turns a nested inventory map into typed records, and several of those into flat maps of text.
 * Each reader picks its section and takes the properties through the helpers below, so missing
 * data gives empty text, zero or false rather than an error. AllInfo::fromJson() runs the readers
 * over one map, and DeviceStaticinfo::fromAllInfo() lays part of the result out by position. The
 * toJson() methods use key names of their own and add no section, so their output cannot be fed
 * back to fromJson().
 */
#include "inventory_records.h"

namespace {

// A missing section, or one that is not a map, gives an empty map; the reads that follow then find
// nothing and yield their defaults.
QVariantMap sectionOf(const QVariantMap &map, const char *section)
{
    return map.value(QLatin1String(section)).toMap();
}

// Missing and null values both become an empty string, so callers cannot tell them from a property
// that is present but empty.
QString textOf(const QVariantMap &record, const char *property)
{
    const QVariant value = record.value(QLatin1String(property));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The value as text, where a missing one reads "null".
QString valueText(const QVariantMap &record, const char *property)
{
    const QVariant value = record.value(QLatin1String(property));
    return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("null");
}

// Goes through text, so a number and its text form read alike: " 512 " gives 512. Missing,
// fractional or otherwise unreadable text gives 0, which therefore also stands for "unknown". The
// 64-bit result holds disk sizes such as 512110190592.
qint64 numberOf(const QVariantMap &record, const char *property)
{
    bool ok = false;
    const qint64 value = textOf(record, property).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// Accepts the boolean true and the text in any case, such as "TRUE". Anything else is false, "1"
// and a missing value included.
bool trueText(const QVariantMap &record, const char *property)
{
    return valueText(record, property).toLower() == QLatin1String("true");
}

// The entries of a positional section, in key order from the first key.
QList<QVariantMap> entriesOf(const QVariantMap &section, int first)
{
    QList<QVariantMap> entries;
    // Stops at the first gap: with keys "1", "2" and "4" and first 1, two entries are returned and
    // "4" is not read. If the first key is missing, the list is empty.
    for (int key = first; section.contains(QString::number(key)); ++key)
        entries.append(section.value(QString::number(key)).toMap());
    return entries;
}

// Values are stored even when empty, so a record's key set stays the same whatever was found. The
// map sorts by key, so the order of the pairs has no effect; of two pairs with one key, the later
// would win.
QVariantMap keyed(std::initializer_list<std::pair<const char *, QString>> pairs)
{
    QVariantMap json;
    for (const auto &[key, value] : pairs)
        json.insert(QLatin1String(key), value);
    return json;
}

} // namespace

namespace sysinfo {

// The numbers stay text here, as the inventory gave them. manufacturer and vendor both read
// "Manufacturer" and so are equal, and cores counts logical processors while physicalCores takes
// "NumberOfCores".
CpuInfo CpuInfo::fromJson(const InventoryMap &map)
{
    const QVariantMap cpu = sectionOf(map, "cpu");
    CpuInfo info;
    info.brand = textOf(cpu, "Name");
    info.cores = textOf(cpu, "NumberOfLogicalProcessors");
    info.family = textOf(cpu, "Family");
    info.manufacturer = textOf(cpu, "Manufacturer");
    info.model = textOf(cpu, "Model");
    info.physicalCores = textOf(cpu, "NumberOfCores");
    info.revision = textOf(cpu, "Revision");
    info.socket = textOf(cpu, "SocketDesignation");
    info.speed = textOf(cpu, "MaxClockSpeed");
    info.stepping = textOf(cpu, "Stepping");
    info.vendor = textOf(cpu, "Manufacturer");
    return info;
}

QVariantMap CpuInfo::toJson() const
{
    return keyed({{"brand", brand},
                  {"cores", cores},
                  {"family", family},
                  {"manufacturer", manufacturer},
                  {"model", model},
                  {"physicalCores", physicalCores},
                  {"revision", revision},
                  {"socket", socket},
                  {"speed", speed},
                  {"stepping", stepping},
                  {"vendor", vendor}});
}

OsInfo OsInfo::fromJson(const InventoryMap &map)
{
    const QVariantMap os = sectionOf(map, "os");
    OsInfo info;
    info.arch = textOf(os, "OSArchitecture");
    info.build = textOf(os, "BuildNumber");
    info.distro = textOf(os, "Caption");
    info.hostname = textOf(os, "CSName");
    info.serial = textOf(os, "SerialNumber");
    // The identifier comes from the system section, so it equals SystemInfo's uuid and is empty
    // when that section is missing, even if the os section is filled.
    info.uuid = textOf(sectionOf(map, "system"), "UUID");
    return info;
}

QVariantMap OsInfo::toJson() const
{
    return keyed({{"arch", arch},
                  {"build", build},
                  {"distro", distro},
                  {"hostname", hostname},
                  {"serial", serial},
                  {"uuid", uuid}});
}

// The property names differ from the field names: manufacturer reads "Vendor", model reads "Name"
// and serial reads "IdentifyingNumber".
SystemInfo SystemInfo::fromJson(const InventoryMap &map)
{
    const QVariantMap system = sectionOf(map, "system");
    SystemInfo info;
    info.manufacturer = textOf(system, "Vendor");
    info.model = textOf(system, "Name");
    info.serial = textOf(system, "IdentifyingNumber");
    // The SKU has a section of its own, with its property in lower case; the lookup is
    // case-sensitive, so both spellings must stay as they are.
    info.sku = textOf(sectionOf(map, "systemSKU"), "systemsku");
    info.uuid = textOf(system, "UUID");
    info.version = textOf(system, "Version");
    return info;
}

QVariantMap SystemInfo::toJson() const
{
    return keyed({{"manufacturer", manufacturer},
                  {"model", model},
                  {"serial", serial},
                  {"sku", sku},
                  {"uuid", uuid},
                  {"version", version}});
}

// All values come from the one chassis section and stay text, including the type, which is not
// translated into a name.
ChassisInfo ChassisInfo::fromJson(const InventoryMap &map)
{
    const QVariantMap chassis = sectionOf(map, "chassis");
    ChassisInfo info;
    info.manufacturer = textOf(chassis, "Manufacturer");
    info.model = textOf(chassis, "Model");
    info.serial = textOf(chassis, "SerialNumber");
    info.sku = textOf(chassis, "SKU");
    info.type = textOf(chassis, "ChassisTypes");
    info.version = textOf(chassis, "Version");
    return info;
}

QVariantMap ChassisInfo::toJson() const
{
    return keyed({{"manufacturer", manufacturer},
                  {"model", model},
                  {"serial", serial},
                  {"sku", sku},
                  {"type", type},
                  {"version", version}});
}

BaseBoardInfo BaseBoardInfo::fromJson(const InventoryMap &map)
{
    const QVariantMap board = sectionOf(map, "baseboard");
    BaseBoardInfo info;
    info.manufacturer = textOf(board, "Manufacturer");
    info.model = textOf(board, "Model");
    info.serial = textOf(board, "SerialNumber");
    info.version = textOf(board, "Version");
    return info;
}

QVariantMap BaseBoardInfo::toJson() const
{
    return keyed({{"manufacturer", manufacturer},
                  {"model", model},
                  {"serial", serial},
                  {"version", version}});
}

BiosInfo BiosInfo::fromJson(const InventoryMap &map)
{
    const QVariantMap bios = sectionOf(map, "bios");
    BiosInfo info;
    // The date is reformatted while reading, so the record and its toJson() carry the short form,
    // not the raw stamp.
    info.releaseDate = formatRDate(textOf(bios, "ReleaseDate"));
    info.vendor = textOf(bios, "Manufacturer");
    info.version = textOf(bios, "Version");
    info.serialNumber = textOf(bios, "SerialNumber");
    return info;
}

QVariantMap BiosInfo::toJson() const
{
    return keyed({{"releaseDate", releaseDate}, {"vendor", vendor}, {"version", version}});
}

// Cuts the date out of a stamp that begins with year, month and day: "20210315000000" gives
// "2021", "03" and "15", joined as "2021-03-15". Empty text, "null" in any case and anything under
// eight characters give an empty string. The characters are not checked to be digits, and the time
// after them is dropped.
QString BiosInfo::formatRDate(const QString &text)
{
    if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0
        || text.size() < 8)
        return {};
    return text.left(4) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
}

QList<NetworkInfo> NetworkInfo::fromJson(const InventoryMap &map)
{
    QList<NetworkInfo> adapters;
    // Adapters are numbered from 1, unlike the disk, memory, controller and display sections,
    // which start at 0. Starting from 0 here would find no key "0" in such a section and return an
    // empty list.
    for (const QVariantMap &entry : entriesOf(sectionOf(map, "net"), 1)) {
        NetworkInfo info;
        info.manufacturer = textOf(entry, "Manufacturer");
        info.connectionId = textOf(entry, "NetConnectionID");
        info.name = textOf(entry, "Name");
        info.macAddress = textOf(entry, "MACAddress");
        info.type = textOf(entry, "type");
        // A missing value reads as empty text and so counts as not physical.
        info.physicalAdapter = textOf(entry, "PhysicalAdapter").toLower() == QLatin1String("true");
        adapters.append(info);
    }
    return adapters;
}

// Gives one record per disk in key order. Sizes and geometry are numbers, where 0 also means
// missing or unreadable; the rest is text as found.
QList<DiskLayoutInfo> DiskLayoutInfo::fromJson(const InventoryMap &map)
{
    QList<DiskLayoutInfo> disks;
    for (const QVariantMap &entry : entriesOf(sectionOf(map, "disklayout"), 0)) {
        DiskLayoutInfo info;
        info.bytesPerSector = numberOf(entry, "BytesPerSector");
        info.firmwareRevision = textOf(entry, "FirmwareRevision");
        info.busType = textOf(entry, "BusType");
        info.caption = textOf(entry, "Caption");
        info.sectorsPerTrack = numberOf(entry, "SectorsPerTrack");
        info.serialNumber = textOf(entry, "SerialNumber");
        info.size = numberOf(entry, "Size");
        info.status = textOf(entry, "Status");
        info.totalCylinders = numberOf(entry, "TotalCylinders");
        info.totalHeads = numberOf(entry, "TotalHeads");
        info.totalSectors = numberOf(entry, "TotalSectors");
        info.totalTracks = numberOf(entry, "TotalTracks");
        info.tracksPerCylinder = numberOf(entry, "TracksPerCylinder");
        info.mediaType = textOf(entry, "MediaType");
        disks.append(info);
    }
    return disks;
}

// Gives one record per memory module in key order; capacity and clock speed become 0 when they
// cannot be read, so a sum over the modules simply leaves those out.
QList<MemoryInfo> MemoryInfo::fromJson(const InventoryMap &map)
{
    QList<MemoryInfo> modules;
    for (const QVariantMap &entry : entriesOf(sectionOf(map, "memlayout"), 0)) {
        MemoryInfo info;
        info.bankLabel = textOf(entry, "BankLabel");
        info.configuredClockSpeed = numberOf(entry, "ConfiguredClockSpeed");
        info.formFactor = textOf(entry, "FormFactor");
        info.manufacturer = textOf(entry, "Manufacturer");
        info.partNumber = textOf(entry, "PartNumber");
        info.serialNumber = textOf(entry, "SerialNumber");
        info.capacity = numberOf(entry, "Capacity");
        modules.append(info);
    }
    return modules;
}

// Takes the controllers section itself, not the whole inventory; GraphicsInfo::fromJson() does the
// unpacking.
QList<Controller> Controller::fromJson(const QVariantMap &controllers)
{
    QList<Controller> list;
    for (const QVariantMap &entry : entriesOf(controllers, 0)) {
        Controller controller;
        controller.bus = textOf(entry, "bus");
        controller.model = textOf(entry, "model");
        controller.vendor = textOf(entry, "vendor");
        // Read as a floating-point number, so a fraction survives, which numberOf() would turn
        // into 0. Missing or unreadable values give 0.
        controller.vram = entry.value(QStringLiteral("vram")).toDouble();
        controller.vramDynamic = entry.value(QStringLiteral("vramDynamic")).toBool();
        list.append(controller);
    }
    return list;
}

// Like Controller::fromJson(), expects the inner section. Numbers default to 0, but model,
// pixelDepth and vendor read "null" when missing, while connection is then empty; code that tests
// for a missing value has to treat them differently.
QList<Display> Display::fromJson(const QVariantMap &displays)
{
    QList<Display> list;
    for (const QVariantMap &entry : entriesOf(displays, 0)) {
        Display display;
        // QVariant's own conversion takes any text but an empty one, "0" and "false" as true,
        // whereas main below needs the word "true".
        display.bulletin = entry.value(QStringLiteral("bulletin")).toBool();
        display.connection = textOf(entry, "connection");
        display.currentResX = numberOf(entry, "currentResX");
        display.currentResY = numberOf(entry, "currentResY");
        display.main = trueText(entry, "main");
        display.model = valueText(entry, "model");
        display.pixelDepth = valueText(entry, "pixelDepth");
        display.positionX = numberOf(entry, "positionX");
        display.positionY = numberOf(entry, "positionY");
        display.resolutionX = numberOf(entry, "resolutionX");
        display.resolutionY = numberOf(entry, "resolutionY");
        display.sizeX = numberOf(entry, "sizeX");
        display.sizeY = numberOf(entry, "sizeY");
        display.vendor = valueText(entry, "vendor");
        list.append(display);
    }
    return list;
}

GraphicsInfo GraphicsInfo::fromJson(const InventoryMap &map)
{
    const QVariantMap graphics = sectionOf(map, "graphics");
    GraphicsInfo info;
    // Both lists sit one level deeper, inside the graphics section, each as a map with keys "0",
    // "1" and so on. A missing one gives an empty list and leaves the other unaffected.
    info.controllers = Controller::fromJson(graphics.value(QStringLiteral("controllers")).toMap());
    info.displays = Display::fromJson(graphics.value(QStringLiteral("displays")).toMap());
    return info;
}

// Each reader gets the whole map and finds its own section, so their order does not matter and a
// missing section leaves only the values read from it at their defaults.
AllInfo AllInfo::fromJson(const InventoryMap &map)
{
    AllInfo info;
    info.system = SystemInfo::fromJson(map);
    info.bios = BiosInfo::fromJson(map);
    info.baseboard = BaseBoardInfo::fromJson(map);
    info.chassis = ChassisInfo::fromJson(map);
    info.os = OsInfo::fromJson(map);
    info.cpu = CpuInfo::fromJson(map);
    info.network = NetworkInfo::fromJson(map);
    info.disks = DiskLayoutInfo::fromJson(map);
    info.memory = MemoryInfo::fromJson(map);
    info.graphics = GraphicsInfo::fromJson(map);
    return info;
}

// Shortens a full system name: "Microsoft Windows 10 Pro" contains "10" and gives "Windows 10".
// The first match in list order wins, wherever it stands in the text, so "Windows 8.1" gives
// "Windows 8". Text with none of the numbers is returned unchanged.
QString DeviceStaticinfo::osName(const QString &distro)
{
    for (const char *version : {"11", "10", "8", "7"}) {
        if (distro.contains(QLatin1String(version)))
            return QStringLiteral("Windows ") + QLatin1String(version);
    }
    return distro;
}

DeviceStaticinfo DeviceStaticinfo::fromAllInfo(const AllInfo &info)
{
    DeviceStaticinfo flat;
    // A value is known only by its place in this list, so the order must be kept. The empty
    // strings hold positions 5, 16 and 20, counted from 0; removing one would shift every value
    // after it. The system name appears twice, shortened at 14 and in full at 15. Network, disk,
    // memory and graphics data are not carried over.
    flat.texts = {info.system.manufacturer,
                  info.system.model,
                  info.system.serial,
                  info.system.uuid,
                  info.bios.vendor,
                  QString(),
                  info.bios.releaseDate,
                  info.baseboard.manufacturer,
                  info.baseboard.model,
                  info.baseboard.serial,
                  info.chassis.manufacturer,
                  info.chassis.model,
                  info.chassis.type,
                  info.chassis.serial,
                  osName(info.os.distro),
                  info.os.distro,
                  QString(),
                  info.os.arch,
                  info.os.hostname,
                  info.os.build,
                  QString(),
                  info.os.serial,
                  info.os.uuid,
                  info.cpu.manufacturer,
                  info.cpu.brand,
                  info.cpu.speed,
                  info.cpu.cores,
                  info.cpu.physicalCores,
                  info.cpu.vendor,
                  info.cpu.socket};
    return flat;
}

} // namespace sysinfo
