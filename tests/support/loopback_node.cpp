#include "support/loopback_node.h"

#include "config/infrastructure_options.h"
#include "provider/data_header.h"
#include "support/event_loop_wait.h"
#include "utils/log_redaction.h"

#include <QNetworkRequest>

#include <gtest/gtest.h>

QByteArray LoopbackNode::Answer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

LoopbackNode::LoopbackNode()
    : m_node(std::make_unique<ServerNode>(ServerNodeSettings{0, credential()}))
{
}

LoopbackNode::~LoopbackNode() = default;

QString LoopbackNode::credential()
{
    return QStringLiteral("shop-credential-0123456789abcdef");
}

void LoopbackNode::start(std::vector<std::shared_ptr<BaseApiHandler>> handlers)
{
    m_node->registerHandlers(handlers);
    ASSERT_TRUE(m_node->isListening());
}

QString LoopbackNode::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_node->port());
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
    QNetworkRequest request{QUrl(url(path))};
    for (const auto &[name, value] : headers)
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = method == "HEAD" ? m_network.head(request)
                                            : m_network.sendCustomRequest(request, method, body);
    spinUntil([reply] { return reply->isFinished(); });
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->readAll(), reply->rawHeaderPairs(), reply->error(), reply->errorString()};
    reply->deleteLater();
    return answer;
}

namespace {

QCoro::Task<RequestHeaders> nodeHeaders(ProviderTypes type)
{
    auto task = DataHeader::buildHeaders(type);
    RequestHeaders headers = co_await task;
    headers.append({LogRedaction::nodeCredentialHeader, LoopbackNode::credential()});
    co_return headers;
}

} // namespace

void LoopbackNode::useAsRemote(InfrastructureOptions &options) const
{
    options.providerType = ProviderTypes::remote;
    options.serverNodeAddress = baseUrl();
    options.deviceSettings.connectToServerNode = true;
    options.configRemoteAccessSettings([](InfrastructureRemoteAccessSettings &settings) {
        settings.buildHeaders = [](ProviderTypes type) { return nodeHeaders(type); };
    });
}
