/*
 * Sends the register's calls to the card cloud as form requests and reads the answers into
 * records. The static API functions go through post, put or get into one private send, which adds
 * the register fields, awaits the HTTP client and throws CorvessaCallError when the call fails or
 * the body is not JSON. Settings must be configured first, since send refuses without them. A body
 * that is JSON but has the wrong shape fails later, in readAnswer, with the record reader's own
 * exception.
 */
#include "vendors/corvessa/corvessa_request.h"

#include "common/error_entity.h"
#include "utils/logger.h"
#include "utils/number_extensions.h"

namespace payment::corvessa {

namespace {
namespace corvessa_request {

// For the log line only; the body is built from the form itself. Nothing is escaped, so a refund
// of 10.50 reads "TransactionType=Card.Refund&AmountTotal=1050" followed by the register fields.
QString fieldsText(const QList<FormField> &fields)
{
    QStringList pairs;
    for (const FormField &field : fields)
        pairs.append(field.name + QLatin1Char('=') + QString::fromUtf8(field.value));
    return pairs.join(QLatin1Char('&'));
}

// The exception goes on with its own type after the log entry. By then the cloud has answered, so
// a failure here does not mean that the request was not acted on.
template<typename Record> Record readAnswer(const Json &body, const QString &what)
{
    try {
        return Record::fromJson(body);
    } catch (const std::exception &error) {
        LogHelper::instance().error(what + QStringLiteral(" answer not read"), exceptionText(error));
        throw;
    }
}

} // namespace corvessa_request
} // namespace

using namespace corvessa_request;

// Gives nothing when there is no reply, no status code, no JSON object or no text under "error":
// {"error": "x"} gives "x", {"error": 5} gives nothing.
std::optional<QString> CorvessaCallError::bodyError() const
{
    if (!m_reply || !m_reply->statusCode)
        return std::nullopt;
    const std::optional<Json> body = PosJson::tryParse(m_reply->body);
    if (!body || !body->is_object())
        return std::nullopt;
    const auto it = body->find("error");
    if (it == body->end() || !it->is_string())
        return std::nullopt;
    return it->get<QString>();
}

Request::Request()
{
    m_http.setConnectTimeoutMs(connectTimeoutMs);
    m_http.setReceiveTimeoutMs(receiveTimeoutMs);
}

// Keeps a copy, which replaces earlier settings. A call already waiting for its reply keeps the
// fields and address it was built with.
void Request::configure(const Settings &settings)
{
    m_settings = settings;
}

// Reads m_settings without a test, so it may be called only after send has found the settings
// present. The list is taken by value, and the call's own fields stay in front.
QList<FormField> Request::withRegisterFields(QList<FormField> fields) const
{
    fields.append({QStringLiteral("POSRegisterID"), m_settings->id.toUtf8()});
    fields.append({QStringLiteral("POSRegisterName"), m_settings->posId.toUtf8()});
    fields.append({QStringLiteral("POSBusinessName"), m_settings->businessName.toUtf8()});
    fields.append({QStringLiteral("POSVendorName"), vendorName});
    fields.append({QStringLiteral("TransactionMode"), transactionMode});
    return fields;
}

// Arguments are made before each co_await: temporaries inside one are not safe
// with the compiler in use.
QCoro::Task<Json> Request::post(QList<FormField> fields)
{
    // Without settings the base is empty and this is a bare path; send throws before the address
    // is used.
    const QUrl url(baseUrl() + QStringLiteral("/Transaction"));
    const QByteArray method("POST");
    Json answer = co_await send(method, url, std::move(fields));
    co_return answer;
}

// The path must start with a slash, as the base address is joined to it as plain text, and must
// already be percent-encoded where needed.
QCoro::Task<Json> Request::put(QString path)
{
    const QUrl url(baseUrl() + path);
    const QList<FormField> none;
    const QByteArray method("PUT");
    Json answer = co_await send(method, url, none);
    co_return answer;
}

bool Request::mayFollow(const QString &address) const
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    // QUrl counts an address without a scheme as relative even when it names a host, as
    // "//other/x" does. The host test refuses that one, while "/x" passes.
    if (url.isRelative())
        return url.host().isEmpty() && address.startsWith(QLatin1Char('/'));
    const QUrl base(baseUrl());
    // port(443) fills in the HTTPS default, so an address that spells out port 443 matches a base
    // that names no port. Without settings the base has no scheme, and every absolute address is
    // refused.
    return url.scheme() == QLatin1String("https") && base.scheme() == QLatin1String("https") &&
           !url.host().isEmpty() && url.host() == base.host() &&
           url.port(443) == base.port(443) && url.userInfo().isEmpty();
}

QCoro::Task<Json> Request::get(QString address)
{
    if (!mayFollow(address)) {
        // The register's fields and the merchant's token go to the card cloud only.
        LogHelper::instance().error(QStringLiteral("Corvessa address refused: ") + address);
        // The false says that nothing went out, so the caller need not reckon with a payment begun
        // by this call.
        throw CorvessaCallError(QStringLiteral("The Corvessa address is not the card cloud's"),
                                std::nullopt, false);
    }
    QUrl url(address);
    // The address is appended, not resolved against the base: with a base ending in "/pos", "/x"
    // becomes "/pos/x", where URL resolving would drop the "/pos".
    if (url.isRelative())
        url = QUrl(baseUrl() + address);
    const QList<FormField> none;
    const QByteArray method("GET");
    Json answer = co_await send(method, url, none);
    co_return answer;
}

// The arguments are taken by value because the coroutine has to own them while it is suspended.
QCoro::Task<Json> Request::send(QByteArray method, QUrl url, QList<FormField> fields)
{
    const QString what = QStringLiteral("Corvessa ") + QString::fromLatin1(method) +
                         QLatin1Char(' ') + url.path();
    if (!m_settings) {
        LogHelper::instance().error(what + QStringLiteral(" not sent: the register is not paired"));
        throw CorvessaCallError(QStringLiteral("Corvessa is not paired"), std::nullopt, false);
    }
    PaymentHttpRequest request;
    request.method = method;
    request.url = url;
    request.form = withRegisterFields(std::move(fields));
    // Logged before the send, because the request is moved into the client there and its form
    // can't be read afterwards.
    LogHelper::instance().info(what + QStringLiteral(" Request: ") + fieldsText(*request.form));
    // The call object is shared with the client so that it can still be asked, after a failure,
    // whether the request had gone out.
    auto call = std::make_shared<PaymentHttpCall>();
    PaymentHttpReply reply = co_await m_http.send(std::move(request), call);
    if (!reply.isSuccess()) {
        const ErrorEntity entity = ErrorEntity::fromReply(reply);
        entity.log();
        throw CorvessaCallError(entity.toString(), reply, call->requestSent());
    }
    LogHelper::instance().info(what + QStringLiteral(" Response: ") +
                               QString::fromUtf8(reply.body));
    const std::optional<Json> body = PosJson::tryParse(reply.body);
    if (!body) {
        LogHelper::instance().error(what + QStringLiteral(" answer is not JSON"));
        // A reply came, so the request certainly went out: hence the fixed true, where the branch
        // above has to ask the call object.
        throw CorvessaCallError(QStringLiteral("The Corvessa answer is not JSON"), reply, true);
    }
    co_return *body;
}

// False means the cloud replied with success at HTTP level but without "success" in the body; a
// failed call throws from send instead.
QCoro::Task<bool> CommonApi::pair(Request &request, QString pairingCode)
{
    // The code is one path segment, whatever it holds.
    const QString path =
        QStringLiteral("/Pairing/") + QString::fromLatin1(QUrl::toPercentEncoding(pairingCode));
    // A code "12/3" goes out as "/Pairing/12%2F3" and so can't reach another path.
    const Json answer = co_await request.put(path);
    const auto it = answer.is_object() ? answer.find("result") : answer.end();
    co_return it != answer.end() && it->is_string() && it->get<QString>() == QLatin1String("success");
}

// Uses the same "/Transaction" address as a payment; the TransactionType field alone tells them
// apart.
QCoro::Task<TransactionResponse> CommonApi::logon(Request &request)
{
    const QList<FormField> fields{{QStringLiteral("TransactionType"), "Acquirer.Logon"}};
    const Json answer = co_await request.post(fields);
    co_return readAnswer<TransactionResponse>(answer, QStringLiteral("Corvessa logon"));
}

QString TransactionApi::cents(double amount)
{
    return QString::number(PaymentCents::rounded(amount));
}

// The total includes the cash: amount 20 and cashOut 5 give AmountTotal "2500" and AmountCash
// "500". A cashOut of zero or less makes a plain purchase without a cash field.
QList<FormField> TransactionApi::purchaseFields(double amount, double cashOut)
{
    if (cashOut > 0)
        return {{QStringLiteral("TransactionType"), "Card.PurchasePlusCash"},
                {QStringLiteral("AmountTotal"), cents(amount + cashOut).toUtf8()},
                {QStringLiteral("AmountCash"), cents(cashOut).toUtf8()}};
    return {{QStringLiteral("TransactionType"), "Card.Purchase"},
            {QStringLiteral("AmountTotal"), cents(amount).toUtf8()}};
}

QList<FormField> TransactionApi::refundFields(double amount)
{
    return {{QStringLiteral("TransactionType"), "Card.Refund"},
            {QStringLiteral("AmountTotal"), cents(amount).toUtf8()}};
}

// Posts once and never repeats, as a second post could charge twice. The returned record tells how
// the cloud took the request; the card's result comes from polling.
QCoro::Task<TransactionResponse> TransactionApi::purchase(Request &request, double amount,
                                                          double cashOut)
{
    const QList<FormField> fields = purchaseFields(amount, cashOut);
    const Json answer = co_await request.post(fields);
    co_return readAnswer<TransactionResponse>(answer, QStringLiteral("Corvessa purchase"));
}

QCoro::Task<TransactionResponse> TransactionApi::refund(Request &request, double amount)
{
    const QList<FormField> fields = refundFields(amount);
    const Json answer = co_await request.post(fields);
    co_return readAnswer<TransactionResponse>(answer, QStringLiteral("Corvessa refund"));
}

// Asks one time; repeating is the caller's task. An address that mayFollow refuses throws before
// anything is sent.
QCoro::Task<PollingResponse> TransactionApi::polling(Request &request, QString address)
{
    const Json answer = co_await request.get(address);
    co_return readAnswer<PollingResponse>(answer, QStringLiteral("Corvessa polling"));
}

} // namespace payment::corvessa
