#pragma once

#include "services/print/model/ticket_printer.h"

#include <qcoro/qcorotask.h>

#include <memory>

// A Bluetooth ESC or CPCL printer's link.
class EscBluetoothChannel {
public:
    virtual ~EscBluetoothChannel() = default;
    [[nodiscard]] virtual QCoro::Task<bool> connect(QString address, bool cpcl) = 0;
    [[nodiscard]] virtual QCoro::Task<bool> checkConnection() = 0;
    [[nodiscard]] virtual QCoro::Task<> printInitialize() = 0;
};

namespace BluetoothPrinterHelper {

// A CPCL printer answers its connect; any other is connected when a check
// says so, else after a connect to its address, then initialised.
[[nodiscard]] QCoro::Task<bool> connect(TicketPrinter printer, std::shared_ptr<EscBluetoothChannel> channel);

} // namespace BluetoothPrinterHelper
