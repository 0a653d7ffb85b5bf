#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class InventorySource;
class WindowsSystemInfo;

// The installation's device id, the same text on every start.
class DeviceIdSource {
public:
    virtual ~DeviceIdSource() = default;
    virtual QString deviceId() = 0;
};

// The application-specific id that machine-id(5) asks for: HMAC-SHA256 keyed
// with the 128-bit machine id over our own application id, its first 16
// bytes in hex. Without a valid machine id (some containers) a random id is
// made once and kept, owner-only, as "installation-id" in the folder given.
class LinuxDeviceIdSource final : public DeviceIdSource {
public:
    LinuxDeviceIdSource(QStringList machineIdPaths, QString installationFolder);
    // /etc/machine-id, else /var/lib/dbus/machine-id; the application folder.
    static std::shared_ptr<LinuxDeviceIdSource> system();
    QString deviceId() override;

private:
    QStringList m_machineIdPaths;
    QString m_installationFolder;
};

// The terminal's machine identity: MD5 of the first disk's serial followed by
// the device id. The serial and the machine id never leave the process.
class WindowsUniqueId {
public:
    // The first disk's serial from the inventory (run for the disks when it
    // holds nothing yet); "" when there is none or the run failed. A call
    // while another one runs the inventory fails with the refusal.
    static QCoro::Task<QString> getDiskId();
    // MD5 (32 lower-case hex digits) of the disk id followed by the device
    // id; the disk id is asked for when not given.
    static QCoro::Task<QString> getUUid(std::optional<QString> disksId = std::nullopt);
    static QString windowsDeviceId();

    static void setInventorySource(std::shared_ptr<InventorySource> source);
    static void setDeviceIdSource(std::shared_ptr<DeviceIdSource> source);
};
