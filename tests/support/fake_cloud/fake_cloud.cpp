/*
 * Answers HTTP requests from a script of rules and keeps a record of what arrived. A request is
 * recorded first, then matched to a rule, then closed, held, delayed or answered at once. Held and
 * delayed requests keep their responder and a copy of the reply until release() or their timer
 * passes them to answer(). Rules should be in place before the client sends, because the reply is
 * chosen on arrival.
 */
#include "fake_cloud.h"

#include "support/event_loop_wait.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

QByteArray envelopeText(const Json &data)
{
    Json envelope = Json::object();
    envelope["code"] = "1000";
    envelope["message"] = "success";
    envelope["data"] = data;
    return PosJson::dumpUtf8(envelope);
}

} // namespace

std::optional<QByteArray> RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &entry : headers)
        names.append(entry.first);
    return names;
}

QList<QByteArray> RecordedRequest::nonStandardHeaderNames() const
{
    // Names are lowered before the lookup, so entries in this list must be lower case to match.
    static const QList<QByteArray> allowed{
        "content-type", "accept-language", "authorization", "token", "merchantid", "branchid",
        "providertype", "systemcode",
        // The transport's own.
        "host", "content-length", "connection", "accept-encoding", "user-agent"};
    QList<QByteArray> names;
    for (const auto &entry : headers)
        if (!allowed.contains(entry.first.toLower()))
            names.append(entry.first);
    return names;
}

FakeReply FakeReply::success(const Json &data)
{
    FakeReply reply;
    reply.body = envelopeText(data);
    return reply;
}

FakeReply FakeReply::envelope(const Json &envelope, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = PosJson::dumpUtf8(envelope);
    return reply;
}

// The status appears twice: failure(503, "busy") sends HTTP status 503 and an envelope whose code
// is the string "503".
FakeReply FakeReply::failure(int status, const QString &message)
{
    Json body = Json::object();
    body["code"] = QString::number(status);
    body["message"] = message;
    body["data"] = nullptr;
    return envelope(body, status);
}

FakeReply FakeReply::emptyBody(int status)
{
    FakeReply reply;
    reply.status = status;
    return reply;
}

FakeReply FakeReply::raw(int status, QByteArray body, QByteArray contentType)
{
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

FakeReply FakeReply::echoBody()
{
    FakeReply reply;
    reply.echo = true;
    return reply;
}

FakeReply FakeReply::closeConnection()
{
    FakeReply reply;
    reply.close = true;
    return reply;
}

// Changes a copy, so calls can be chained and one base reply reused for several rules. If a reply
// is both delayed and held, handleRequest looks at the hold first and the delay has no effect.
FakeReply FakeReply::delayedBy(qint64 ms) const
{
    FakeReply reply = *this;
    reply.delayMs = ms;
    return reply;
}

FakeReply FakeReply::heldUntilReleased() const
{
    FakeReply reply = *this;
    reply.hold = true;
    return reply;
}

FakeCloud::FakeCloud() = default;

FakeCloud::~FakeCloud() = default;

bool FakeCloud::start()
{
    m_tls = false;
    // Port 0 lets the system pick a free port, so servers running side by side do not collide. A
    // result of 0 means that listening failed.
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

bool FakeCloud::startTls(const QSslCertificate &certificate, const QSslKey &key)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    // The fake checks no client certificates.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    // TLS is set up before listening, so that the first connection is already encrypted.
    sslSetup(tls);
    m_tls = true;
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

QString FakeCloud::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

void FakeCloud::on(const QByteArray &method, const QString &path, FakeReply reply)
{
    addRule({method, path, false, std::move(reply)});
}

void FakeCloud::onPrefix(const QByteArray &method, const QString &prefix, FakeReply reply)
{
    addRule({method, prefix, true, std::move(reply)});
}

void FakeCloud::addRule(Rule rule)
{
    // The prefix flag is part of the key: an exact rule and a prefix rule with the same text stand
    // side by side, and neither replaces the other.
    m_rules.removeIf([&rule](const Rule &existing) {
        return existing.method == rule.method && existing.path == rule.path &&
               existing.prefix == rule.prefix;
    });
    m_rules.append(std::move(rule));
}

FakeReply FakeCloud::replyFor(const QByteArray &method, const QString &path) const
{
    const Rule *best = nullptr;
    for (const Rule &rule : m_rules) {
        if (rule.method != method)
            continue;
        if (!rule.prefix && rule.path == path)
            return rule.reply;
        // Prefixes are compared as plain text, not by path segment: "/api/user" also matches
        // "/api/users". For "/api/user/1", a rule for "/api/user" beats one for "/api" whichever
        // was added first. Ties cannot arise, because two equally long prefixes of one path are
        // the same key, and addRule keeps one rule per key.
        if (rule.prefix && path.startsWith(rule.path) &&
            (!best || rule.path.size() > best->path.size()))
            best = &rule;
    }
    return best ? best->reply : FakeReply::success();
}

bool FakeCloud::waitForRequests(int count)
{
    // Counts from the last clearRequests() and accepts more than asked for. Gives false when
    // spinUntil reaches its default ceiling.
    return spinUntil([this, count] { return m_requests.size() >= count; });
}

bool FakeCloud::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    // QUrl decodes the path here, so a request for "/a%20b" is matched by a rule written as "/a
    // b". The query stays encoded.
    recorded.path = request.url().path();
    recorded.query = request.url().query(QUrl::FullyEncoded);
    recorded.headers = request.headers();
    recorded.body = request.body();
    recorded.peerPort = socket->peerPort();
    // Recorded before the reply is chosen, so requests that end up closed, held or delayed also
    // count for waitForRequests.
    m_requests.append(recorded);

    const FakeReply reply = replyFor(recorded.method, recorded.path);
    if (reply.close) {
        socket->disconnectFromHost();
        // True tells the server that the request is dealt with, even though no response is
        // written.
        return true;
    }

    Pending pending;
    pending.responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    // Held as a QPointer, which turns null when the socket is deleted, so a late answer can tell
    // that the client has gone.
    pending.socket = socket;
    pending.reply = reply;
    pending.requestBody = recorded.body;
    if (reply.hold) {
        m_held.push_back(std::move(pending));
    } else if (reply.delayMs > 0) {
        auto &entry = m_delayed.emplace_back(std::move(pending));
        entry.timer = std::make_unique<ClockTimer>();
        // List iterators stay valid while other entries come and go, so the callback can find its
        // own entry even when delayed replies finish out of order.
        const auto it = std::prev(m_delayed.end());
        entry.timer->start(reply.delayMs, [this, it] {
            answer(*it);
            m_delayed.erase(it);
        });
    } else {
        answer(pending);
    }
    return true;
}

// Stays empty because handleRequest returns true on every path, so no request is passed on to this
// handler.
void FakeCloud::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}

bool FakeCloud::release()
{
    if (m_held.empty())
        return false;
    // Taken off the queue before the attempt, so a request whose client has gone is dropped with a
    // false result, and the next call moves on to the one behind it.
    Pending pending = std::move(m_held.front());
    m_held.pop_front();
    return answer(pending);
}

bool FakeCloud::answer(Pending &pending)
{
    if (!pending.socket || pending.socket->state() != QAbstractSocket::ConnectedState)
        return false;
    const FakeReply &reply = pending.reply;
    const auto status = QHttpServerResponder::StatusCode(reply.status);
    // The envelope is joined as bytes instead of being parsed and dumped, which keeps the number
    // format and key order of the request. A body of {"a":1.0} comes back with "data":{"a":1.0},
    // and an empty body becomes null so that the envelope remains valid JSON.
    if (reply.echo) {
        const QByteArray body =
            QByteArrayLiteral(R"({"code":"1000","message":"success","data":)") +
            (pending.requestBody.isEmpty() ? QByteArrayLiteral("null") : pending.requestBody) +
            QByteArrayLiteral("}");
        pending.responder->write(body, QByteArrayLiteral("application/json"), status);
    } else {
        pending.responder->write(reply.body, reply.contentType, status);
    }
    return true;
}
