/*
 * Holds one Bluetooth link and shares it between the channel, which checks and resets it, and the
 * printer-access facility, which writes through it. A successful connect replaces the link on both
 * sides.
 */
#include "services/print/channels/rfcomm_bluetooth_channel.h"

#include "services/print/channels/bluetooth_helper.h"
#include "services/print/transport/printer_access.h"

namespace {

// The facility's handle on the channel's link: closing it drops the link.
class BluetoothLinkConnection final : public PrinterConnection {
public:
    explicit BluetoothLinkConnection(std::shared_ptr<BluetoothLink> link)
        : m_link(std::move(link))
    {
    }
    QCoro::Task<bool> write(QByteArray bytes) override { return m_link->write(std::move(bytes)); }
    void close() override { m_link->close(); }

private:
    // The same object as the channel's m_link, so a close through the facility also shows in
    // checkConnection.
    std::shared_ptr<BluetoothLink> m_link;
};

} // namespace

RfcommBluetoothChannel::RfcommBluetoothChannel(PrinterAccess &access, LinkFactory makeLink, AdapterCheck adapter)
    : m_access(access)
    , m_makeLink(std::move(makeLink))
    , m_adapter(std::move(adapter))
{
}

QCoro::Task<bool> RfcommBluetoothChannel::defaultAdapterCheck()
{
    return BluetoothHelper::hasAdapter();
}

// The cpcl flag is ignored: the link is opened the same way for both kinds of printer.
QCoro::Task<bool> RfcommBluetoothChannel::connect(QString address, bool)
{
    const bool adapterOn = co_await m_adapter();
    if (!adapterOn)
        co_return false;
    // Opened aside first, so a failed open leaves m_link and the facility's connection as they
    // were.
    std::shared_ptr<BluetoothLink> link = m_makeLink();
    const bool opened = co_await link->open(address);
    if (!opened)
        co_return false;
    // Must come before the next line, which moves link away.
    m_link = link;
    m_access.setConnection(ExtraPrinterType::bluetooth, std::make_unique<BluetoothLinkConnection>(std::move(link)));
    co_return true;
}

QCoro::Task<bool> RfcommBluetoothChannel::checkConnection()
{
    // False until a first connect has succeeded, as m_link is null before that.
    co_return m_link && m_link->isOpen();
}

QCoro::Task<> RfcommBluetoothChannel::printInitialize()
{
    if (m_link)
        co_await m_link->write(QByteArray("\x1b\x40", 2));
}
