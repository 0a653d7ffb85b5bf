/*
 * Carries print data over a Bluetooth serial stream, waiting on socket signals instead of
 * blocking. open drops any earlier socket, starts a connect and waits until it succeeds, is
 * refused or runs out of time. write requires an open link and waits for the buffer to drain. The
 * methods share m_socket, which is null before the first open and after close.
 */
#include "services/print/transport/bluetooth_link.h"

#include "common/logging/log_util.h"
#include "services/print/transport/printer_access.h"

#include <QBluetoothAddress>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QDeadlineTimer>

#include <qcoro/qcoroiodevice.h>
#include <qcoro/qcorosignal.h>

#include <chrono>

namespace {

class RfcommLink final : public BluetoothLink {
public:
    QCoro::Task<bool> open(QString address) override
    {
        // Runs before the address check, so an unusable address also ends the earlier link.
        close();
        const QBluetoothAddress peer(address);
        if (peer.isNull()) {
            logI(QStringLiteral("Bluetooth printer address not usable: ") + address);
            co_return false;
        }
        m_socket = std::make_unique<QBluetoothSocket>(QBluetoothServiceInfo::RfcommProtocol);
        QBluetoothSocket *socket = m_socket.get();
        socket->connectToService(peer, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
        // The service look-up and the connect are separate states; one deadline covers both.
        const QDeadlineTimer deadline(connectTimeoutMs);
        while (socket->state() != QBluetoothSocket::SocketState::ConnectedState
               && socket->state() != QBluetoothSocket::SocketState::UnconnectedState && !deadline.hasExpired()) {
            // Only the time still left is waited for: if the look-up took 3000 of the 10000 ms,
            // the connect gets 7000.
            const auto changed = co_await qCoro(socket, &QBluetoothSocket::stateChanged,
                                                std::chrono::milliseconds(deadline.remainingTime()));
            if (!changed)
                break;
        }
        if (socket->state() != QBluetoothSocket::SocketState::ConnectedState) {
            logI(QStringLiteral("Bluetooth printer %1 not reached: %2").arg(address, socket->errorString()));
            close();
            co_return false;
        }
        co_return true;
    }

    bool isOpen() const override
    {
        return m_socket && m_socket->state() == QBluetoothSocket::SocketState::ConnectedState;
    }

    QCoro::Task<bool> write(QByteArray bytes) override
    {
        if (!isOpen())
            co_return false;
        QBluetoothSocket *socket = m_socket.get();
        // This only queues the bytes; the loop below waits until the socket has passed them on.
        if (socket->write(bytes) != bytes.size())
            co_return false;
        while (socket->bytesToWrite() > 0) {
            const std::optional<qint64> written =
                co_await qCoro(socket).waitForBytesWritten(std::chrono::milliseconds(PrinterAccess::writeTimeoutMs));
            // isOpen() also tests m_socket, which close() may have emptied while this coroutine
            // was suspended.
            if (!written || !isOpen()) {
                logI(QStringLiteral("Bluetooth printer write failed: ") + socket->errorString());
                co_return false;
            }
        }
        co_return true;
    }

    void close() override
    {
        if (!m_socket)
            return;
        // abort() drops the link at once and discards unsent bytes, so a caller has to await
        // write() before closing.
        m_socket->abort();
        // Deleted later: a signal of its own may be what ended the link.
        m_socket.release()->deleteLater();
    }

    ~RfcommLink() override { close(); }

private:
    std::unique_ptr<QBluetoothSocket> m_socket;
};

} // namespace

std::unique_ptr<BluetoothLink> makeRfcommLink()
{
    return std::make_unique<RfcommLink>();
}
