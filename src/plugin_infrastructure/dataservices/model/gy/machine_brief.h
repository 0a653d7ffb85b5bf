#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One terminal (till) of a department as the cloud keeps it: its device, its
// part as or with a server node, and its bound sales channels.
class MachineBrief : public JsonRecord<MachineBrief> {
public:
    std::optional<QString> machineID;
    // The physical device bound to the terminal record.
    std::optional<QString> deviceID;
    std::optional<QString> deptCode;
    bool asServerNode = false;
    std::optional<QString> machineIP;
    std::optional<qint64> machinePort;
    std::optional<qint64> deviceType;
    bool isActive = false;
    bool stopFlag = false;
    bool connectToServerNode = false;
    std::optional<QString> serverNodeDeviceID;
    std::optional<QString> serverNodeMachineID;
    std::optional<QString> serverNodeIP;
    std::optional<qint64> serverNodePort;
    // Kept by the configuration screen as the machine flag of the local settings.
    std::optional<QString> simpleFlag;
    std::optional<QString> updateAt;
    // Sales channel codes joined with ",".
    std::optional<QString> bindChannels;

    static const RecordSchema<MachineBrief> &schema();
};

extern template class RecordSchema<MachineBrief>;
