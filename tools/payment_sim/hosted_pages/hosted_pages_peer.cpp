#include "hosted_pages_peer.h"

#include "common/clock.h"

#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cmath>

// The pages are resources of a static library: registered by name, outside
// any namespace, when the peer is first made.
static void initHostedPages()
{
    Q_INIT_RESOURCE(hosted_pages);
}

namespace {

const char *s_hostedVendorProperty = "hostedVendor";

qint64 hostedCentsOf(const Json &body, const char *key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_number() ? qint64(std::llround(it->get<double>() * 100)) : 0;
}

} // namespace

struct HostedPagesPeer::Transaction {
    QString vendor;
    QString kind; // "purchase" or "refund"
    QString txnRef;
    qint64 cents = 0;
    qint64 tipCents = 0;
    qint64 cashbackCents = 0;
    qint64 surchargeCents = 0;
    QString peerRef;
    SimOutcome outcome = SimOutcome::approve;
    StruckFaults faults;
    QPointer<QWebSocket> socket;
    bool running = true;
    bool approved = false;
    std::unique_ptr<ClockTimer> timer = std::make_unique<ClockTimer>();
    std::unique_ptr<ClockTimer> replyTimer = std::make_unique<ClockTimer>();
};

Json HostedPagesPeer::SeenRequest::toJson() const
{
    return Json{{"vendor", vendor}, {"kind", kind}, {"txnRef", txnRef}, {"body", body}};
}

HostedPagesPeer::HostedPagesPeer()
{
    static const bool registered = [] {
        initHostedPages();
        return true;
    }();
    Q_UNUSED(registered);
}

HostedPagesPeer::~HostedPagesPeer()
{
    *m_alive = false;
    m_transactions.clear();
    if (m_sockets)
        m_sockets->close();
}

bool HostedPagesPeer::listen(quint16 port)
{
    m_sockets = std::make_unique<QWebSocketServer>(QStringLiteral("hosted_pages"),
                                                   QWebSocketServer::NonSecureMode);
    if (!m_sockets->listen(QHostAddress::LocalHost, 0))
        return false;
    connect(m_sockets.get(), &QWebSocketServer::newConnection, this, [this] { accept(); });
    m_http = std::make_unique<QHttpServer>();
    m_http->route(QStringLiteral("/eftpos/spi"), [this](const QHttpServerRequest &) {
        ++m_loads[QStringLiteral("spi")];
        return QHttpServerResponse("text/html", page(QStringLiteral("spi")));
    });
    m_http->route(QStringLiteral("/payment/worldline/index.html"),
                  [this](const QHttpServerRequest &) {
                      ++m_loads[QStringLiteral("worldline")];
                      return QHttpServerResponse("text/html", page(QStringLiteral("worldline")));
                  });
    m_http->route(QStringLiteral("/hosted/terminal.js"), [](const QHttpServerRequest &) {
        QFile file(QStringLiteral(":/hosted_pages/terminal.js"));
        file.open(QIODevice::ReadOnly);
        return QHttpServerResponse("text/javascript", file.readAll());
    });
    m_port = m_http->listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

QString HostedPagesPeer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QByteArray HostedPagesPeer::page(const QString &vendor) const
{
    QFile file(QStringLiteral(":/hosted_pages/page.html"));
    file.open(QIODevice::ReadOnly);
    QByteArray html = file.readAll();
    html.replace("%VENDOR%", vendor.toUtf8());
    html.replace("%TITLE%", vendor == QLatin1String("spi") ? "SPI terminal" : "Worldline terminal");
    html.replace("%SOCKET%",
                 QStringLiteral("ws://127.0.0.1:%1/").arg(m_sockets->serverPort()).toUtf8());
    return html;
}

void HostedPagesPeer::accept()
{
    while (QWebSocket *socket = m_sockets->nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { onText(socket, text); });
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HostedPagesPeer::onText(QWebSocket *socket, const QString &text)
{
    const std::optional<Json> parsed = PosJson::tryParse(text.toUtf8());
    if (!parsed || !parsed->is_object())
        return;
    const Json &message = *parsed;
    const QString op = message.value("op", QString());
    if (op == QLatin1String("hello")) {
        socket->setProperty(s_hostedVendorProperty, message.value("vendor", QString()));
        return;
    }
    const QString vendor = socket->property(s_hostedVendorProperty).toString();
    if (op == QLatin1String("purchase") || op == QLatin1String("refund")) {
        start(socket, vendor, op, message);
    } else if (op == QLatin1String("last")) {
        answerLast(socket, vendor);
    } else if (op == QLatin1String("init") || op == QLatin1String("prepare")) {
        m_requests.append({vendor, op, QString(), message});
    } else if (op == QLatin1String("config")) {
        m_requests.append({vendor, op, QString(), message});
        Json settings = m_pairing.is_object() ? m_pairing : Json::object();
        send(socket, Json{{"op", "paired"}, {"settings", settings}});
    }
}

void HostedPagesPeer::start(QWebSocket *socket, const QString &vendor, const QString &kind,
                            const Json &body)
{
    auto transaction = std::make_shared<Transaction>();
    transaction->vendor = vendor;
    transaction->kind = kind;
    transaction->txnRef = body.value("txnRef", QString());
    transaction->cents = hostedCentsOf(body, "amount");
    transaction->tipCents = hostedCentsOf(body, "tips");
    transaction->cashbackCents = hostedCentsOf(body, "cashback");
    transaction->surchargeCents = hostedCentsOf(body, "surcharge");
    transaction->peerRef = QStringLiteral("%1-%2").arg(vendor.toUpper()).arg(m_nextRef++, 6, 10,
                                                                             QLatin1Char('0'));
    transaction->socket = socket;
    transaction->faults =
        m_faults.strike(kind == QLatin1String("refund") ? ExchangeKind::refund
                                                        : ExchangeKind::purchase);
    if (!m_outcomes.empty()) {
        transaction->outcome = m_outcomes.front();
        m_outcomes.pop_front();
    }
    m_requests.append({vendor, kind, transaction->txnRef, body});
    m_transactions.append(transaction);

    const std::weak_ptr<bool> alive = m_alive;
    const std::weak_ptr<Transaction> weak = transaction;
    if (transaction->faults.has(SimFault::disconnect)) {
        // The socket drops while the terminal goes on; the page reloads.
        transaction->replyTimer->start(m_processingMs / 3, [weak] {
            if (const auto running = weak.lock(); running && running->socket)
                running->socket->close();
        });
    }
    if (transaction->outcome == SimOutcome::signature) {
        transaction->timer->start(m_processingMs / 2, [this, alive, weak] {
            const auto running = weak.lock();
            if (alive.expired() || !running)
                return;
            send(running->socket, Json{{"op", "sign"},
                                       {"receipt", QStringLiteral("SIGNATURE REQUIRED\n%1")
                                                       .arg(running->txnRef)}});
            running->timer->start(m_processingMs / 2, [this, alive, weak] {
                if (const auto ending = weak.lock(); ending && !alive.expired())
                    finish(ending);
            });
        });
        return;
    }
    transaction->timer->start(m_processingMs, [this, alive, weak] {
        if (const auto ending = weak.lock(); ending && !alive.expired())
            finish(ending);
    });
}

Json HostedPagesPeer::resultOf(const Transaction &transaction) const
{
    const bool approved = transaction.approved;
    const bool worldline = transaction.vendor == QLatin1String("worldline");
    Json result{{"txnRef", transaction.txnRef},
                {"refNo", transaction.peerRef},
                {"amount", double(transaction.cents) / 100},
                // The Worldline terminal reports no surcharge of its own.
                {"surcharge", worldline ? 0.0 : double(transaction.surchargeCents) / 100},
                {"tip", double(transaction.tipCents) / 100}};
    if (transaction.kind == QLatin1String("purchase"))
        result["cashback"] = double(transaction.cashbackCents) / 100;
    result["currencyCode"] = "AUD";
    result["success"] = approved;
    result["status"] = "";
    result["customerReceipt"] = QStringLiteral("CUSTOMER COPY\n%1\n%2")
                                    .arg(transaction.txnRef, approved ? "APPROVED" : "DECLINED");
    result["merchantReceipt"] = QStringLiteral("MERCHANT COPY\n%1\n%2")
                                    .arg(transaction.txnRef, approved ? "APPROVED" : "DECLINED");
    result["cardType"] = "VISA";
    result["cardName"] = "Visa Credit";
    result["cardNo"] = "XXXXXXXXXXXX4242";
    result["cardHolder"] = "";
    result["responseCode"] = approved ? "00" : "05";
    result["responseText"] = approved ? "APPROVED" : "DECLINED";
    result["payload"] = Json::object();
    return result;
}

void HostedPagesPeer::finish(const std::shared_ptr<Transaction> &transaction)
{
    transaction->running = false;
    transaction->approved = transaction->outcome == SimOutcome::approve ||
                            transaction->outcome == SimOutcome::signature;
    if (transaction->approved) {
        m_ledger.append({transaction->vendor, transaction->kind, transaction->peerRef,
                         transaction->txnRef,
                         transaction->cents + transaction->tipCents +
                             transaction->surchargeCents});
    }
    Json result = resultOf(*transaction);
    m_last.insert(transaction->vendor, Json{{"txnRef", transaction->txnRef},
                                            {"type", transaction->kind},
                                            {"success", true},
                                            {"payload", result}});
    const StruckFaults &faults = transaction->faults;
    if (faults.has(SimFault::lostReply) || faults.has(SimFault::disconnect))
        return;
    if (m_bare) {
        result["txnRef"] = "";
        for (const char *key : {"amount", "surcharge", "tip", "cashback"}) {
            if (result.contains(key))
                result[key] = 0;
        }
    }
    const Json message{{"op", "result"},
                       {"type", transaction->kind},
                       {"result", result},
                       {"garbage", faults.has(SimFault::garbage)},
                       {"twice", faults.has(SimFault::duplicateReply)}};
    if (faults.has(SimFault::delayedReply)) {
        const std::weak_ptr<bool> alive = m_alive;
        const std::weak_ptr<Transaction> weak = transaction;
        transaction->replyTimer->start(faults.delayMs(), [this, alive, weak, message] {
            if (const auto late = weak.lock(); late && !alive.expired())
                send(late->socket, message);
        });
        return;
    }
    send(transaction->socket, message);
}

void HostedPagesPeer::answerLast(QWebSocket *socket, const QString &vendor)
{
    const StruckFaults faults = m_faults.strike(ExchangeKind::statusQuery);
    m_requests.append({vendor, QStringLiteral("status"), QString(), Json::object()});
    if (faults.has(SimFault::lostReply) || faults.has(SimFault::lostRequest))
        return;
    Json last = m_last.value(vendor, Json());
    if (faults.has(SimFault::staleLast)) {
        // Another sale's approved result.
        Transaction other;
        other.vendor = vendor;
        other.kind = QStringLiteral("purchase");
        other.txnRef = QStringLiteral("STALE-%1").arg(m_nextRef);
        other.peerRef = QStringLiteral("%1-STALE-%2").arg(vendor.toUpper()).arg(m_nextRef++);
        other.cents = 999;
        other.approved = true;
        last = Json{{"txnRef", other.txnRef},
                    {"type", "purchase"},
                    {"success", true},
                    {"payload", resultOf(other)}};
    }
    const Json message{{"op", "last"},
                       {"result", last},
                       {"garbage", faults.has(SimFault::garbage)},
                       {"twice", faults.has(SimFault::duplicateReply)}};
    if (faults.has(SimFault::delayedReply)) {
        const QPointer<QWebSocket> target(socket);
        const std::weak_ptr<bool> alive = m_alive;
        Clock::instance().startTimer(faults.delayMs(), [this, alive, target, message] {
            if (!alive.expired() && target)
                send(target, message);
        });
        return;
    }
    send(socket, message);
}

void HostedPagesPeer::send(QWebSocket *socket, const Json &message)
{
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        socket->sendTextMessage(PosJson::dump(message));
}

void HostedPagesPeer::setLastTransaction(const QString &vendor, const QString &txnRef, bool refund,
                                         qint64 cents, bool approved)
{
    Transaction done;
    done.vendor = vendor;
    done.kind = refund ? QStringLiteral("refund") : QStringLiteral("purchase");
    done.txnRef = txnRef;
    done.cents = cents;
    done.peerRef = QStringLiteral("%1-EARLIER").arg(vendor.toUpper());
    done.approved = approved;
    m_last.insert(vendor, Json{{"txnRef", txnRef},
                               {"type", done.kind},
                               {"success", true},
                               {"payload", resultOf(done)}});
}

bool HostedPagesPeer::busy() const
{
    for (const auto &transaction : m_transactions) {
        if (transaction->running)
            return true;
    }
    return false;
}

void HostedPagesPeer::reset()
{
    m_faults.clear();
    m_outcomes.clear();
    m_transactions.clear();
    m_last.clear();
    m_ledger.clear();
    m_requests.clear();
    m_loads.clear();
}
