#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One job-list printer, belonging to a printer location.
class PrinterDeviceBrief : public StoredRecord<PrinterDeviceBrief> {
public:
    std::optional<QString> deviceId;
    std::optional<QString> name;
    std::optional<QString> model;
    // "bluetooth", "usb", "network" or "buildin".
    std::optional<QString> port;
    // The printer's address for its kind of connection.
    std::optional<QString> settings;
    // The locationCode of the device's printer location.
    std::optional<QString> location;
    // "ESC", "CPCL" or "TSPL".
    std::optional<QString> instructionSet;
    // USB identifiers.
    std::optional<QString> productId;
    std::optional<QString> vendorId;
    bool active = false;
    std::optional<qint64> syncStatus;
    std::optional<QString> createAt;
    std::optional<QString> updateAt;
    // Filled by the printer screen from the device's location; written in the
    // JSON form only, never read and never stored.
    std::optional<QString> locationName;

    // One line for logs; an empty field shows as null.
    QString toString() const;

    static const RecordSchema<PrinterDeviceBrief> &schema();
};

extern template class RecordSchema<PrinterDeviceBrief>;
