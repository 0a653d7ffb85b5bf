/*
 * Lists serial ports through libserialport, either the USB ones with their identity or all of them
 * with a description. Both functions copy the texts into Qt strings before the listing is freed.
 * They differ on failure: listDevices() gives an empty list, listSerialPorts() gives nullopt.
 */
#include "usb_serial_devices.h"

#include <libserialport.h>

namespace {

QString textOf(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The port list, freed when it goes out of scope.
struct PortListing {
    sp_port **ports = nullptr;
    bool ok = false;
    PortListing() { ok = sp_list_ports(&ports) == SP_OK; }
    ~PortListing()
    {
        if (ports)
            sp_free_port_list(ports);
    }
    PortListing(const PortListing &) = delete;
    PortListing &operator=(const PortListing &) = delete;
};

} // namespace

QList<UsbSerialDevices::Device> LibSerialPortUsbDevices::listDevices()
{
    QList<Device> devices;
    PortListing listing;
    if (!listing.ok)
        return devices;
    // The array ends with a null pointer.
    for (sp_port **port = listing.ports; *port; ++port) {
        if (sp_get_port_transport(*port) != SP_TRANSPORT_USB)
            continue;
        int bus = 0;
        int address = 0;
        if (sp_get_port_usb_bus_address(*port, &bus, &address) != SP_OK)
            continue;
        // Bus 1, address 12 gives 1012; USB addresses stop at 127, so two buses cannot collide.
        devices.append({qint64(bus) * 1000 + address, textOf(sp_get_port_usb_product(*port)),
                        textOf(sp_get_port_usb_serial(*port)), textOf(sp_get_port_name(*port))});
    }
    return devices;
}

std::optional<QList<SerialPortEntry>> listSerialPorts()
{
    PortListing listing;
    if (!listing.ok)
        return std::nullopt;
    QList<SerialPortEntry> entries;
    for (sp_port **port = listing.ports; *port; ++port)
        entries.append({textOf(sp_get_port_name(*port)), textOf(sp_get_port_description(*port))});
    return entries;
}
