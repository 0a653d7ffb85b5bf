/*
 * Opens a TCP stream to a printer and pushes bytes through it without blocking the event loop.
 * connectTo builds the object, waits for its socket to connect and hands over ownership. write
 * needs that connected state and reports success only once the socket's buffer has drained; close
 * ends the stream.
 */
#include "services/print/transport/network_printer_connection.h"

#include "common/logging/log_util.h"

#include <qcoro/qcoroabstractsocket.h>
#include <qcoro/qcorosignal.h>

#include <chrono>

QCoro::Task<std::unique_ptr<NetworkPrinterConnection>>
NetworkPrinterConnection::connectTo(QString address, quint16 port, int timeoutMs)
{
    std::unique_ptr<NetworkPrinterConnection> connection(new NetworkPrinterConnection);
    QTcpSocket *socket = connection->m_socket.get();
    // connectToHost returns at once. Host look-up and connecting are separate states, so the loop
    // below may wait more than once, each time for up to timeoutMs.
    socket->connectToHost(address, port);
    // Ends at a refusal too, not only at the connection or the time-out.
    while (socket->state() != QAbstractSocket::ConnectedState && socket->state() != QAbstractSocket::UnconnectedState) {
        const auto changed =
            co_await qCoro(socket, &QAbstractSocket::stateChanged, std::chrono::milliseconds(timeoutMs));
        if (!changed)
            break;
    }
    if (socket->state() != QAbstractSocket::ConnectedState) {
        logI(QStringLiteral("Network printer %1:%2 not reached: %3").arg(address).arg(port).arg(socket->errorString()));
        co_return std::unique_ptr<NetworkPrinterConnection>();
    }
    co_return connection;
}

QCoro::Task<bool> NetworkPrinterConnection::write(QByteArray bytes)
{
    QTcpSocket *socket = m_socket.get();
    if (socket->state() != QAbstractSocket::ConnectedState)
        co_return false;
    if (socket->write(bytes) != bytes.size())
        co_return false;
    // The write above only filled the socket's buffer. An empty array skips this loop and counts
    // as written.
    while (socket->bytesToWrite() > 0) {
        const std::optional<qint64> written =
            co_await qCoro(socket).waitForBytesWritten(std::chrono::milliseconds(PrinterAccess::writeTimeoutMs));
        if (!written || socket->state() != QAbstractSocket::ConnectedState) {
            logI(QStringLiteral("Network printer write failed: %1").arg(socket->errorString()));
            co_return false;
        }
    }
    co_return true;
}

void NetworkPrinterConnection::close()
{
    m_socket->disconnectFromHost();
}
