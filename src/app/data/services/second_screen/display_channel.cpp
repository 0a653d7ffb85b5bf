#include "display_channel.h"

#include "common/logging/log_util.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>

namespace {

// A token read this far without its newline is not one of ours.
constexpr qsizetype kMaxTokenLine = 256;

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toHex());
}

} // namespace

QList<QByteArray> DisplayLineReader::feed(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype stop = end < 0 ? bytes.size() : end;
        if (!m_skipping) {
            m_buffer.append(bytes.constData() + from, stop - from);
            if (m_buffer.size() > m_maxLine) {
                logE(QStringLiteral("Customer display: a message above %1 bytes was dropped")
                         .arg(m_maxLine));
                m_buffer.clear();
                m_skipping = true;
            }
        }
        if (end < 0)
            break;
        if (!m_skipping && !m_buffer.isEmpty())
            lines.append(m_buffer);
        m_buffer.clear();
        m_skipping = false;
        from = end + 1;
    }
    return lines;
}

DisplayChannel::DisplayChannel(QString token, QObject *parent)
    : QObject(parent)
    , m_token(std::move(token))
{
    m_connectTimer.start(kConnectTimeoutMs, [this] {
        if (!m_socket)
            abandon(QStringLiteral("did not connect within 10 s"));
    });
}

DisplayChannel::~DisplayChannel()
{
    if (m_socket)
        m_socket->deleteLater();
}

bool DisplayChannel::isConnected() const
{
    return m_socket && m_socket->state() == QLocalSocket::ConnectedState;
}

void DisplayChannel::attach(QLocalSocket *socket)
{
    m_connectTimer.stop();
    m_socket = socket;
    socket->setParent(this);
    connect(socket, &QLocalSocket::disconnected, this, &DisplayChannel::disconnected);
    // The display sends nothing after its token.
    connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
    const QList<QByteArray> held = std::exchange(m_held, {});
    for (const QByteArray &line : held)
        write(line);
}

void DisplayChannel::send(const QString &text)
{
    QByteArray line = text.toUtf8();
    if (line.size() > DisplayLines::kMaxLine || line.contains('\n')) {
        logE(QStringLiteral("Customer display: a message of %1 bytes was not sent")
                 .arg(line.size()));
        return;
    }
    if (isConnected()) {
        write(line);
    } else if (isWaiting()) {
        m_held.append(std::move(line));
    }
}

void DisplayChannel::write(const QByteArray &line)
{
    m_socket->write(line);
    m_socket->write("\n", 1);
}

void DisplayChannel::close()
{
    m_closed = true;
    m_connectTimer.stop();
    m_held.clear();
    if (m_socket) {
        m_socket->flush();
        m_socket->disconnectFromServer();
    }
}

void DisplayChannel::drop()
{
    m_connectTimer.stop();
    m_held.clear();
    m_gaveUp = true;
    if (m_socket)
        m_socket->abort();
}

void DisplayChannel::abandon(const QString &why)
{
    m_connectTimer.stop();
    m_gaveUp = true;
    if (!m_held.isEmpty()) {
        logE(QStringLiteral("Customer display %1: %2 held messages dropped")
                 .arg(why)
                 .arg(m_held.size()));
        m_held.clear();
    }
}

DisplayChannelServer::DisplayChannelServer(QObject *parent)
    : QObject(parent)
{
}

DisplayChannelServer::~DisplayChannelServer() = default;

bool DisplayChannelServer::ensureListening()
{
    if (m_server && m_server->isListening())
        return true;
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &DisplayChannelServer::onNewConnection);
    const QString name = QStringLiteral("cds-") + randomHex(16);
    if (!m_server->listen(name)) {
        logE(QStringLiteral("Customer display channel: ") + m_server->errorString());
        return false;
    }
    return true;
}

QString DisplayChannelServer::serverName() const
{
    return m_server ? m_server->fullServerName() : QString();
}

DisplayChannel *DisplayChannelServer::open()
{
    auto *channel = new DisplayChannel(randomHex(32), this);
    m_waiting.append(channel);
    m_opened.append(channel);
    return channel;
}

void DisplayChannelServer::dropAll()
{
    for (const QPointer<DisplayChannel> &channel : std::as_const(m_opened)) {
        if (channel)
            channel->drop();
    }
    m_opened.clear();
    m_waiting.clear();
}

void DisplayChannelServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onFirstLine(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            onFirstLine(socket);
    }
}

void DisplayChannelServer::onFirstLine(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxTokenLine) {
            logE(QStringLiteral("Customer display channel: a client without a token was dropped"));
            socket->abort();
        }
        return;
    }
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    disconnect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const QString token = QString::fromUtf8(socket->readLine(kMaxTokenLine + 1)).trimmed();
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        DisplayChannel *channel = m_waiting[i];
        if (channel && channel->isWaiting() && channel->token() == token) {
            // One use only.
            m_waiting.removeAt(i);
            channel->attach(socket);
            return;
        }
    }
    logE(QStringLiteral("Customer display channel: a client with a foreign token was dropped"));
    socket->abort();
    socket->deleteLater();
}

DisplayChannelClient::DisplayChannelClient(QString serverName, QString token, Handler handler,
                                           QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
    , m_token(std::move(token))
    , m_handler(std::move(handler))
{
}

void DisplayChannelClient::dispatchNext()
{
    m_dispatchQueued = false;
    if (m_pending.isEmpty())
        return;
    const QByteArray line = m_pending.takeFirst();
    m_handler(QString::fromUtf8(line));
    if (!m_pending.isEmpty()) {
        m_dispatchQueued = true;
        QMetaObject::invokeMethod(this, &DisplayChannelClient::dispatchNext, Qt::QueuedConnection);
    }
}

void DisplayChannelClient::connectToParent()
{
    if (m_socket)
        return;
    m_socket = new QLocalSocket(this);
    connect(m_socket, &QLocalSocket::readyRead, this, [this] {
        m_pending.append(m_reader.feed(m_socket->readAll()));
        if (!m_dispatchQueued && !m_pending.isEmpty()) {
            m_dispatchQueued = true;
            QMetaObject::invokeMethod(this, &DisplayChannelClient::dispatchNext, Qt::QueuedConnection);
        }
    });
    connect(m_socket, &QLocalSocket::disconnected, this, &DisplayChannelClient::closed);
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        if (m_socket->state() == QLocalSocket::UnconnectedState) {
            logE(QStringLiteral("Customer display channel: ") + m_socket->errorString());
            emit closed();
        }
    });
    connect(m_socket, &QLocalSocket::connected, this,
            [this] { m_socket->write(m_token.toUtf8() + '\n'); });
    m_socket->connectToServer(m_serverName);
}
