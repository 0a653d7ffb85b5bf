#pragma once

#include "common/pos_error.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringDecoder>
#include <QTcpSocket>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace payment {

// Raised by a write, flush, close or destroy before any connection.
class MissingConnectionError : public PosError {
public:
    MissingConnectionError()
        : PosError(QStringLiteral("The terminal socket is not connected"))
    {
    }
};

// A TCP client of one provider for its terminal on the shop network. It only
// connects and passes data both ways; framing, parsing and time-outs are the
// vendor's. Each provider holds its own, so a main and a backup terminal
// never share an address or callbacks.
class SocketProvider final : public QObject {
    Q_OBJECT
public:
    static constexpr int connectTimeoutMs = 5000;

    explicit SocketProvider(QObject *parent = nullptr);
    ~SocketProvider() override;

    QString host;
    quint16 port = 0;

    // Text decoded with one decoder per connection, so a character split
    // across two chunks arrives whole; invalid bytes become U+FFFD.
    void setReceiveCallback(std::function<void(const QString &)> callback);
    // The raw bytes, for vendors that cut frames by byte length.
    void setReceiveBytesCallback(std::function<void(const QByteArray &)> callback);
    void setErrorCallback(std::function<void(const QString &)> callback);
    // The terminal closed the connection; once per connection.
    void setDoneCallback(std::function<void()> callback);

    // False on any failure, logged as "Unable to connect: ...". A connection
    // still open from before is dropped first, so its late data cannot reach
    // the next exchange.
    QCoro::Task<bool> connectSocket();
    bool isConnected() const;

    void writeData(const QString &text);
    void writeBytes(const QByteArray &bytes);
    void flush();
    // The terminal sees the end of the stream.
    void close();
    void destroy();

private:
    void attach(QTcpSocket *socket);
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();
    QTcpSocket &requireSocket();

    QPointer<QTcpSocket> m_socket;
    QStringDecoder m_decoder;
    bool m_invalidLogged = false;
    bool m_ended = false;
    std::function<void(const QString &)> m_receive = [](const QString &) {};
    std::function<void(const QByteArray &)> m_receiveBytes = [](const QByteArray &) {};
    std::function<void(const QString &)> m_error = [](const QString &) {};
    std::function<void()> m_done = [] {};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment
