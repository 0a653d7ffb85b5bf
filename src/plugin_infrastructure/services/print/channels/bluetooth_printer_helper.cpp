/*
 * Brings a printer's channel up by the way its mode calls for, reusing a link that is still open
 * where it can.
 */
#include "services/print/channels/bluetooth_printer_helper.h"

#include "common/pos_error.h"

namespace BluetoothPrinterHelper {

QCoro::Task<bool> connect(TicketPrinter printer, std::shared_ptr<EscBluetoothChannel> channel)
{
    if (!printer.address || printer.address->isEmpty())
        throw PosError(QStringLiteral("The Bluetooth printer has no address"));
    // CPCL connects each time, without a check first and without the initialisation below.
    if (printer.mode == PrinterModeTypes::CPCL)
        co_return co_await channel->connect(*printer.address, true);
    bool connected = co_await channel->checkConnection();
    // A true check counts as connected, whichever check gives it.
    if (!connected)
        connected = co_await channel->checkConnection();
    if (!connected)
        connected = co_await channel->connect(*printer.address, false);
    if (!connected)
        co_return false;
    // Reached for a reused link as well as a new one.
    co_await channel->printInitialize();
    co_return true;
}

} // namespace BluetoothPrinterHelper
