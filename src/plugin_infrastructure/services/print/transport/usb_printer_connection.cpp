/*
 * Finds USB printers through libusb, claims one and writes to it. A device counts as a printer
 * when printerInterface finds a usable interface on it; forEachPrinter applies that test for both
 * the listing and open. open picks a device by ids or by name, claims the interface and stores the
 * handle, interface number and endpoint that write and close rely on. The blocking transfer runs
 * on a worker thread, while listing and opening run on the caller's.
 */
#include "services/print/transport/usb_printer_connection.h"

#include "common/logging/log_util.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <libusb-1.0/libusb.h>

namespace {

constexpr int kPrinterClass = 7;

// The shared pointer calls libusb_exit when its last owner goes. A failed init gives null, which
// callers have to test.
std::shared_ptr<libusb_context> openContext()
{
    libusb_context *context = nullptr;
    if (libusb_init(&context) != 0)
        return nullptr;
    return std::shared_ptr<libusb_context>(context, libusb_exit);
}

struct DeviceListFree {
    // The 1 also drops the list's reference on each device, so a device kept beyond the list needs
    // a reference of its own.
    void operator()(libusb_device **list) const { libusb_free_device_list(list, 1); }
};

QString descriptorText(libusb_device_handle *handle, uint8_t index)
{
    // Index 0 in a USB descriptor means that the device has no such string.
    if (index == 0)
        return {};
    unsigned char buffer[256];
    const int length = libusb_get_string_descriptor_ascii(handle, index, buffer, sizeof buffer);
    return length > 0 ? QString::fromLatin1(reinterpret_cast<const char *>(buffer), length) : QString();
}

struct PrinterInterface {
    int number = -1;
    unsigned char endpoint = 0;
};

// The first printer-class interface with a bulk OUT endpoint.
std::optional<PrinterInterface> printerInterface(libusb_device *device)
{
    libusb_config_descriptor *config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0)
        return std::nullopt;
    std::optional<PrinterInterface> found;
    // The break below leaves only the endpoint loop; the tests of found end the two outer ones, so
    // the first match wins.
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        for (int a = 0; a < config->interface[i].num_altsetting && !found; ++a) {
            const libusb_interface_descriptor &setting = config->interface[i].altsetting[a];
            if (setting.bInterfaceClass != kPrinterClass)
                continue;
            for (int e = 0; e < setting.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor &endpoint = setting.endpoint[e];
                // The low two bits of bmAttributes hold the transfer type, the top bit of the
                // address the direction: address 0x81 is IN and is passed over, 0x02 is OUT and
                // fits.
                if ((endpoint.bmAttributes & 3) == LIBUSB_TRANSFER_TYPE_BULK
                    && (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) == 0) {
                    found = PrinterInterface{setting.bInterfaceNumber, endpoint.bEndpointAddress};
                    break;
                }
            }
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

// Visits each attached printer until visit returns true. The device pointers are valid only during
// the visit unless the visitor takes a reference.
template<typename Visit> void forEachPrinter(libusb_context *context, Visit visit)
{
    libusb_device **raw = nullptr;
    const ssize_t count = libusb_get_device_list(context, &raw);
    if (count < 0)
        return;
    std::unique_ptr<libusb_device *, DeviceListFree> list(raw);
    for (ssize_t i = 0; i < count; ++i) {
        if (printerInterface(raw[i]) && visit(raw[i]))
            return;
    }
}

// The strings can only be read from an opened device, so one that cannot be opened has an empty
// name. Trimming removes the joining space when either string is missing. Both the listing and
// open use this form, so a listed name can be passed back to open.
QString nameOf(libusb_device *device)
{
    libusb_device_descriptor descriptor{};
    libusb_get_device_descriptor(device, &descriptor);
    libusb_device_handle *handle = nullptr;
    if (libusb_open(device, &handle) != 0)
        return {};
    const QString name = (descriptorText(handle, descriptor.iManufacturer) + u' '
                          + descriptorText(handle, descriptor.iProduct)).trimmed();
    libusb_close(handle);
    return name;
}

} // namespace

// This body runs before the members are destroyed, so the handle is closed while m_context still
// keeps libusb initialised.
UsbPrinterConnection::~UsbPrinterConnection()
{
    close();
}

QStringList UsbPrinterConnection::listUsbPrinters()
{
    QStringList names;
    const std::shared_ptr<libusb_context> context = openContext();
    if (!context)
        return names;
    forEachPrinter(context.get(), [&names](libusb_device *device) {
        const QString name = nameOf(device);
        if (!name.isEmpty())
            names.append(name);
        // False keeps the walk going through all printers; two of the same model appear as two
        // equal names.
        return false;
    });
    return names;
}

std::unique_ptr<UsbPrinterConnection> UsbPrinterConnection::open(const QString &deviceName,
                                                                 const QString &vendorId,
                                                                 const QString &productId)
{
    const std::shared_ptr<libusb_context> context = openContext();
    if (!context)
        return nullptr;
    bool vendorOk = false;
    bool productOk = false;
    // Ids are read as hexadecimal, with or without a 0x prefix: "1a2b" gives 6699. Empty or
    // malformed text clears the flag, and unless both ids parse the device is sought by name.
    const uint vendor = vendorId.toUInt(&vendorOk, 16);
    const uint product = productId.toUInt(&productOk, 16);
    const bool byIds = vendorOk && productOk;

    libusb_device *chosen = nullptr;
    forEachPrinter(context.get(), [&](libusb_device *device) {
        libusb_device_descriptor descriptor{};
        libusb_get_device_descriptor(device, &descriptor);
        const bool match = byIds ? descriptor.idVendor == vendor && descriptor.idProduct == product
                                 : nameOf(device) == deviceName;
        // The extra reference keeps the device alive once forEachPrinter has freed its list.
        if (match)
            chosen = libusb_ref_device(device);
        return match;
    });
    if (!chosen) {
        logI(QStringLiteral("USB printer \"%1\" is not attached").arg(deviceName));
        return nullptr;
    }
    const std::optional<PrinterInterface> target = printerInterface(chosen);
    std::unique_ptr<UsbPrinterConnection> connection(new UsbPrinterConnection);
    connection->m_context = context;
    const int opened = libusb_open(chosen, &connection->m_handle);
    // A successful libusb_open holds its own reference to the device, so this one can go whatever
    // the result.
    libusb_unref_device(chosen);
    if (opened != 0 || !target) {
        connection->m_handle = nullptr;
        logI(QStringLiteral("USB printer \"%1\" cannot be opened: %2").arg(deviceName, QLatin1String(libusb_error_name(opened))));
        return nullptr;
    }
    // The kernel's printer driver holds the interface otherwise.
    libusb_set_auto_detach_kernel_driver(connection->m_handle, 1);
    const int claimed = libusb_claim_interface(connection->m_handle, target->number);
    if (claimed != 0) {
        logI(QStringLiteral("USB printer \"%1\" cannot be claimed: %2").arg(deviceName, QLatin1String(libusb_error_name(claimed))));
        return nullptr;
    }
    // Set only after the claim has succeeded, because close() releases any interface numbered 0 or
    // above.
    connection->m_interface = target->number;
    connection->m_endpoint = target->endpoint;
    return connection;
}

namespace {

// Every byte through the bulk OUT endpoint, in as many transfers as it takes.
bool bulkWrite(libusb_device_handle *handle, unsigned char endpoint, QByteArray bytes)
{
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        int transferred = 0;
        const int result = libusb_bulk_transfer(
            handle, endpoint, reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.constData() + offset)),
            int(bytes.size() - offset), &transferred, PrinterAccess::writeTimeoutMs);
        // An error after partial progress, such as a time-out, is not final: if 600 of 1000 bytes
        // went out, the next round sends the remaining 400 with a fresh time-out. Only an error
        // with nothing transferred fails the write.
        if (result != 0 && transferred == 0)
            return false;
        offset += transferred;
    }
    return true;
}

} // namespace

QCoro::Task<bool> UsbPrinterConnection::write(QByteArray bytes)
{
    if (!m_handle)
        co_return false;
    // The worker gets copies of the handle and endpoint and its own QByteArray, so it never reads
    // this object's members.
    libusb_device_handle *handle = m_handle;
    const unsigned char endpoint = m_endpoint;
    // The transfer blocks; it runs off the event loop. The future is made
    // before the await: a capturing lambda inside the co_await expression
    // had its captures destroyed twice.
    QFuture<bool> transfer = QtConcurrent::run(&bulkWrite, handle, endpoint, bytes);
    const bool written = co_await transfer;
    co_return written;
}

void UsbPrinterConnection::close()
{
    // Makes a repeated close harmless, which matters because the destructor calls it again after
    // an explicit one.
    if (!m_handle)
        return;
    // The interface has to be released while the handle is still open.
    if (m_interface >= 0)
        libusb_release_interface(m_handle, m_interface);
    libusb_close(m_handle);
    m_handle = nullptr;
    m_interface = -1;
}
