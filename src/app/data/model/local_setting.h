#pragma once

#include "data/common/json_number.h"
#include "data/common/record_fields.h"
#include "data/enums/print_ticket_mode.h"

#include <optional>

// The terminal's own configuration as it is stored: identity, addresses and
// node role, printing, idle lock, custom menu, channels, CCTV client,
// closing cash-in and sounds. Made with every field unset; the configuration
// service gives unset fields their defaults.
class LocalSetting : public JsonRecord<LocalSetting> {
public:
    std::optional<QString> cloudServerAddress;
    std::optional<QString> serverNodeAddress;
    std::optional<QString> merchantID;
    std::optional<QString> branchID;
    // Kept only to be written back.
    std::optional<QString> identityCode;
    std::optional<qint64> lockSeconds;
    std::optional<QString> deptCode;
    std::optional<QString> deptName;
    std::optional<QString> machineID;
    std::optional<QString> machineSimpleFlag;
    // The screen of the customer display, counted from 1.
    std::optional<QString> customerDisplayId;
    std::optional<QString> theme;
    // The plain flags read as false when absent; they are unset only in a
    // record made here (the built-in one), where the configuration's own
    // default applies.
    std::optional<bool> autoPrintTicket;
    std::optional<bool> autoPrintJobList;
    // The receipt printer as the JSON text of its record.
    std::optional<QString> ticketPrinterInfo;
    std::optional<QString> ticketPrinterName;
    std::optional<bool> connectToServerNode;
    std::optional<bool> asServerNode;
    std::optional<QString> machineIP;
    std::optional<qint64> machinePort;
    std::optional<bool> lockScreenTimeEnable;
    // Minutes.
    std::optional<JsonNumber> lockScreenTime;
    std::optional<bool> lockPrintTimeEnable;
    // Seconds.
    std::optional<JsonNumber> lockPrintTime;
    std::optional<bool> landscapeInvoiceEnable;
    std::optional<bool> customMenuEnable;
    std::optional<QString> customMenuDesktopId;
    std::optional<PrintTicketMode> printMode;
    // Channel codes joined with ",".
    std::optional<QString> bindChannels;
    std::optional<QString> bindChannelNames;
    std::optional<qint64> qivBranchId;
    std::optional<QString> cctvClientPath;
    std::optional<QString> cctvIP;
    std::optional<QString> cctvID;
    std::optional<QString> cctvUser;
    // Clear text in memory only: the stored record holds passwordMarker and
    // the password itself lives in the SecretStore (LocalStorageService).
    std::optional<QString> cctvPassword;
    std::optional<bool> closingCashInEnable;
    std::optional<JsonNumber> closingCashInDefaultAmount;
    std::optional<bool> warningSoundsEnable;

    // What the stored record holds in place of a set CCTV password.
    static const QString passwordMarker;

    static const RecordSchema<LocalSetting> &schema();
};

extern template class RecordSchema<LocalSetting>;
