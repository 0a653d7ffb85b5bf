#include "support/loopback_node.h"

#include "common/logging/log_redaction.h"
#include "config/infrastructure_options.h"
#include "support/event_loop_wait.h"

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

namespace {

// One identity for the whole test program: a key pair is quick to make, but
// not free, and no test depends on its own.
const NodeIdentity &testIdentity()
{
    // Built on the first call and then shared; each LoopbackNode keeps a copy, so all of them show
    // the same pin and credential.
    static const NodeIdentity s_identity = [] {
        NodeIdentity identity = NodeIdentity::generate();
        identity.credential = LoopbackNode::credential();
        return identity;
    }();
    return s_identity;
}

} // namespace

// The name is matched without regard to case and the first of repeated headers wins. An absent
// header and an empty one both give an empty array.
QByteArray LoopbackNode::Answer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

LoopbackNode::LoopbackNode(ServerNodeSettings settings)
    : m_identity(testIdentity())
{
    // These four replace whatever the caller put there; port 0 lets the system choose a free one,
    // so nodes do not collide. The other settings pass through untouched.
    settings.port = 0;
    settings.nodeCredential = credential();
    settings.certificate = m_identity.certificate;
    settings.privateKey = m_identity.privateKey;
    m_node = std::make_unique<ServerNode>(std::move(settings));
}

// Members go in reverse order: the network manager with its unfinished replies first, then the
// node.
LoopbackNode::~LoopbackNode() = default;

QString LoopbackNode::credential()
{
    return QStringLiteral("shop-credential-0123456789abcdef");
}

void LoopbackNode::start(std::vector<std::shared_ptr<BaseApiHandler>> handlers)
{
    m_node->registerHandlers(handlers);
    // ASSERT_TRUE returns from start() alone, so the calling test runs on after a failure unless
    // it checks for one.
    ASSERT_TRUE(m_node->isListening());
}

QString LoopbackNode::baseUrl() const
{
    return ServerNode::nodeAddress(QStringLiteral("127.0.0.1"), m_node->port());
}

RequestHeaders LoopbackNode::shopHeaders(const QString &merchant, const QString &dept)
{
    return {{LogRedaction::nodeCredentialHeader, credential()},
            {QStringLiteral("MerchantId"), merchant},
            {QStringLiteral("BranchId"), dept}};
}

LoopbackNode::Answer LoopbackNode::send(const QByteArray &method, const QString &path,
                                        const RequestHeaders &headers, const QByteArray &body)
{
    return answerOf(sendLater(method, path, headers, body));
}

QNetworkReply *LoopbackNode::sendLater(const QByteArray &method, const QString &path,
                                       const RequestHeaders &headers, const QByteArray &body)
{
    QNetworkRequest request{QUrl(url(path))};
    for (const auto &[name, value] : headers)
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    // Set after the caller's headers, so with a body it replaces a Content-Type given among them.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Trusted by its fingerprint alone, as a client terminal trusts it.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // With no CA no certificate verifies, so sslErrors fires and the pin check below decides.
    tls.setCaCertificates({});
    request.setSslConfiguration(tls);
    // head() tells Qt that no body follows, whatever length the reply announces. The body argument
    // is not sent for HEAD.
    QNetworkReply *reply = method == "HEAD" ? m_network.head(request)
                                            : m_network.sendCustomRequest(request, method, body);
    const QString pin = fingerprint();
    // On another certificate the errors stand and the handshake fails, which the reply reports as
    // its error. The pin is captured by value because the lambda outlives this call.
    QObject::connect(
        reply, &QNetworkReply::sslErrors, reply, [reply, pin](const QList<QSslError> &errors) {
            if (NodeIdentity::fingerprint(reply->sslConfiguration().peerCertificate()) == pin)
                reply->ignoreSslErrors(errors);
        });
    return reply;
}

LoopbackNode::Answer LoopbackNode::answerOf(QNetworkReply *reply)
{
    spinUntil([reply] { return reply->isFinished(); });
    // Without an HTTP status the attribute is invalid and converts to 0; error and errorText then
    // tell why.
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->readAll(), reply->rawHeaderPairs(), reply->error(), reply->errorString()};
    // The reply dies once control is back in the event loop, so pass each reply here once and do
    // not use it afterwards.
    reply->deleteLater();
    return answer;
}

LoopbackNode::Answer LoopbackNode::sendRaw(const QByteArray &method, const QByteArray &target,
                                           const RequestHeaders &headers, const QByteArray &body)
{
    QSslSocket socket;
    const QString pin = fingerprint();
    QObject::connect(&socket, &QSslSocket::sslErrors, &socket,
                     [&socket, pin](const QList<QSslError> &errors) {
                         if (NodeIdentity::fingerprint(socket.peerCertificate()) == pin)
                             socket.ignoreSslErrors(errors);
                     });
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port());
    Answer answer;
    // A refused connection or a rejected certificate ends in UnconnectedState, which stops the
    // wait early; isEncrypted() then tells failure from success.
    if (!spinUntil([&socket] {
            return socket.isEncrypted() || socket.state() == QAbstractSocket::UnconnectedState;
        }) ||
        !socket.isEncrypted()) {
        answer.error = QNetworkReply::UnknownNetworkError;
        answer.errorText = socket.errorString();
        return answer;
    }
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto &[name, value] : headers)
        request += name.toUtf8() + ": " + value.toUtf8() + "\r\n";
    if (!body.isEmpty())
        request += "Content-Type: application/json\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket.write(request);

    // One reply: the head, then as many body bytes as it announces.
    QByteArray received;
    qsizetype headEnd = -1;
    qsizetype length = 0;
    // Each pass adds what has arrived and parses the head once, when its blank line is in. With
    // headEnd 80 and a length of 5, the reply is complete at 80 + 4 + 5 = 89 bytes. A closed
    // connection also ends the wait.
    spinUntil([&] {
        received += socket.readAll();
        if (headEnd < 0) {
            headEnd = received.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return socket.state() != QAbstractSocket::ConnectedState;
            const QList<QByteArray> lines = received.left(headEnd).split('\n');
            // "HTTP/1.1 404 Not Found" gives 404; value() yields an empty item for a malformed
            // line, and so status 0.
            answer.status = lines.value(0).split(' ').value(1).toInt();
            for (const QByteArray &line : lines.mid(1)) {
                // Only the first colon separates, so a value may hold more of them; trimmed() also
                // removes the "\r" left by the split.
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                answer.headers.append({name, value});
                // A reply to HEAD announces the length of a body it leaves out.
                if (name.compare("content-length", Qt::CaseInsensitive) == 0 && method != "HEAD")
                    length = value.toLongLong();
            }
        }
        return received.size() >= headEnd + 4 + length ||
               socket.state() != QAbstractSocket::ConnectedState;
    });
    if (headEnd < 0) {
        answer.error = QNetworkReply::RemoteHostClosedError;
        answer.errorText = QStringLiteral("no reply");
        return answer;
    }
    // Bytes beyond the announced length are left out.
    answer.body = received.mid(headEnd + 4, length);
    return answer;
}

// Call it after start(), since the address holds the port. Pin and credential are the ones the
// constructor gave the node.
void LoopbackNode::useAsRemote(InfrastructureOptions &options) const
{
    options.providerType = ProviderTypes::remote;
    options.serverNodeAddress = baseUrl();
    options.deviceSettings.connectToServerNode = true;
    options.remoteAccessSettings.nodeCredential = credential();
    options.remoteAccessSettings.nodePin = fingerprint();
}
