/*
 * Sends signed GET requests to the Supay gateway and turns each reply into a typed answer. The
 * public calls build their parameters and pass them to read, which awaits the raw JSON from get
 * and parses it into the record type asked for. Missing configuration, transport trouble and
 * unreadable replies come back as error text in the answer, whose sent flag tells the caller
 * whether the gateway may have acted. setHost has to name a host before a request can go out.
 */
#include "vendors/supay/supay_client.h"

#include "common/logging/log_redaction.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "utils/decimal.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "utils/md5.h"

namespace payment::supay {

QString signingKeyName()
{
    return secretKey(QStringLiteral("supay"), QStringLiteral("signing_key"));
}

SupayClient::SupayClient()
{
    m_client.setConnectTimeoutMs(timeoutMs);
    m_client.setReceiveTimeoutMs(timeoutMs);
}

// Trailing slashes are cut so that "/v1" follows the host directly: "host//" gives the same base
// as "host". A text of blanks or slashes alone leaves the base empty, which get reports as not
// configured.
void SupayClient::setHost(const QString &host)
{
    QString trimmed = host.trimmed();
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    m_baseUrl = trimmed.isEmpty() ? QString() : QStringLiteral("https://") + trimmed +
                                                    QStringLiteral("/v1");
}

QString SupayClient::signText(const QList<FormQuery::Entry> &params, const QString &key)
{
    return FormQuery::sorted(params) + QStringLiteral("&key=") + key;
}

QString SupayClient::sign(const QList<FormQuery::Entry> &params, const QString &key)
{
    return generateMd5(signText(params, key)).toUpper();
}

QUrl SupayClient::signedUrl(const QString &path, const QList<FormQuery::Entry> &params,
                            const QString &key) const
{
    QList<FormQuery::Entry> all = params;
    // The signature is computed before "sign" joins the list, so it does not cover itself. It is
    // taken over the sorted pairs, while the address keeps the order given.
    all.append({QStringLiteral("sign"), sign(params, key)});
    // The joined text is taken as already percent-encoded; strict parsing yields an invalid URL
    // for malformed text instead of repairing it.
    return QUrl::fromEncoded((m_baseUrl + path + QLatin1Char('?') + FormQuery::join(all)).toUtf8(),
                             QUrl::StrictMode);
}

QCoro::Task<GatewayAnswer<Json>> SupayClient::get(QString path, QList<FormQuery::Entry> params)
{
    GatewayAnswer<Json> result;
    // Read anew for each request, so a changed key takes effect without rebuilding the client.
    const std::optional<QString> key = SecretStore::instance().read(signingKeyName());
    if (m_baseUrl.isEmpty()) {
        result.error = QStringLiteral("The Supay gateway is not configured");
        co_return result;
    }
    if (!key || key->isEmpty()) {
        result.error = QStringLiteral("The Supay signing key is not set");
        co_return result;
    }
    // Added before signing, so the partner id is covered by the signature; params is the
    // coroutine's own copy.
    params.prepend({QStringLiteral("bizMchId"), partnerId});
    PaymentHttpRequest request;
    request.url = signedUrl(path, params, *key);
    // The signed query (the customer's code, the sign) stays out of the log.
    const QString query = request.url.query(QUrl::FullyEncoded);
    LogHelper::instance().info(QStringLiteral("Supay GET ") + path);
    const PaymentHttpReply reply = co_await m_client.send(std::move(request));
    // A status code proves that the request went out; without one the transport's own flag
    // decides. The provider looks a payment or refund up when this is true instead of calling it
    // failed.
    result.sent = reply.statusCode.has_value() || reply.requestSent;
    if (!reply.statusCode) {
        result.error = reply.errorText.isEmpty() ? QStringLiteral("No reply") : reply.errorText;
        // The transport's error text may quote the address. The check matters because replacing an
        // empty string would insert the mark around every character.
        if (!query.isEmpty())
            result.error.replace(query, QStringLiteral("…"));
        co_return result;
    }
    if (!reply.isSuccess()) {
        result.error = QStringLiteral("HTTP %1 from %2").arg(*reply.statusCode).arg(path);
        co_return result;
    }
    const std::optional<Json> json = PosJson::tryParse(reply.body);
    if (!json || !json->is_object()) {
        result.error = QStringLiteral("The answer to %1 is not a JSON object").arg(path);
        co_return result;
    }
    // A line of its own, so that its secrets are masked as JSON members.
    LogHelper::instance().info(QStringLiteral("Supay answer ") + path);
    LogHelper::instance().info(PosJson::dump(LogRedaction::redact(*json)));
    result.answer = *json;
    co_return result;
}

template<typename T>
QCoro::Task<GatewayAnswer<T>> SupayClient::read(QString path, QList<FormQuery::Entry> params)
{
    const GatewayAnswer<Json> raw = co_await get(std::move(path), std::move(params));
    GatewayAnswer<T> result;
    result.sent = raw.sent;
    result.error = raw.error;
    if (!raw.answer)
        co_return result;
    try {
        result.answer = T::fromJson(*raw.answer);
    } catch (const std::exception &error) {
        result.error = exceptionText(error);
        // A record that does not parse counts as refused when "success" is missing or is not the
        // text "true". So "success":"false" without an order is a refusal, while "success":"true"
        // without one is only an unreadable answer.
        const auto success = raw.answer->find("success");
        result.refused = success == raw.answer->end() || *success != "true";
    }
    co_return result;
}

QCoro::Task<GatewayAnswer<QrPurchaseResponse>>
SupayClient::instantPay(QString mchId, QString qrcode, QString txnRef, double money)
{
    QList<FormQuery::Entry> params{{QStringLiteral("mchId"), mchId},
                                   {QStringLiteral("qrcode"), qrcode},
                                   {QStringLiteral("thirdparty_trx_id"), txnRef},
                                   {QStringLiteral("money"), numberText(money)},
                                   {QStringLiteral("remark"), QStringLiteral("Purchase")}};
    co_return co_await read<QrPurchaseResponse>(QStringLiteral("/trans/instantpay"),
                                                std::move(params));
}

QCoro::Task<GatewayAnswer<Transaction>> SupayClient::detail(QString trxid)
{
    // The provider passes either the gateway's id or, while that is unknown, its own txnRef.
    QList<FormQuery::Entry> params{{QStringLiteral("trxid"), trxid}};
    co_return co_await read<Transaction>(QStringLiteral("/trans/detail"), std::move(params));
}

QCoro::Task<GatewayAnswer<TxnRefundResponse>>
SupayClient::refund(QString partnerTransId, QString txnRef, double refundMoney)
{
    // The refund's txnRef goes out under both names; the provider later passes the same value to
    // queryRefund.
    QList<FormQuery::Entry> params{{QStringLiteral("partner_trans_id"), partnerTransId},
                                   {QStringLiteral("thirdPartyTrxId"), txnRef},
                                   {QStringLiteral("thirdPartyRefundId"), txnRef},
                                   {QStringLiteral("refund_money"), numberText(refundMoney)}};
    co_return co_await read<TxnRefundResponse>(QStringLiteral("/trans/refund"), std::move(params));
}

QCoro::Task<GatewayAnswer<QrRefundResponse>> SupayClient::queryRefund(QString thirdPartyRefundId)
{
    QList<FormQuery::Entry> params{{QStringLiteral("thirdPartyRefundId"), thirdPartyRefundId}};
    co_return co_await read<QrRefundResponse>(QStringLiteral("/trans/queryRefund"),
                                              std::move(params));
}

} // namespace payment::supay
