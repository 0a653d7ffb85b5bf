#pragma once

#include "data/printer/printer_device_brief.h"
#include "services/print/model/ticket_printer.h"

#include <QList>
#include <QObject>
#include <QProperty>

#include <optional>

// The job-list printers shown and the one in the detail panel. 9999 as the
// index: no stored printer is selected (also while one is being added).
class JoblistprinterState : public QObject {
    Q_OBJECT
public:
    static constexpr int noSelection = 9999;

    static PrinterDeviceBrief emptyBackup()
    {
        PrinterDeviceBrief backup;
        backup.active = true;
        return backup;
    }

    QProperty<int> printerCount{0};
    QProperty<int> selectedIndex{noSelection};
    QProperty<bool> isEditing{false};
    QProperty<QList<PrinterDeviceBrief>> printers;
    QProperty<std::optional<PrinterDeviceBrief>> currentPrinter;
    QProperty<PrinterDeviceBrief> printerBackup{emptyBackup()};
    QProperty<QList<TicketPrinter>> discoveredPrinters;
    QProperty<std::optional<TicketPrinter>> chosenDevice;
};
