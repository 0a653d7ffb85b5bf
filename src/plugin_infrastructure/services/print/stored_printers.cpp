/*
 * Keeps the shop's printer devices, converted to ticket printers, in one list for the whole
 * process. Refreshing reads the devices from the data service and replaces the list, while the
 * other calls hand out copies that callers may change freely.
 */
#include "services/print/stored_printers.h"

#include "common/logging/log_util.h"
#include "data/printer/printer_device_brief.h"
#include "dataservices/printer_device_data_service.h"

namespace {

QList<TicketPrinter> &storedList()
{
    static QList<TicketPrinter> s_printers;
    return s_printers;
}

} // namespace

namespace StoredPrinters {

TicketPrinter ofDevice(const PrinterDeviceBrief &device)
{
    // As a job list's printer is made: the address is the device's settings.
    TicketPrinter printer;
    printer.printerId = device.deviceId.value_or(QString());
    printer.deviceName = device.settings.value_or(QString());
    printer.address = device.settings.value_or(QString());
    printer.port = QStringLiteral("9100");
    // Unlike the fields above, the two ids are passed on unset when the device has none.
    printer.vendorId = device.vendorId;
    printer.productId = device.productId;
    printer.isBle = false;
    printer.typePrinter = PrinterEnums::stringToExtraPrinterType(device.port.value_or(QString()));
    printer.mode = PrinterEnums::stringToPrinterModeTypes(device.instructionSet.value_or(QString()));
    return printer;
}

QList<TicketPrinter> current()
{
    return storedList();
}

QList<TicketPrinter> withDefault(std::optional<TicketPrinter> machinePrinter)
{
    QList<TicketPrinter> printers = storedList();
    if (machinePrinter)
        printers.append(std::move(*machinePrinter));
    return printers;
}

QCoro::Task<> refresh()
{
    PrinterDeviceDataService service;
    // Until the read has finished, current() keeps answering with the former list.
    auto read = service.getPrinterDevices(false);
    const ApiResponse<QList<PrinterDeviceBrief>> devices = co_await read;
    if (!devices.data) {
        logD(QStringLiteral("Stored printers not read: ") + devices.message);
        co_return;
    }
    QList<TicketPrinter> printers;
    printers.reserve(devices.data->size());
    for (const PrinterDeviceBrief &device : *devices.data)
        printers.append(ofDevice(device));
    // The new list is put in place in one step after the conversion, with no await in between, so
    // a half-filled list is not handed out by a coroutine switch.
    storedList() = std::move(printers);
}

void resetForTests()
{
    storedList().clear();
}

} // namespace StoredPrinters
