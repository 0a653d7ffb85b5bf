/*
 * Keeps one connection slot per printer kind and routes prints through it. An open puts its result
 * in the slot, null included, and sendChunks looks the connection up there, so an open has to come
 * before a send. send is the one-chunk case of sendChunks. No lock is taken here: callers hold the
 * one from lockOf around the whole sequence.
 */
#include "services/print/transport/printer_access.h"

#include "common/clock.h"
#include "services/print/transport/network_printer_connection.h"
#include "services/print/transport/usb_printer_connection.h"

PrinterAccess &PrinterAccess::shared()
{
    static PrinterAccess access;
    return access;
}

void PrinterAccess::setConnection(ExtraPrinterType kind, std::unique_ptr<PrinterConnection> connection)
{
    // The kind is the index, so its value must be 0 to 3. A null connection is allowed and empties
    // the slot, so a failed open also ends the earlier connection.
    if (m_connections[size_t(kind)])
        m_connections[size_t(kind)]->close();
    m_connections[size_t(kind)] = std::move(connection);
}

QCoro::Task<bool> PrinterAccess::openNetwork(QString address, quint16 port)
{
    std::unique_ptr<NetworkPrinterConnection> connection =
        co_await NetworkPrinterConnection::connectTo(address, port, connectTimeoutMs);
    const bool opened = connection != nullptr;
    setConnection(ExtraPrinterType::network, std::move(connection));
    co_return opened;
}

QCoro::Task<bool> PrinterAccess::openUsb(QString deviceName, QString vendorId, QString productId)
{
    std::unique_ptr<PrinterConnection> connection = m_usbOpener
                                                        ? m_usbOpener(deviceName, vendorId, productId)
                                                        : UsbPrinterConnection::open(deviceName, vendorId, productId);
    const bool opened = connection != nullptr;
    setConnection(ExtraPrinterType::usb, std::move(connection));
    co_return opened;
}

QCoro::Task<bool> PrinterAccess::send(QByteArray bytes, ExtraPrinterType kind)
{
    QList<QByteArray> chunks{std::move(bytes)};
    co_return co_await sendChunks(std::move(chunks), std::nullopt, kind);
}

QCoro::Task<bool> PrinterAccess::sendChunks(QList<QByteArray> chunks, std::optional<int> delayMs,
                                            ExtraPrinterType kind)
{
    PrinterConnection *connection = m_connections[size_t(kind)].get();
    if (!connection)
        co_return false;
    for (const QByteArray &chunk : std::as_const(chunks)) {
        const bool written = co_await connection->write(chunk);
        if (!written)
            co_return false;
        // The pause follows the last chunk too: three chunks with 50 ms take at least 150 ms.
        if (delayMs && *delayMs > 0)
            co_await clockDelay(*delayMs);
        // A later open may have replaced the connection while we paused.
        if (connection != m_connections[size_t(kind)].get())
            co_return false;
    }
    if (kind == ExtraPrinterType::network)
        close(kind);
    co_return true;
}

void PrinterAccess::close(ExtraPrinterType kind)
{
    // The slot is emptied before close() runs, so a second call finds nothing to do. The object is
    // destroyed at the end of this statement.
    if (std::unique_ptr<PrinterConnection> connection = std::move(m_connections[size_t(kind)]))
        connection->close();
}
