/*
 * Answers payment-record calls over HTTP, checking each call's MD5 sign against one computed from
 * its body and headers. Control enters at handleRequest, which rebuilds the signed text, logs the
 * call and only then picks a route: create a record, append an update to one, or return the
 * terminal list. Records and the call log grow in the object until reset empties them. A system
 * key has to be set before the first call, because without one every call is refused.
 */
#include "payment_backend/payment_backend_peer.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QUrl>

#include <algorithm>

namespace {
namespace payment_backend_peer {

// A real plus sign is already "%2B" when the replace runs, so the pluses written here stand for
// spaces alone: "a b+c" gives "a+b%2Bc".
QString formEncode(const QString &text)
{
    QByteArray bytes = QUrl::toPercentEncoding(text);
    bytes.replace("%20", "+");
    return QString::fromLatin1(bytes);
}

// The signed text as the backend rebuilds it from what it received.
QString signTextOf(const QByteArray &body, const QByteArray &token, const QByteArray &timestamp,
                   const QString &systemKey)
{
    // Only a JSON object adds entries. With any other body the text is just token, timestamp and
    // key, without a leading "&".
    QList<std::pair<QString, QString>> entries;
    if (const std::optional<Json> json = PosJson::tryParse(body); json && json->is_object()) {
        for (const auto &item : json->items())
            entries.append({QString::fromStdString(item.key()),
                            item.value().is_string() ? item.value().get<QString>()
                                                     : PosJson::dump(item.value())});
    }
    // Sorting on the raw names, before encoding, makes the result independent of the order in
    // which the client wrote its keys.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList parts;
    // An empty value drops its "=" as well. Body {"b":"x y","a":""} with token T, timestamp 5 and
    // key K gives "a&b=x+y&T&5&K".
    for (const auto &[name, value] : entries)
        parts.append(value.isEmpty() ? formEncode(name)
                                     : formEncode(name) + QLatin1Char('=') + formEncode(value));
    QString text = parts.join(QLatin1Char('&'));
    if (!text.isEmpty())
        text += QLatin1Char('&');
    return text + QString::fromUtf8(token) + QLatin1Char('&') + QString::fromUtf8(timestamp) +
           QLatin1Char('&') + systemKey;
}

} // namespace payment_backend_peer
} // namespace

bool PaymentBackendPeer::listen(quint16 port)
{
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::LocalHost, port))
        return false;
    // Read back from the socket, since port 0 lets the system choose. The server must already be
    // listening when bind takes it over; on failure the unique_ptr still owns it and frees it.
    m_port = server->serverPort();
    bind(server.release());
    return true;
}

QString PaymentBackendPeer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void PaymentBackendPeer::setTerminals(const QString &balanceAccountId,
                                      const QStringList &terminalIds)
{
    m_balanceAccountId = balanceAccountId;
    m_terminalIds = terminalIds;
}

void PaymentBackendPeer::reset()
{
    // The system key and the terminal list survive a reset. Record ids start again at "rec-1", as
    // they derive from the list's size.
    m_records.clear();
    m_calls.clear();
    m_failCreate = 0;
    m_failUpdate = 0;
}

bool PaymentBackendPeer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    SeenCall call;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        call.method = "GET";
        break;
    case QHttpServerRequest::Method::Post:
        call.method = "POST";
        break;
    case QHttpServerRequest::Method::Patch:
        call.method = "PATCH";
        break;
    default:
        call.method = "OTHER";
        break;
    }
    call.path = request.url().path();
    call.body = request.body();
    for (const auto &[name, value] : request.headers())
        call.headers.append({name, value});
    call.signText = payment_backend_peer::signTextOf(call.body, request.value("Token"),
                                                     request.value("Timestamp"), m_systemKey);
    const QByteArray sign =
        QCryptographicHash::hash(call.signText.toUtf8(), QCryptographicHash::Md5).toHex();
    // toHex gives lowercase digits and the comparison is exact, so a sign in uppercase is refused.
    call.signOk = !m_systemKey.isEmpty() && request.value("Sign") == sign &&
                  request.value("SystemCode") == "1002";
    // Logged before any route is chosen, so refused and failed calls show up in calls() too.
    m_calls.append(call);

    int status = 200;
    Json answer{{"code", 0}, {"msg", "success"}, {"data", nullptr}};
    const QString createPath = QStringLiteral("/api/vs/manage-payment/adyen/payment");
    const QString terminalsPrefix = QStringLiteral("/api/vs/pay-channel-config/adyen/");
    if (!call.signOk) {
        status = 401;
        answer = Json{{"code", 401}, {"msg", "sign error"}};
    } else if (call.method == "POST" && call.path == createPath) {
        // An armed failure is used up by one correctly signed create: after failNextCreate(503)
        // that call answers 503 and stores nothing, and the next one succeeds.
        if (m_failCreate) {
            status = std::exchange(m_failCreate, 0);
            answer = Json{{"code", status}, {"msg", "create failed"}};
        } else {
            Record record;
            record.id = QStringLiteral("rec-%1").arg(m_records.size() + 1);
            // A body that does not parse is kept as a null JSON value, so the record still exists
            // and can be updated.
            record.created = PosJson::tryParse(call.body).value_or(Json());
            m_records.append(record);
            answer["data"] = record.id;
        }
    } else if (call.method == "PATCH" && call.path.startsWith(createPath + QLatin1Char('/'))) {
        const QString id = call.path.mid(createPath.size() + 1);
        auto record = std::find_if(m_records.begin(), m_records.end(),
                                   [&id](const Record &r) { return r.id == id; });
        // Tested before the lookup result, so an armed failure is spent even on an id that has no
        // record.
        if (m_failUpdate) {
            status = std::exchange(m_failUpdate, 0);
            answer = Json{{"code", status}, {"msg", "update failed"}};
        } else if (record == m_records.end()) {
            status = 404;
            answer = Json{{"code", 404}, {"msg", "no such record"}};
        } else {
            record->updates.append(PosJson::tryParse(call.body).value_or(Json()));
        }
    } else if (call.method == "GET" && call.path.startsWith(terminalsPrefix) &&
               call.path.contains(QStringLiteral("/terminals-and-balance-account/"))) {
        Json ids = Json::array();
        for (const QString &id : m_terminalIds)
            ids.push_back(id);
        answer["data"] = {{"balanceAccountId", m_balanceAccountId}, {"terminalIds", ids}};
    } else {
        status = 404;
        answer = Json{{"code", 404}, {"msg", "not found"}};
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    const QByteArray bytes = PosJson::dumpUtf8(answer);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
    responder.writeHeader("Content-Type", "application/json");
    responder.writeHeader("Content-Length", QByteArray::number(bytes.size()));
    responder.writeBody(bytes);
    return true;
}

// Qt calls this when handleRequest returns false. That one returns true on every path and words
// its own 404 as JSON.
void PaymentBackendPeer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
