#pragma once

#include "windows_system_info/models/inventory_records.h"
#include "windows_system_info/src/general_helper.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

enum class WindowsSystemInfoFeat {
    all,
    username,
    diskLayout,
    gpu,
    memory,
    network,
    baseboard,
    chassis,
    cpu,
    system,
    bios,
    os
};
QString featText(WindowsSystemInfoFeat feat);

// Where the inventory's raw sections come from: the records the queries
// yield, under their property names, before any formatter. Keys: "userName"
// (text); "system", "bios", "baseboard", "chassis", "os", "cpu" (records);
// "net", "disklayout", "memlayout" (record lists); "graphics" (a map of the
// five record lists "basicDisplayParams", "desktopMonitors", "screens",
// "connectionParams", "videoControllers"). Runs off the event loop.
class InventorySource {
public:
    virtual ~InventorySource() = default;
    virtual QVariantMap read(const QList<WindowsSystemInfoFeat> &features) = 0;
};

// The PowerShell queries, with the WMIC fallbacks.
class PowerShellInventorySource final : public InventorySource {
public:
    explicit PowerShellInventorySource(CommandRunner runner = &runProcess);
    QVariantMap read(const QList<WindowsSystemInfoFeat> &features) override;

private:
    GeneralHelper m_helper;
};

// sysfs, procfs and os-release under a root folder. Only what an
// unprivileged user may read: root-only files give empty texts.
class LinuxInventorySource final : public InventorySource {
public:
    explicit LinuxInventorySource(QString root = QStringLiteral("/"));
    QVariantMap read(const QList<WindowsSystemInfoFeat> &features) override;

private:
    QString m_root;
};

// The raw sections of a JSON fixture, for tests.
class FixedInventorySource final : public InventorySource {
public:
    explicit FixedInventorySource(QVariantMap sections);
    static std::shared_ptr<FixedInventorySource> fromFile(const QString &path);
    QVariantMap read(const QList<WindowsSystemInfoFeat> &features) override;

private:
    QVariantMap m_sections;
};

// The platform's default source.
std::shared_ptr<InventorySource> defaultInventorySource();

// The raw sections of the features through the formatters: the inventory map.
InventoryMap buildInventoryMap(const QVariantMap &raw, const QList<WindowsSystemInfoFeat> &features);

// One inventory: the records of its last good run. A run reads its source on
// a worker; a second run while one is going is refused.
class WindowsSystemInfo : public QObject {
    Q_OBJECT
public:
    explicit WindowsSystemInfo(std::shared_ptr<InventorySource> source = defaultInventorySource(),
                               QObject *parent = nullptr);

    QCoro::Task<> initWindowsInfo(QList<WindowsSystemInfoFeat> features);
    // Waits for a run in progress, then: both records of a good run held.
    QCoro::Task<bool> isInitialized();
    QList<sysinfo::DiskLayoutInfo> disks() const;

    const std::optional<sysinfo::AllInfo> &allInfo() const { return m_allInfo; }
    const std::optional<sysinfo::DeviceStaticinfo> &staticInfo() const { return m_staticInfo; }
    bool busy() const { return m_busy; }

signals:
    void runEnded();

private:
    std::shared_ptr<InventorySource> m_source;
    bool m_busy = false;
    std::optional<sysinfo::AllInfo> m_allInfo;
    std::optional<sysinfo::DeviceStaticinfo> m_staticInfo;
};
