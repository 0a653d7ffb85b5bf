#pragma once

#include "data/enums/print_ticket_mode.h"
#include "utils/decimal.h"

#include <QColor>
#include <QList>
#include <QString>

// One entry of a choice box: the stored value and the shown label.
struct ConfigurationChoice {
    QString value;
    QString label;
    bool operator==(const ConfigurationChoice &) const = default;
};

// What the configuration screen shows, apart from its text fields.
struct ConfigurationState {
    bool fromLogin = false;
    // The loads of the opening have ended: "ok" and back may save.
    bool ready = false;

    QString deptName;
    QString machineId;
    QString machineIP;
    bool ipDetected = false;
    qint64 machinePort = 19527;
    bool asServerNode = false;
    bool connectToServerNode = false;
    QString serverNodeAddress;
    QString bindChannelNames;

    // Registration: the department, machine, channels and node chosen.
    bool verified = false;
    bool systemUser = false;
    QString selectedDeptCode;
    QList<ConfigurationChoice> deptItems;
    QList<ConfigurationChoice> machineItems;
    // "id" as value, "label" as label.
    QList<ConfigurationChoice> salesChannels;
    QList<ConfigurationChoice> selectedChannels;
    QList<ConfigurationChoice> serverNodeItems;
    QString serverNodeDeviceId;
    bool allowLocalCache = true;
    bool clearLocalCache = false;
    bool hasEftPosSettlement = false;
    bool hasNewVersion = false;

    bool autoPrintTicket = false;
    bool autoPrintJobList = false;
    PrintTicketMode printMode = PrintTicketMode::graphic;

    bool lockScreenTimeEnable = true;
    bool lockPrintTimeEnable = false;
    bool landscapeInvoiceEnable = false;
    bool closingCashInEnable = false;
    Decimal closingCashInDefaultAmount = Decimal(qint64(100));
    bool warningSoundsEnable = true;
    bool customMenuEnable = false;
    QString customMenuDesktopId;
    QList<ConfigurationChoice> desktopItems;

    QString themeName;

    qint64 homeProductNumber = 6;
    QString homeProductFontSize = QStringLiteral("0");
    QString homeProductFontWeight = QStringLiteral("0");
    QColor homeProductBackground = Qt::white;
    QList<ConfigurationChoice> fontSizeOptions;
    QList<ConfigurationChoice> fontWeightOptions;

    // Payment devices: the chosen types and what each box offers.
    qint64 eftPosType = 0;
    qint64 eftPosBackupType = 0;
    qint64 qrPayType = 0;
    QList<ConfigurationChoice> eftPosTypeItems;
    QList<ConfigurationChoice> eftPosBackupTypeItems;
    QList<ConfigurationChoice> qrPayTypeItems;

    // The customer display: the choice and the screen its window is on.
    QList<ConfigurationChoice> displayItems;
    QString displayId;
    QString shownDisplayId;
};

// The screen's text fields.
struct ConfigurationTexts {
    QString serverAddress;
    QString merchant;
    QString deptName;
    QString machineIP;
    QString machinePort = QStringLiteral("19527");
    QString lockScreenTime = QStringLiteral("5");
    QString lockPrintTime = QStringLiteral("5");
    QString closingCashInAmount = QStringLiteral("100");
    QString ticketPrinterName;
    // Typed on a client for its node; cleared once imported.
    QString nodePairingCode;
};
