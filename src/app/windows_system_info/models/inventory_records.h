#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>

// The records of one inventory run, read from the inventory map: a section
// per feature, each a record of property texts, or for lists a map keyed by
// position ("0", "1", ...; network adapters from "1"). Missing sections and
// properties read as empty texts and zeros, never as errors.
using InventoryMap = QVariantMap;

// In a namespace: X11's headers own the plain name Display.
namespace sysinfo {

struct CpuInfo {
    QString brand, cores, family, manufacturer, model, physicalCores, revision, socket, speed,
        stepping, vendor;
    static CpuInfo fromJson(const InventoryMap &map);
    QVariantMap toJson() const;
    bool operator==(const CpuInfo &) const = default;
};

struct OsInfo {
    QString arch, build, distro, hostname, serial, uuid;
    static OsInfo fromJson(const InventoryMap &map);
    QVariantMap toJson() const;
    bool operator==(const OsInfo &) const = default;
};

struct SystemInfo {
    QString manufacturer, model, serial, sku, uuid, version;
    static SystemInfo fromJson(const InventoryMap &map);
    QVariantMap toJson() const;
    bool operator==(const SystemInfo &) const = default;
};

struct ChassisInfo {
    QString manufacturer, model, serial, sku, type, version;
    static ChassisInfo fromJson(const InventoryMap &map);
    QVariantMap toJson() const;
    bool operator==(const ChassisInfo &) const = default;
};

struct BaseBoardInfo {
    QString manufacturer, model, serial, version;
    static BaseBoardInfo fromJson(const InventoryMap &map);
    QVariantMap toJson() const;
    bool operator==(const BaseBoardInfo &) const = default;
};

struct BiosInfo {
    QString releaseDate, vendor, version, serialNumber;
    static BiosInfo fromJson(const InventoryMap &map);
    // The serial number is kept but not written.
    QVariantMap toJson() const;
    // yyyy-mm-dd from a WMI date; "" for "", "null" and texts under 8 characters.
    static QString formatRDate(const QString &text);
    bool operator==(const BiosInfo &) const = default;
};

struct NetworkInfo {
    QString manufacturer, connectionId, name, macAddress, type;
    bool physicalAdapter = false;
    static QList<NetworkInfo> fromJson(const InventoryMap &map);
    bool operator==(const NetworkInfo &) const = default;
};

struct DiskLayoutInfo {
    qint64 bytesPerSector = 0;
    QString unnamed;
    QString firmwareRevision, busType, caption;
    qint64 sectorsPerTrack = 0;
    QString serialNumber;
    qint64 size = 0;
    QString status;
    qint64 totalCylinders = 0, totalHeads = 0, totalSectors = 0, totalTracks = 0,
           tracksPerCylinder = 0;
    QString mediaType;
    static QList<DiskLayoutInfo> fromJson(const InventoryMap &map);
    bool operator==(const DiskLayoutInfo &) const = default;
};

struct MemoryInfo {
    QString bankLabel;
    qint64 configuredClockSpeed = 0;
    QString formFactor, manufacturer, partNumber, serialNumber;
    qint64 capacity = 0;
    QString spareText;
    std::array<qint64, 3> spareNumbers{};
    static QList<MemoryInfo> fromJson(const InventoryMap &map);
    bool operator==(const MemoryInfo &) const = default;
};

struct Controller {
    QString bus, model, vendor;
    double vram = 0;
    bool vramDynamic = false;
    static QList<Controller> fromJson(const QVariantMap &controllers);
    bool operator==(const Controller &) const = default;
};

struct Display {
    bool bulletin = false;
    QString connection;
    qint64 currentResX = 0, currentResY = 0;
    bool main = false;
    QString model, pixelDepth;
    qint64 positionX = 0, positionY = 0, resolutionX = 0, resolutionY = 0, sizeX = 0, sizeY = 0;
    QString vendor;
    static QList<Display> fromJson(const QVariantMap &displays);
    bool operator==(const Display &) const = default;
};

struct GraphicsInfo {
    QList<Controller> controllers;
    QList<Display> displays;
    static GraphicsInfo fromJson(const InventoryMap &map);
    bool operator==(const GraphicsInfo &) const = default;
};

struct AllInfo {
    SystemInfo system;
    BiosInfo bios;
    BaseBoardInfo baseboard;
    ChassisInfo chassis;
    OsInfo os;
    CpuInfo cpu;
    QList<NetworkInfo> network;
    QList<DiskLayoutInfo> disks;
    QList<MemoryInfo> memory;
    GraphicsInfo graphics;
    static AllInfo fromJson(const InventoryMap &map);
    bool operator==(const AllInfo &) const = default;
};

// The main facts flattened into thirty texts, in their fixed order.
struct DeviceStaticinfo {
    std::array<QString, 30> texts;
    static DeviceStaticinfo fromAllInfo(const AllInfo &info);
    // "Windows 11/10/8/7" by the digits the distro contains, else the distro.
    static QString osName(const QString &distro);
    bool operator==(const DeviceStaticinfo &) const = default;
};

} // namespace sysinfo
