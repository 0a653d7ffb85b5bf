#pragma once

#include "api_server/node_identity.h"
#include "api_server/server_node.h"
#include "common/json.h"
#include "config/infrastructure_remote_access_settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>
#include <vector>

struct InfrastructureOptions;

// A server node on a free loopback port, serving TLS with a test identity
// made for it, and the client side that speaks to it: raw requests for route
// tests (which accept only the node's own certificate), and options that
// point this process's data services at the node as a client terminal
// would, with its pin and credential.
class LoopbackNode {
public:
    struct Answer {
        int status = 0;
        QByteArray body;
        QList<QNetworkReply::RawHeaderPair> headers;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorText;
        Json json() const { return PosJson::parse(body); }
        QByteArray header(const QByteArray &name) const;
    };

    // Settings beside the port, credential and identity, e.g. allowed origins.
    explicit LoopbackNode(ServerNodeSettings settings = {});
    ~LoopbackNode();

    // The shop's node credential both sides use.
    static QString credential();

    ServerNode &node() { return *m_node; }
    const NodeIdentity &identity() const { return m_identity; }
    // The pin a client keeps: the SHA-256 fingerprint of the certificate.
    QString fingerprint() const { return m_identity.fingerprint(); }
    // Registers the handlers and listens; fails the current test when the
    // node does not listen.
    void start(std::vector<std::shared_ptr<BaseApiHandler>> handlers);
    quint16 port() const { return m_node->port(); }
    // The node's https address as a client configures it, without a
    // trailing "/".
    QString baseUrl() const;
    QString url(const QString &path) const { return baseUrl() + path; }

    // The credential and both shop headers.
    static RequestHeaders shopHeaders(const QString &merchant = QStringLiteral("M1"),
                                      const QString &dept = QStringLiteral("D1"));

    // One request, awaited on the event loop.
    Answer send(const QByteArray &method, const QString &path, const RequestHeaders &headers = {},
                const QByteArray &body = {});
    // The same request left under way; answerOf waits for its reply and
    // deletes it.
    QNetworkReply *sendLater(const QByteArray &method, const QString &path,
                             const RequestHeaders &headers = {}, const QByteArray &body = {});
    static Answer answerOf(QNetworkReply *reply);

    // One request written byte for byte on a connection of its own, for
    // request targets that a QUrl would tidy up (percent escapes, dot
    // segments, double slashes).
    Answer sendRaw(const QByteArray &method, const QByteArray &target,
                   const RequestHeaders &headers = {}, const QByteArray &body = {});

    // Makes this process a client of the node (provider type remote), with
    // the node's pin and the shop's credential in its remote-access settings.
    void useAsRemote(InfrastructureOptions &options) const;

private:
    NodeIdentity m_identity;
    std::unique_ptr<ServerNode> m_node;
    QNetworkAccessManager m_network;
};
