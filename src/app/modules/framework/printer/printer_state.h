#pragma once

#include "services/print/enums/printer_enums.h"
#include "services/print/model/ticket_printer.h"

#include <QList>
#include <QObject>
#include <QProperty>

// What the ticket printer screen shows: the kind chosen, the printers the
// last listing found, and whether one of them is chosen.
class PrinterState : public QObject {
    Q_OBJECT
public:
    QProperty<ExtraPrinterType> printerType{ExtraPrinterType::network};
    QProperty<QList<TicketPrinter>> devices;
    QProperty<bool> isSelected{false};
    QProperty<int> deviceCount{0};
    QProperty<bool> isBluetooth{false};
    QProperty<bool> isLabelPrinter{false};
};
