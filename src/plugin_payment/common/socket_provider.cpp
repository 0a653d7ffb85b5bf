/*
 * Runs a TCP connection to a terminal and hands what arrives to callbacks, both as raw bytes and
 * as decoded text. connectSocket works on a local socket and attaches it only once connected, so a
 * failed attempt leaves an earlier connection in place. Writing, flushing and closing need an
 * attached socket and throw without one. An attached socket's end is told through either the error
 * or the done callback.
 */
#include "socket_provider.h"

#include "utils/logger.h"

#include "common/clock.h"
#include "one_shot_result.h"

namespace payment {

SocketProvider::SocketProvider(QObject *parent)
    : QObject(parent)
{
}

SocketProvider::~SocketProvider()
{
    *m_alive = false;
    if (m_socket) {
        // Cut off before the abort, which emits disconnected and would otherwise run the done
        // callback during destruction.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket.data();
    }
}

void SocketProvider::setReceiveCallback(std::function<void(const QString &)> callback)
{
    // An empty callback becomes one that does nothing, so the places that call it need no check.
    m_receive = callback ? std::move(callback) : [](const QString &) {};
}

void SocketProvider::setReceiveBytesCallback(std::function<void(const QByteArray &)> callback)
{
    m_receiveBytes = callback ? std::move(callback) : [](const QByteArray &) {};
}

void SocketProvider::setErrorCallback(std::function<void(const QString &)> callback)
{
    m_error = callback ? std::move(callback) : [](const QString &) {};
}

void SocketProvider::setDoneCallback(std::function<void()> callback)
{
    m_done = callback ? std::move(callback) : [] {};
}

bool SocketProvider::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

QCoro::Task<bool> SocketProvider::connectSocket()
{
    if (host.isEmpty() || port == 0) {
        LogHelper::instance().error(QStringLiteral("Unable to connect: ") +
                                    QStringLiteral("no terminal address is set"));
        co_return false;
    }
    // Kept out of m_socket until connected; an existing connection goes on receiving meanwhile.
    auto *socket = new QTcpSocket(this);
    // The time-out runs on the process clock, so tests need not wait it out.
    OneShotResult<bool> outcome(QStringLiteral("connect"));
    // The two signals and the timer share one outcome. The first to deliver decides, and the
    // others are dropped.
    QObject::connect(socket, &QTcpSocket::connected, socket,
                     [outcome]() mutable { outcome.deliver(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [outcome]() mutable { outcome.deliver(false); });
    ClockTimer timeout;
    timeout.start(connectTimeoutMs, [outcome]() mutable { outcome.deliver(false); });
    socket->connectToHost(host, port);
    const QPointer<QTcpSocket> guard = socket;
    // A weak pointer, so that waiting does not hold the flag alive: it expires with the provider,
    // and no member is touched after that.
    const std::weak_ptr<bool> alive = m_alive;
    const bool connected = co_await outcome.result();
    // The provider, and with it the socket, may be gone by now.
    if (alive.expired() || !guard)
        co_return false;
    timeout.stop();
    // Removes the two handlers above, whose receiver is the socket itself, before the provider's
    // own are attached.
    socket->disconnect(socket);
    // The wait resumes from the event loop, after the delivery, so the peer may have closed in
    // between. UnknownSocketError is a socket's initial error value; finding it still there means
    // no error was reported and the timer ended the wait.
    if (!connected || socket->state() != QAbstractSocket::ConnectedState) {
        const bool timedOut = socket->error() == QAbstractSocket::UnknownSocketError;
        LogHelper::instance().error(
            QStringLiteral("Unable to connect: ") +
            (timedOut ? QStringLiteral("connection timed out") : socket->errorString()));
        socket->abort();
        socket->deleteLater();
        co_return false;
    }
    // Only now does the old connection give way. It is disconnected first, so replacing it does
    // not call the done callback.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    attach(socket);
    co_return true;
}

void SocketProvider::attach(QTcpSocket *socket)
{
    m_socket = socket;
    // A fresh decoder, or half a character left from the last connection would spoil the first
    // text of this one.
    m_decoder = QStringDecoder(QStringDecoder::Utf8);
    m_invalidLogged = false;
    m_ended = false;
    QObject::connect(socket, &QTcpSocket::readyRead, this, &SocketProvider::onReadyRead);
    QObject::connect(socket, &QTcpSocket::errorOccurred, this, &SocketProvider::onError);
    QObject::connect(socket, &QTcpSocket::disconnected, this, &SocketProvider::onDisconnected);
}

void SocketProvider::onReadyRead()
{
    QTcpSocket *socket = m_socket;
    if (!socket || socket != sender())
        return;
    const QByteArray bytes = socket->readAll();
    if (bytes.isEmpty())
        return;
    // The decoder keeps an incomplete character for the next chunk. If E2 82 arrives first and AC
    // later, the first chunk gives empty text and the second the euro sign; the bytes callback
    // still gets both chunks as they came.
    const QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError() && !m_invalidLogged) {
        m_invalidLogged = true;
        LogHelper::instance().info(
            QStringLiteral("Receive data: invalid UTF-8 replaced by U+FFFD"));
    }
    LogHelper::instance().debug(QStringLiteral("Receive data: ") + text);
    // Either callback may replace the socket; each runs with this chunk only.
    const auto bytesCallback = m_receiveBytes;
    bytesCallback(bytes);
    const auto textCallback = m_receive;
    if (!text.isEmpty())
        textCallback(text);
}

void SocketProvider::onError(QAbstractSocket::SocketError error)
{
    if (!m_socket || m_socket != sender())
        return;
    // A peer's orderly close is the end of the stream, told by onDisconnected.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    const QString text = m_socket->errorString();
    // Cutting the signals below also silences onDisconnected, so after an error the done callback
    // does not follow.
    LogHelper::instance().error(QStringLiteral("Receive data error: ") + text);
    // Listening stops at the first error.
    m_socket->disconnect(this);
    const auto callback = m_error;
    callback(text);
}

void SocketProvider::onDisconnected()
{
    if (!m_socket || m_socket != sender() || m_ended)
        return;
    // Lets the done callback run once per attached socket; attach clears it.
    m_ended = true;
    LogHelper::instance().debug(QStringLiteral("Socket Disconnected"));
    const auto callback = m_done;
    callback();
}

QTcpSocket &SocketProvider::requireSocket()
{
    if (!m_socket)
        throw MissingConnectionError();
    return *m_socket;
}

void SocketProvider::writeData(const QString &text)
{
    writeBytes(text.toUtf8());
}

void SocketProvider::writeBytes(const QByteArray &bytes)
{
    QTcpSocket &socket = requireSocket();
    // A closed socket stays in m_socket until it is replaced, so a lost connection gives PosError
    // and one never made gives MissingConnectionError.
    if (socket.state() != QAbstractSocket::ConnectedState)
        throw PosError(QStringLiteral("The terminal connection is closed"));
    // Only queues the bytes; the event loop or flush() passes them on.
    socket.write(bytes);
}

void SocketProvider::flush()
{
    requireSocket().flush();
}

void SocketProvider::close()
{
    // Bytes already queued are still sent before the connection closes, and onDisconnected then
    // reports the end.
    requireSocket().disconnectFromHost();
}

void SocketProvider::destroy()
{
    // Drops unsent bytes and closes at once. The handlers are still attached, so the done callback
    // can run inside this call.
    requireSocket().abort();
}

} // namespace payment
