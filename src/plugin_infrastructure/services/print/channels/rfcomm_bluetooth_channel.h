#pragma once

#include "services/print/channels/bluetooth_printer_helper.h"
#include "services/print/transport/bluetooth_link.h"

#include <functional>
#include <memory>

class PrinterAccess;

// The Bluetooth ESC and CPCL printers' link over RFCOMM. A link that comes
// up becomes the printer-access facility's Bluetooth connection, and stays
// open between prints until a send on it fails.
class RfcommBluetoothChannel : public EscBluetoothChannel {
public:
    using LinkFactory = std::function<std::unique_ptr<BluetoothLink>()>;
    using AdapterCheck = std::function<QCoro::Task<bool>()>;

    explicit RfcommBluetoothChannel(PrinterAccess &access, LinkFactory makeLink = makeRfcommLink,
                                    AdapterCheck adapter = defaultAdapterCheck);

    // False at once without BlueZ or an adapter: no link is tried.
    QCoro::Task<bool> connect(QString address, bool cpcl) override;
    QCoro::Task<bool> checkConnection() override;
    // Resets the printer (ESC @); the helper asks it before each print.
    QCoro::Task<> printInitialize() override;

    static QCoro::Task<bool> defaultAdapterCheck();

private:
    PrinterAccess &m_access;
    LinkFactory m_makeLink;
    AdapterCheck m_adapter;
    std::shared_ptr<BluetoothLink> m_link;
};
