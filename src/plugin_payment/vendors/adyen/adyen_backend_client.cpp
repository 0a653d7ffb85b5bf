/*
 * Keeps payment records on a backend over signed JSON requests. setEnvironment() must come first,
 * as it picks the base address and the name of the signing key. The public operations build a path
 * and perhaps a body and pass them to call(), which signs, sends and checks that the answer is a
 * JSON object. The operations then read their own fields from "data", and failures along the way
 * surface as PosError.
 */
#include "vendors/adyen/adyen_backend_client.h"

#include "common/clock.h"
#include "common/secret_store.h"
#include "utils/form_query.h"
#include "utils/logger.h"
#include "utils/md5.h"

#include <QUrl>

namespace payment::adyen {

AdyenBackendClient::AdyenBackendClient()
{
    m_client.setConnectTimeoutMs(timeoutMs);
    m_client.setReceiveTimeoutMs(timeoutMs);
}

void AdyenBackendClient::setEnvironment(const QString &env, const AdyenEndpoints &endpoints)
{
    m_env = env;
    // A name other than "dev" or "grey" selects the production host.
    QString host = env == QLatin1String("dev")    ? endpoints.backendDev
                   : env == QLatin1String("grey") ? endpoints.backendGrey
                                                  : endpoints.backendProd;
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // The paths given to call() begin with their own slash, hence the trimming above. An empty
    // host leaves the base empty, which call() refuses, rather than a bare "/api/vs".
    m_baseUrl = host.isEmpty() ? QString() : host + QStringLiteral("/api/vs");
}

QString AdyenBackendClient::systemKey() const
{
    // "grey" has its own host but shares the production key.
    const QString name =
        m_env == QLatin1String("dev") ? AdyenSecrets::systemKeyDev() : AdyenSecrets::systemKeyProd();
    return SecretStore::instance().read(name).value_or(QString());
}

QString replyErrorText(const PaymentHttpReply &reply)
{
    // With a status, the text holds the code and the first 200 bytes of the body; without one
    // there is only the transport's own error text. The body is filled in last, so a "%1" inside
    // it is not taken for a place marker.
    return reply.statusCode ? QStringLiteral("HTTP %1: %2")
                                  .arg(*reply.statusCode)
                                  .arg(QString::fromUtf8(reply.body.left(200)))
                            : reply.errorText;
}

QString AdyenBackendClient::amountText(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3", and 20.0 gives "20".
    return QString::number(value, 'g', 15);
}

// Builds the text to be hashed: the body's fields sorted and form-encoded, then token, timestamp
// and system key, joined by "&". A body {"b": 2, "a": "x"} with token T and timestamp 5 gives
// "a=x&b=2&T&5&" and then the key. Without fields the text starts at the token.
QString AdyenBackendClient::signText(const Json &body, const QString &token,
                                     const QString &timestamp) const
{
    QList<FormQuery::Entry> entries;
    if (body.is_object()) {
        // Strings go in bare, without the quotes a JSON dump would add; other values go in as
        // their JSON text.
        for (const auto &item : body.items())
            entries.append({QString::fromStdString(item.key()),
                            item.value().is_string() ? item.value().get<QString>()
                                                     : PosJson::dump(item.value())});
    }
    QString text = FormQuery::sorted(entries);
    if (!text.isEmpty())
        text += QLatin1Char('&');
    return text + token + QLatin1Char('&') + timestamp + QLatin1Char('&') + systemKey();
}

HttpHeaders AdyenBackendClient::headers(const Json &body, const Settings &settings) const
{
    // Read once, because the signed text and the Timestamp header must carry the same value.
    const QString timestamp = QString::number(Clock::instance().nowMsecsSinceEpoch());
    const QString sign = generateMd5(signText(body, settings.token, timestamp));
    return {{"SystemCode", "1002"},
            {"Token", settings.token.toUtf8()},
            {"Timestamp", timestamp.toUtf8()},
            {"Sign", sign.toUtf8()},
            {"MerchantId", settings.merchantId.toUtf8()},
            {"BranchId", settings.branchId.toUtf8()}};
}

QCoro::Task<Json> AdyenBackendClient::call(QByteArray method, QString path, Json body,
                                           Settings settings)
{
    if (m_baseUrl.isEmpty())
        throw PosError(QStringLiteral("The payment-record backend is not configured"));
    PaymentHttpRequest request;
    request.method = method;
    request.url = QUrl(m_baseUrl + path);
    // Signed from the same body that is serialised below, so the body must not change between the
    // two steps.
    request.headers = headers(body, settings);
    // A null body, as the GET passes, sends neither content nor a Content-Type.
    if (body.is_object()) {
        request.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
        request.body = PosJson::dumpUtf8(body);
    }
    const QString what = QString::fromLatin1(method) + QLatin1Char(' ') + path;
    LogHelper::instance().info(QStringLiteral("Adyen backend ") + what);
    const PaymentHttpReply reply = co_await m_client.send(std::move(request));
    // Logged here with method and path, since the exception carries the error text alone.
    if (!reply.isSuccess()) {
        const QString error = replyErrorText(reply);
        LogHelper::instance().error(QStringLiteral("Adyen backend ") + what, error);
        throw PosError(error);
    }
    // Applies to each call, so even an update whose answer is not used fails on an empty or
    // non-object reply.
    const std::optional<Json> json = PosJson::tryParse(reply.body);
    if (!json || !json->is_object())
        throw PosError(QStringLiteral("The backend's answer is not a JSON object"));
    co_return *json;
}

// Returns the id of the new record, which updatePayment() takes to address it.
QCoro::Task<QString> AdyenBackendClient::createPayment(Settings settings, NewPayment payment)
{
    Json body = Json::object();
    body["merchantId"] = settings.merchantId;
    body["branchId"] = settings.branchId;
    body["reference"] = payment.reference;
    body["currency"] = payment.currency;
    // Amounts travel as texts, so the JSON and the signed text hold the same digits.
    body["amount"] = amountText(payment.amount);
    body["surcharge"] = "0";
    body["tip"] = amountText(payment.tip);
    body["cashback"] = amountText(payment.cashback);
    body["shopperInteraction"] = "POS";
    const Json reply = co_await call("POST", QStringLiteral("/manage-payment/adyen/payment"),
                                     std::move(body), std::move(settings));
    // A numeric id is refused too, not converted.
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_string())
        throw PosError(QStringLiteral("The backend's record id is not a text"));
    co_return data->get<QString>();
}

QCoro::Task<> AdyenBackendClient::updatePayment(Settings settings, QString recordId,
                                                FinalAmounts amounts)
{
    Json body = Json::object();
    body["amount"] = amountText(amounts.amount);
    body["surcharge"] = amountText(amounts.surcharge);
    body["tip"] = amountText(amounts.tip);
    body["cashback"] = amountText(amounts.cashback);
    // Encoded so that a "/" or "?" in the id stays within its path segment.
    const QString path = QStringLiteral("/manage-payment/adyen/payment/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(recordId));
    co_await call("PATCH", path, std::move(body), std::move(settings));
}

QCoro::Task<AdyenBackendClient::TerminalsAndBalanceAccount>
AdyenBackendClient::fetchTerminalsAndBalanceAccount(Settings settings)
{
    // Both ids go into one arg() call, which fills the markers in a single pass. Chained calls
    // would search the first id as well, and an escape such as "%2F" in it would be read as marker
    // %2.
    const QString path =
        QStringLiteral("/pay-channel-config/adyen/%1/terminals-and-balance-account/%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(settings.merchantId)),
                 QString::fromLatin1(QUrl::toPercentEncoding(settings.branchId)));
    // The path is finished before settings is moved away.
    const Json reply = co_await call("GET", path, Json(), std::move(settings));
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_object())
        throw PosError(QStringLiteral("The backend's terminal list is not an object"));
    TerminalsAndBalanceAccount result;
    const auto account = data->find("balanceAccountId");
    // Absent and null both leave the result's field untouched; a value of another type is an
    // error.
    if (account != data->end() && !account->is_null()) {
        if (!account->is_string())
            throw PosError(QStringLiteral("The backend's balance account is not a text"));
        result.balanceAccountId = account->get<QString>();
    }
    const auto terminals = data->find("terminalIds");
    if (terminals != data->end() && !terminals->is_null()) {
        if (!terminals->is_array())
            throw PosError(QStringLiteral("The backend's terminal ids are not a list"));
        // One entry that is not a text fails the whole fetch, so the caller never gets a partial
        // list.
        for (const Json &id : *terminals) {
            if (!id.is_string())
                throw PosError(QStringLiteral("A terminal id is not a text"));
            result.terminalIds.append(id.get<QString>());
        }
    }
    co_return result;
}

} // namespace payment::adyen
