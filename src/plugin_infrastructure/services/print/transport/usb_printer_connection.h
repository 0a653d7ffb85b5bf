#pragma once

#include "services/print/transport/printer_access.h"

#include <QStringList>

#include <memory>

struct libusb_context;
struct libusb_device_handle;

// Raw bytes to the bulk OUT endpoint of a USB printer-class interface.
class UsbPrinterConnection : public PrinterConnection {
public:
    ~UsbPrinterConnection() override;

    // By vendor and product id (hex text) when both are given, else by the
    // "manufacturer product" name; nothing when no such printer is attached
    // or it cannot be claimed.
    static std::unique_ptr<UsbPrinterConnection> open(const QString &deviceName, const QString &vendorId,
                                                      const QString &productId);
    // "manufacturer product" of every attached printer-class device.
    static QStringList listUsbPrinters();

    [[nodiscard]] QCoro::Task<bool> write(QByteArray bytes) override;
    void close() override;

private:
    UsbPrinterConnection() = default;

    std::shared_ptr<libusb_context> m_context;
    libusb_device_handle *m_handle = nullptr;
    int m_interface = -1;
    unsigned char m_endpoint = 0;
};
