#pragma once

#include "common/clock.h"

#include <QByteArray>
#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLocalServer;


// The customer display's channel: compact JSON envelopes, one per line, over a
// local socket that only the display started with the channel's one-time
// token may use.
namespace DisplayLines {
inline constexpr qsizetype kMaxLine = 4 * 1024 * 1024;
} // namespace DisplayLines

// Splits what arrives into lines; a line above the cap is logged and skipped
// up to its end, and reading goes on after it.
class DisplayLineReader {
public:
    explicit DisplayLineReader(qsizetype maxLine = DisplayLines::kMaxLine) : m_maxLine(maxLine) {}
    QList<QByteArray> feed(const QByteArray &bytes);

private:
    qsizetype m_maxLine;
    QByteArray m_buffer;
    bool m_skipping = false;
};

// The cashier's end of one display's connection. Until the display has
// connected, messages are held and go out in order once it has; a display
// that does not connect in time, or ends, drops them.
class DisplayChannel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kConnectTimeoutMs = 10000;

    explicit DisplayChannel(QString token, QObject *parent = nullptr);
    ~DisplayChannel() override;

    const QString &token() const { return m_token; }
    bool isConnected() const;
    bool isWaiting() const { return !m_socket && !m_gaveUp && !m_closed; }
    qsizetype heldCount() const { return m_held.size(); }

    void attach(QLocalSocket *socket);
    // One envelope text; sent at once, held while the display starts, else dropped.
    void send(const QString &text);
    void close();
    // Cuts the connection without closing the display's side first.
    void drop();
    // The display is gone: whatever is held is dropped with one log line.
    void abandon(const QString &why);

signals:
    void disconnected();

private:
    void write(const QByteArray &line);

    QString m_token;
    QPointer<QLocalSocket> m_socket;
    QList<QByteArray> m_held;
    ClockTimer m_connectTimer;
    bool m_gaveUp = false;
    bool m_closed = false;
};

// Listens on a fresh random name for this user only and hands each
// connection whose first line is a token it issued to that token's channel;
// any other connection is dropped unanswered.
class DisplayChannelServer : public QObject {
    Q_OBJECT
public:
    explicit DisplayChannelServer(QObject *parent = nullptr);
    ~DisplayChannelServer() override;

    bool ensureListening();
    QString serverName() const;
    // A channel with a new one-time token, waiting for its display.
    DisplayChannel *open();
    // Cuts every channel opened here.
    void dropAll();

private:
    void onNewConnection();
    void onFirstLine(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QList<QPointer<DisplayChannel>> m_waiting;
    QList<QPointer<DisplayChannel>> m_opened;
};

// The display's end: connects, sends its token as the first line and hands
// each line on. Losing the connection means the cashier closed the display.
class DisplayChannelClient : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString &text)>;

    DisplayChannelClient(QString serverName, QString token, Handler handler,
                         QObject *parent = nullptr);
    void connectToParent();

signals:
    void closed();

private:
    QString m_serverName;
    QString m_token;
    Handler m_handler;
    void dispatchNext();

    QLocalSocket *m_socket = nullptr;
    DisplayLineReader m_reader;
    // One message per loop turn, so each is shown before the next applies.
    QList<QByteArray> m_pending;
    bool m_dispatchQueued = false;
};
