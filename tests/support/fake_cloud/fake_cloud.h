#pragma once

#include "common/clock.h"
#include "common/json.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <utility>

class QHttpServerResponder;
class QSslCertificate;
class QSslKey;
class QTcpSocket;

// One request as the fake cloud received it.
struct RecordedRequest {
    QByteArray method;
    QString path;
    // The query as sent, still percent-encoded; empty without one.
    QString query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    quint16 peerPort = 0;

    // The first header of that name, matched without regard to case.
    std::optional<QByteArray> header(const QByteArray &name) const;
    QList<QByteArray> headerNames() const;
    // The headers beyond what the server node relays (the standard set) and
    // the transport's own; empty for a properly relayed request.
    QList<QByteArray> nonStandardHeaderNames() const;
    QUrlQuery queryItems() const { return QUrlQuery(query); }
    Json json() const { return PosJson::parse(body); }
};

// How the fake cloud answers one request.
struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // The success envelope with the request's body, byte for byte, as data.
    bool echo = false;
    // Answered this long after arrival, on the process clock.
    qint64 delayMs = 0;
    // Answered only when the test calls release().
    bool hold = false;
    // The connection is closed without any reply.
    bool close = false;

    // {"code":"1000","message":"success","data":data}
    static FakeReply success(const Json &data = nullptr);
    static FakeReply envelope(const Json &envelope, int status = 200);
    // A failure status whose body is an envelope with that message.
    static FakeReply failure(int status, const QString &message);
    static FakeReply emptyBody(int status);
    static FakeReply raw(int status, QByteArray body, QByteArray contentType = "text/plain");
    static FakeReply echoBody();
    static FakeReply closeConnection();

    FakeReply delayedBy(qint64 ms) const;
    FakeReply heldUntilReleased() const;
};

// A loopback stand-in for the cloud REST API: listens on 127.0.0.1 at a free
// port, records every request and answers from a script keyed by method and
// path. Unscripted requests get the success envelope.
class FakeCloud : public QAbstractHttpServer {
public:
    FakeCloud();
    ~FakeCloud() override;

    // Plain HTTP. False when no port could be bound.
    bool start();
    // TLS with the given server identity.
    bool startTls(const QSslCertificate &certificate, const QSslKey &key);

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:port" (or https), without a trailing "/".
    QString baseUrl() const;

    // An exact path wins over a prefix; of two prefixes the longer wins; the
    // latest script for the same key replaces the earlier one.
    void on(const QByteArray &method, const QString &path, FakeReply reply);
    void onPrefix(const QByteArray &method, const QString &prefix, FakeReply reply);

    const QList<RecordedRequest> &requests() const { return m_requests; }
    const RecordedRequest &lastRequest() const { return m_requests.constLast(); }
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until that many requests have arrived.
    bool waitForRequests(int count);

    int heldCount() const { return int(m_held.size()); }
    // Answers the oldest held request with its scripted reply; false when
    // none is held or its client has gone.
    bool release();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Rule {
        QByteArray method;
        QString path;
        bool prefix = false;
        FakeReply reply;
    };
    struct Pending {
        std::unique_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
        FakeReply reply;
        QByteArray requestBody;
        std::unique_ptr<ClockTimer> timer;
    };

    FakeReply replyFor(const QByteArray &method, const QString &path) const;
    void addRule(Rule rule);
    static bool answer(Pending &pending);

    bool m_tls = false;
    quint16 m_port = 0;
    QList<Rule> m_rules;
    QList<RecordedRequest> m_requests;
    std::deque<Pending> m_held;
    std::list<Pending> m_delayed;
};
