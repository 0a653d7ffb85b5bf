/*
 * Answers a point-of-sale terminal's cloud requests over HTTP from a local store, and lets a test
 * steer those answers through admin routes. SimHttpServer copies each request off its socket and
 * awaits CloudSim::serve, which passes it to the admin, api or root routes; outside the admin
 * routes a matching fault rule can delay, replace or spoil the answer. Api requests other than
 * loyalty ones go through authorise, which writes the caller's department and user into two
 * headers that the reply methods read back with callerOf. Those methods read rows as raw JSON and
 * write them through putRow, under the simulator's own clock. Secrets and store must exist before
 * seeding, and the constructor builds the routes last; start then opens the port.
 */
#include "cloud_sim.h"

#include "api_server/base_api_handler.h"
#include "common/clock.h"
#include "common/id_generator.h"
#include "common/logging/log_redaction.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "demo_catalogue.h"
#include "sim_ar_pay.h"
#include "sim_daily_summary.h"
#include "sim_http.h"
#include "sim_loyalty.h"
#include "sim_numbering.h"
#include "sim_payments.h"
#include "utils/time/time_text.h"

#include <QAbstractHttpServer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <cstdio>

#include <qcoro/qcorosignal.h>

using SimHttp::bodyOf;
using SimHttp::success;

namespace {

// Set by the simulator on every request it serves; a client's own is dropped.
const QByteArray s_deptHeader = "X-Sim-Caller-Dept";
// Empty when the caller was accepted by its merchant and branch headers, since only a token names
// a user.
const QByteArray s_userHeader = "X-Sim-Caller-User";
const QByteArray s_adminTokenHeader = "X-Admin-Token";
// Set on a reply by the cutConnection fault: the number of body bytes sent
// before the connection closes. It never reaches the client.
const QByteArray s_cutAtHeader = "X-Sim-Cut-At";

// For bodies put together by hand in rawList. "no-store" keeps HTTP caches from answering a later
// pull with rows that have changed since.
const HttpHeaderList s_jsonHeaders = {{"content-type", "application/json"},
                                      {"Cache-Control", "no-store"}};

// Leaves the HTTP status as buildApiErrorResponse sets it, so the failure is told in the body;
// unauthorised differs in forcing 401.
ServerReply refusal(const QString &message)
{
    return buildApiErrorResponse(message);
}

ServerReply unauthorised(const QString &message)
{
    ServerReply reply = buildApiErrorResponse(message);
    reply.status = 401;
    return reply;
}

// The fixed positive answer for writes whose client does not get the stored record back.
ServerReply booleanResult()
{
    Json result = Json::object();
    result["result"] = true;
    result["message"] = "success";
    return success(result);
}

// A list answer made of stored JSON texts, without parsing each row.
ServerReply rawList(const std::vector<QByteArray> &rows)
{
    QByteArray body = R"({"code":"1000","message":"success","data":[)";
    // Reserves the exact need, but for one byte: 2 for the closing "]}" and one comma per row,
    // though the first row has none. Rows of 10 and 20 bytes reserve 34 bytes beyond the opening
    // and use 33. No rows give "data":[] and not null.
    qsizetype size = body.size() + 2;
    for (const QByteArray &row : rows)
        size += row.size() + 1;
    body.reserve(size);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            body += ',';
        body += rows[i];
    }
    body += "]}";
    return ServerReply{200, s_jsonHeaders, body};
}

// Reads a field as text whatever its JSON kind. Missing and null both give an empty string, so
// callers test isEmpty and need not tell the two apart; a number 12 gives "12" and true gives
// "true", through dump.
QString text(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

using ResourceTable::keyText;

// Keeps "not asked" apart from "asked with nothing": a missing or null field gives nullopt, an
// empty array gives an empty list. Any other kind throws, and serve turns the exception into a
// refusal that carries the message.
std::optional<QStringList> textList(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_array())
        throw PosError(QStringLiteral("\"%1\" is not a list.").arg(QString::fromLatin1(key)));
    QStringList list;
    for (const Json &item : *it)
        list.append(keyText(item));
    return list;
}

// A missing or null field gives nullopt, so the caller picks the default with value_or. A value
// that is there but cannot be converted throws, so a mistyped number is refused and does not
// silently fall back to that default.
std::optional<qint64> wholeNumber(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    const std::optional<qint64> value = PosJson::toInt64(*it);
    if (!value)
        throw PosError(
            QStringLiteral("\"%1\" is not a whole number.").arg(QString::fromLatin1(key)));
    return value;
}

// "fromUpdateAt": absent, null or "" asks for every row; any ISO form is
// compared as the instant it names.
std::optional<qint64> watermarkOf(const Json &body)
{
    // Blanks alone count as absent. A mark without a zone is read as UTC, whereas billDateOf below
    // reads one as local time.
    const QString mark = text(body, "fromUpdateAt").trimmed();
    if (mark.isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> instant = TimeText::tryParse(mark, TimeText::Zoneless::Utc);
    if (!instant)
        throw PosError(QStringLiteral("\"fromUpdateAt\" is not a time: ") + mark);
    return instant->toMSecsSinceEpoch();
}

std::optional<QString> billDateOf(const Json &body)
{
    const QString mark = text(body, "fromBillDate").trimmed();
    if (mark.isEmpty())
        return std::nullopt;
    // The parse mainly checks that the text is a date at all; its result is used only when the
    // first ten characters hold no "-". So "2024-03-09T23:30:00Z" gives "2024-03-09" even where
    // the local day is already the 10th.
    const std::optional<QDateTime> instant = TimeText::tryParse(mark, TimeText::Zoneless::Local);
    if (!instant)
        throw PosError(QStringLiteral("\"fromBillDate\" is not a date: ") + mark);
    // The date as written: a bill date names the shop's day, whatever its zone.
    return mark.left(10).contains(QLatin1Char('-')) ? mark.left(10)
                                                    : instant->date().toString(Qt::ISODate);
}

QString utcText(qint64 ms)
{
    return TimeText::utcText(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

// The returned units of a sale's lines, by orderSubID: the cloud keeps them,
// the upload's lines leave them out.
QMap<qint64, Json> returnedUnits(const Json &order)
{
    // Maps orderSubID to the returned count, so that localDataReply can put the counts back on a
    // sale that is uploaded again. If two lines share an id, the later one wins.
    QMap<qint64, Json> units;
    const auto items = order.find("items");
    if (items != order.end() && items->is_array())
        for (const Json &line : *items) {
            // Both values must be numbers, the id a whole one. A line that fails this is left out,
            // so an id missing from the map means there is nothing to carry over.
            const Json id = line.value("orderSubID", Json());
            const Json returned = line.value("eReturnStockQuantity", Json());
            if (id.is_number_integer() && returned.is_number())
                units.insert(id.get<qint64>(), returned);
        }
    return units;
}

// A refund's negative lines raise the returned units of the refunded sale's
// lines they name by referSubID; true when a line changed.
bool bookReturns(Json &sale, const Json &refund)
{
    bool changed = false;
    const auto refundLines = refund.find("items");
    const auto saleLines = sale.find("items");
    // Without a list of lines on both sides nothing can be matched, and the sale stays untouched.
    if (refundLines == refund.end() || !refundLines->is_array() || saleLines == sale.end() || !saleLines->is_array())
        return false;
    for (const Json &line : *refundLines) {
        const Json refer = line.value("referSubID", Json());
        const Json quantity = line.value("quantity", Json());
        // Only negative quantities are returns; a zero or positive line on the same document, or
        // one that names no sale line, raises nothing.
        if (!refer.is_number_integer() || !quantity.is_number() || quantity.get<double>() >= 0)
            continue;
        for (Json &sold : *saleLines) {
            // The first sale line with the id takes the whole quantity, and the break below stops
            // there, so a repeated id is not raised twice for one refund line. An id that is not
            // on the sale is passed over.
            if (sold.value("orderSubID", Json()) != refer)
                continue;
            // A missing count starts at 0, and subtracting a negative quantity adds to it: with 1
            // unit returned before and a refund line of -2, the new count is 1 - (-2) = 3.
            const Json before = sold.value("eReturnStockQuantity", Json());
            sold["eReturnStockQuantity"] = (before.is_number() ? before.get<double>() : 0.0) - quantity.get<double>();
            changed = true;
            break;
        }
    }
    // The caller stores the sale only on true, so a refund that matched no line does not give the
    // sale a new stamp.
    return changed;
}

} // namespace

// Two modes. Once a fixed time is set the clock stands still and moves only through advance;
// otherwise it runs with the real clock, shifted by the offset.
qint64 SimClock::nowMs() const
{
    if (m_fixedMs)
        return *m_fixedMs;
    return Clock::instance().nowMsecsSinceEpoch() + m_offsetMs;
}

// Moves whichever value nowMs reads. Shifts add up: advancing a running clock twice by 60000
// leaves it two minutes ahead, and a negative value moves it back.
void SimClock::advance(qint64 ms)
{
    if (m_fixedMs)
        *m_fixedMs += ms;
    else
        m_offsetMs += ms;
}

// The flag is set before the signal goes out, because a waiter that looks after the emit would
// otherwise wait for a signal that has already passed. applyFault checks the flag before it
// awaits. Callers set dropped before this call, since the resumed request reads it.
void HeldRequest::release()
{
    released = true;
    emit releasedSignal();
}

// The socket layer only: every request goes to CloudSim::serve.
class SimHttpServer : public QAbstractHttpServer {
public:
    explicit SimHttpServer(CloudSim &sim)
        : m_sim(sim)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // The answer may be given long after this call returns, when a fault holds or delays it,
        // so the coroutine works on its own copy and not on the server's request.
        ServerRequest copy = ServerRequest::from(request);
        // Any value the client sent under this name goes, in whatever letter case, so the one
        // appended below is the only one logRequest can find.
        copy.headers.removeIf([](const auto &header) {
            return header.first.compare(CloudSim::encodedPathHeader, Qt::CaseInsensitive) == 0;
        });
        // Keeps the percent escapes as they came over the wire, so the request log can show them
        // as sentPath beside the path that the routes match.
        copy.headers.append(
            {CloudSim::encodedPathHeader, request.url().path(QUrl::FullyEncoded).toUtf8()});
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle. The loopback test is made here, while the connection is known to be open.
        // Returning true tells Qt that the request is taken care of.
        answer(m_sim, std::move(copy), socket->peerAddress().isLoopback(),
               QPointer<QTcpSocket>(socket), makeResponder(request, socket));
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    static QCoro::Task<> answer(CloudSim &sim, ServerRequest request, bool loopback,
                                QPointer<QTcpSocket> socket, QHttpServerResponder responder)
    {
        auto task = sim.serve(std::move(request), loopback);
        // The socket can be closed or deleted during this wait. The QPointer then reads as null,
        // which the check below needs before anything is written.
        const ServerReply reply = co_await task;
        // A client that gave up on a held or delayed request has gone.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            co_return;
        const QByteArray cutAt = reply.header(s_cutAtHeader);
        responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        // The cut marker is a message from applyFault to this method, so it is filtered out here
        // and not sent.
        for (const auto &[name, value] : reply.headers)
            if (name.compare(s_cutAtHeader, Qt::CaseInsensitive) != 0)
                responder.writeHeader(name, value);
        // Always the length of the whole body, also when the reply will be cut. A body of 101
        // bytes is announced as 101 while 50 are sent, which is how the client can tell that the
        // answer broke off.
        if (reply.header("Content-Length").isEmpty())
            responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        if (cutAt.isEmpty()) {
            responder.writeBody(reply.body);
            co_return;
        }
        responder.writeBody(reply.body.left(cutAt.toLongLong()));
        // disconnectFromHost first writes what is still buffered and then closes, so the client
        // does get the first part of the body.
        socket->disconnectFromHost();
    }

    CloudSim &m_sim;
};

// Throws on unusable options or on a store that does not fit them, so an object that exists has
// its secrets, store and routes in place. It does not listen yet; that is left to start.
CloudSim::CloudSim(SimOptions options)
    : m_options(std::move(options))
{
    if (m_options.dbPath.isEmpty())
        throw PosError(QStringLiteral("--db FILE is required"));
    if (m_options.secretsPath.isEmpty())
        m_options.secretsPath = m_options.dbPath + QStringLiteral(".secrets.json");
    // Loaded before any seeding, because reset hashes the demo passwords with the salt kept in
    // here.
    m_secrets = SimSecrets::loadOrCreate(m_options.secretsPath);
    m_store = std::make_unique<SimStore>(m_options.dbPath);
    // With port 0 the system picks the port, so the address is not known before start has opened
    // it.
    if (m_options.port != 0)
        m_publicBase = QStringLiteral("http://%1:%2").arg(m_options.listen).arg(m_options.port);
    if (m_options.demo || m_options.products) {
        const qint64 products = m_options.products.value_or(DemoCatalogue::defaultProducts);
        // The mark that reset leaves in the store: seed 7 with 500 products reads "7/500". The
        // same mark means the store was seeded this way before and is kept with all its later
        // changes; another mark stops the start, so two catalogues never mix.
        const QString wanted = QStringLiteral("%1/%2").arg(m_options.seed).arg(products);
        const std::optional<QString> seeded = m_store->meta(QStringLiteral("catalogue"));
        if (seeded) {
            if (*seeded != wanted)
                throw PosError(QStringLiteral("the store %1 holds another catalogue (%2); "
                                              "seeding runs only into an empty store")
                                   .arg(m_options.dbPath, *seeded));
        } else if (!m_store->collections().isEmpty()) {
            // Rows without a catalogue mark came from something other than seeding, and reset
            // would clear them. The start fails here to keep them.
            throw PosError(QStringLiteral("the store %1 is not empty; seeding runs only into an "
                                          "empty store")
                               .arg(m_options.dbPath));
        } else {
            // The last argument tells a product count given as an option from the default count,
            // also when demo is asked for as well.
            reset(products, m_options.seed, m_options.products.has_value());
        }
    }
    buildRoutes();
}

CloudSim::~CloudSim() = default;

// Opens the port and returns the one really in use. Throws when the address or the admin token
// does not fit or the port cannot be opened, and in each of those cases m_server stays as it was.
quint16 CloudSim::start()
{
    QHostAddress address;
    if (!address.setAddress(m_options.listen))
        throw PosError(QStringLiteral("--listen is not an address: ") + m_options.listen);
    // Without an admin token, serve accepts admin requests from loopback alone. Listening on
    // another address therefore needs a token, or nobody on the network could be told apart from
    // the owner.
    if (!address.isLoopback() && m_options.adminToken.isEmpty())
        throw PosError(QStringLiteral("--admin-token is required when listening beyond loopback"));
    auto server = std::make_unique<SimHttpServer>(*this);
    auto tcp = std::make_unique<QTcpServer>();
    // Listening comes before the bind, so a port already in use is reported here with the system's
    // own text.
    if (!tcp->listen(address, m_options.port))
        throw PosError(QStringLiteral("cannot listen on %1:%2: %3")
                           .arg(m_options.listen)
                           .arg(m_options.port)
                           .arg(tcp->errorString()));
    // Differs from m_options.port when that is 0, so the base address is built again from the real
    // port.
    const quint16 port = tcp->serverPort();
    m_publicBase = QStringLiteral("http://%1:%2").arg(m_options.listen).arg(port);
    // bind makes the HTTP server the parent of the TCP server and thereby its owner, which is why
    // the unique_ptr gives it up.
    server->bind(tcp.release());
    m_server = std::move(server);
    return port;
}

// Empties the store and, given a product count, seeds it again; without a count it stays empty and
// no catalogue mark or credentials file is written. The store's earlier rows are lost in either
// case.
void CloudSim::reset(std::optional<qint64> products, quint64 seed, bool uniformProducts)
{
    m_store->clear();
    // The refresh tokens name users of the old store, so they end with it.
    m_refresh.clear();
    if (!products)
        return;
    // The demo data takes its time from m_clock, so a caller that wants real time must put the
    // clock back first, as the reset route does. The result holds the plain passwords, which go
    // nowhere but the credentials file.
    Json credentials = DemoCatalogue::seed(*m_store, m_clock.nowMs(), seed, *products,
                                           m_secrets.passwordSalt, uniformProducts,
                                           m_publicBase + QStringLiteral("/files/"));
    // Taken out before the credentials are written, because the two parts go to files with
    // different access.
    const Json samples = credentials.value("demoProducts", Json::array());
    credentials.erase("demoProducts");
    credentials["loyalty"] = SimLoyalty::seedDemo(*m_store, m_options.merchant, m_clock.nowMs());
    // The codes to scan are no secret; they sit beside the store.
    if (!samples.empty() && !m_options.dbPath.isEmpty()) {
        const QString path = QFileInfo(m_options.dbPath).absoluteDir().filePath(QStringLiteral("demo_products.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(PosJson::dumpUtf8(samples, 1)) < 0)
            throw PosError(QStringLiteral("cannot write ") + path);
    }
    // Set once the rows are in, so that this call claims a catalogue only after seeding went
    // through. The form must stay the same as the text the constructor compares with, or the next
    // start refuses the store.
    m_store->setMeta(QStringLiteral("catalogue"), QStringLiteral("%1/%2").arg(seed).arg(*products));
    // The demo's passwords and PINs exist only here, for the person who started it.
    writeOwnerOnlyFile(m_options.dbPath + QStringLiteral(".credentials.json"),
                       PosJson::dumpUtf8(credentials, 1));
}

// Called back by the loyalty routes with the entry of a new member. Prints the password for
// whoever runs the simulator and adds the entry to the credentials file, next to what reset wrote
// there.
void CloudSim::tellSecret(const Json &entry)
{
    std::fprintf(stderr, "cloud_sim: new member %s, payment password %s\n",
                 qPrintable(PosJson::toQString(entry.value("memberCode", Json()))),
                 qPrintable(PosJson::toQString(entry.value("paymentPassword", Json()))));
    if (m_options.dbPath.isEmpty())
        return;
    const QString path = m_options.dbPath + QStringLiteral(".credentials.json");
    QFile file(path);
    std::optional<Json> credentials;
    // A file that is missing, unreadable or not a JSON object counts as empty and is started anew
    // below.
    if (file.open(QIODevice::ReadOnly))
        credentials = PosJson::tryParse(file.readAll());
    if (!credentials || !credentials->is_object())
        credentials = Json::object();
    // The index operator adds a missing key as null; null or any other kind is replaced by a list,
    // because push_back needs one.
    if (!(*credentials)["loyalty"].is_array())
        (*credentials)["loyalty"] = Json::array();
    (*credentials)["loyalty"].push_back(entry);
    // A failed write is only reported. An exception from here would travel through the loyalty
    // route and turn the client's request into a refusal.
    try {
        writeOwnerOnlyFile(path, PosJson::dumpUtf8(*credentials, 1));
    } catch (const PosError &e) {
        std::fprintf(stderr, "cloud_sim: %s\n", qPrintable(exceptionText(e)));
    }
}

// The writes made in this class go through here, so rows are stored under the simulator's time,
// fixed or shifted, and not the machine's. Returns the row as stored, which can differ from the
// one passed in and is what callers should answer with.
Json CloudSim::putRow(const Collection &collection, Json row, const QString &dept)
{
    return ResourceTable::storeRow(*m_store, collection, std::move(row), m_clock.nowMs(), dept);
}

// The counter lives in the store's meta data under "next." and the name, so it goes on after a
// restart. It holds the next number to give: the first call with 1000 returns 1000 and stores
// 1001. The start value has no effect once a counter exists.
qint64 CloudSim::nextNumber(const QString &name, qint64 first)
{
    const QString key = QStringLiteral("next.") + name;
    const qint64 next = m_store->meta(key).value_or(QString::number(first)).toLongLong();
    m_store->setMeta(key, QString::number(next + 1));
    return next;
}

// An empty code is ruled out before the lookup, since callers pass a header here that may be
// missing.
bool CloudSim::knownDept(const QString &dept) const
{
    return !dept.isEmpty() && m_store->get(QStringLiteral("all-org-depts"), dept).has_value();
}

// Reads what authorise has put on the request, so it fits only handlers that run behind it. The
// department can be empty on the open paths, and the user is empty without a token.
CloudSim::Caller CloudSim::callerOf(const ServerRequest &request)
{
    Caller caller;
    caller.dept = QString::fromUtf8(request.header(s_deptHeader));
    caller.userCode = QString::fromUtf8(request.header(s_userHeader));
    return caller;
}

// A valid bearer token, or before log-in this merchant and a known branch.
std::optional<ServerReply> CloudSim::authorise(ServerRequest &request) const
{
    // A bearer token wins over the plain "token" header, which is read only when Authorization
    // does not start with "Bearer "; the 7 skips that word and its blank.
    const QByteArray authorization = request.header("Authorization");
    QByteArray token = authorization.startsWith("Bearer ") ? authorization.mid(7).trimmed()
                                                           : request.header("token");
    const QString path = request.path.mid(4); // below "/api"
    // Log-in and public paths must work before a caller is known. On them a failed check is no
    // refusal; the request goes on with an empty department and user.
    const bool open =
        path.startsWith(QStringLiteral("/auth/")) || path.startsWith(QStringLiteral("/pub/"));
    QString dept;
    QString user;
    if (!token.isEmpty()) {
        // The clock counts milliseconds, while the times in a JWT are whole seconds. Using m_clock
        // lets a test make tokens expire by moving the simulator's time.
        const std::optional<Json> claims =
            SimAuth::verifyJwt(token, m_secrets.tokenKey, m_clock.nowMs() / 1000);
        if (!claims) {
            // A bad token on an open path does not fall back to the merchant and branch headers;
            // the caller just stays unknown.
            if (!open)
                return unauthorised(QStringLiteral("The access token is invalid or has expired."));
        } else {
            dept = text(*claims, "bid");
            user = text(*claims, "sub");
        }
    } else {
        // Both must fit: the merchant this simulator runs for and a branch that is in the
        // department list. The user stays empty on this way in.
        const QString merchant = QString::fromUtf8(request.header("MerchantId"));
        const QString branch = QString::fromUtf8(request.header("BranchId"));
        if (merchant == m_options.merchant && knownDept(branch))
            dept = branch;
        else if (!open)
            return unauthorised(
                QStringLiteral("No valid access token, and no known merchant and branch."));
    }
    // The list is built anew without the client's own copies of the two headers, in any letter
    // case. callerOf can then only find the values worked out above.
    HttpHeaderList headers;
    for (const auto &header : request.headers)
        if (header.first.compare(s_deptHeader, Qt::CaseInsensitive) != 0 &&
            header.first.compare(s_userHeader, Qt::CaseInsensitive) != 0)
            headers.append(header);
    headers.append({s_deptHeader, dept.toUtf8()});
    headers.append({s_userHeader, user.toUtf8()});
    request.headers = headers;
    // No reply means go on. The request was passed by reference and now carries the caller's
    // headers, so it is this changed request that must be routed.
    return std::nullopt;
}

// Keeps one entry per request for the admin's /requests route. Query, headers and body go through
// redaction first, because that route answers with the entries as they are.
void CloudSim::logRequest(const ServerRequest &request, int status)
{
    Json entry = Json::object();
    entry["at"] = utcText(m_clock.nowMs());
    entry["method"] = request.method;
    entry["path"] = request.path;
    entry["sentPath"] = QString::fromUtf8(request.header(encodedPathHeader));
    entry["query"] = LogRedaction::redactText(request.query);
    // An object keyed by name, so of a header sent twice only the last value shows in the log.
    Json headers = Json::object();
    for (const auto &[name, value] : LogRedaction::redactHeaders(request.headers))
        headers[name.toStdString()] = value.toStdString();
    entry["headers"] = headers;
    entry["body"] = QString::fromUtf8(LogRedaction::redactBody(request.body));
    entry["status"] = status;
    // The latest requests only: a long benchmark run must not grow it without end.
    if (m_requestLog.size() >= 10000)
        m_requestLog.erase(m_requestLog.begin());
    // Added after the trim, so the list holds 10000 entries at most and the oldest goes first.
    m_requestLog.push_back(entry);
    // Method, path and status only on the console: headers, query and body may hold secrets.
    std::fprintf(stderr, "%s %s %s %d\n", qPrintable(utcText(m_clock.nowMs())),
                 request.method.constData(), qPrintable(request.path), status);
}

// The single way in for requests. The path decides: "/admin/" needs admin access and is never
// struck by a fault, "/api/" goes to serveApi, and the rest is matched against the fault rules and
// then routed. Failures end here as ordinary refusals, so the socket layer always has a reply to
// send.
QCoro::Task<ServerReply> CloudSim::serve(ServerRequest request, bool fromLoopback)
{
    // The request is moved away below, and authorise rewrites its headers, so the log needs a copy
    // of what the client sent.
    const ServerRequest logged = request;
    ServerReply reply;
    try {
        if (request.path.startsWith(QStringLiteral("/admin/"))) {
            // With no token configured nothing can match, so an empty header is not taken for an
            // empty token. The check below then lets loopback in without one; once a token is set,
            // loopback needs it as well.
            const bool tokenOk =
                !m_options.adminToken.isEmpty() &&
                request.header(s_adminTokenHeader) == m_options.adminToken.toUtf8();
            if (!tokenOk && (!fromLoopback || !m_options.adminToken.isEmpty())) {
                reply = unauthorised(QStringLiteral("The admin route needs the admin token."));
            } else {
                auto task = m_root->route(std::move(request));
                reply = co_await task;
            }
        } else if (request.path.startsWith(QStringLiteral("/api/"))) {
            auto task = serveApi(std::move(request));
            reply = co_await task;
        } else if (std::optional<FaultRule> rule =
                       m_faults.strike(request.method, request.path, request.body)) {
            // The false says that paths outside "/api/" have no log-in to check before they are
            // handled.
            auto task = applyFault(std::move(*rule), std::move(request), false);
            reply = co_await task;
        } else {
            auto task = m_root->route(std::move(request));
            reply = co_await task;
        }
    } catch (const std::exception &e) {
        // Handlers report bad input by throwing, as textList and wholeNumber do, and the text of
        // the exception becomes the client's message.
        reply = refusal(exceptionText(e));
    }
    // A reply can also carry its failure as text instead of throwing; both ways give the client
    // the same kind of answer.
    if (!reply.failureText.isEmpty()) {
        reply = refusal(reply.failureText);
    }
    // Admin calls stay out of the log, so a test that reads /requests finds the client's traffic
    // and not its own. The status is the one after any fault was applied.
    if (!logged.path.startsWith(QStringLiteral("/admin/")))
        logRequest(logged, reply.status);
    co_return reply;
}

// Faults come before the log-in check, so a rule can strike a request that would otherwise be
// refused with 401.
QCoro::Task<ServerReply> CloudSim::serveApi(ServerRequest request)
{
    // Cuts off "/api": from "/api/data/billNumber" this leaves "/data/billNumber", and the rules
    // are matched against "data/billNumber" without the slash. Paths outside the api are matched
    // whole, with their leading "/".
    const QString apiPath = request.path.mid(4); // keeps its leading "/"
    const std::optional<FaultRule> rule =
        m_faults.strike(request.method, apiPath.mid(1), request.body);
    if (rule) {
        auto task = applyFault(std::move(*rule), std::move(request), true);
        co_return co_await task;
    }
    // The loyalty backend is a peer of its own, without the cloud's log-in.
    if (auto refused = SimLoyalty::isLoyaltyPath(request.path) ? std::nullopt : authorise(request))
        co_return *refused;
    // authorise changed this same request in place, so the handlers find the caller's headers on
    // it.
    auto task = m_root->route(std::move(request));
    co_return co_await task;
}

// Works in three steps: handle the request first if the rule needs that, then wait if it delays or
// holds, then form the reply. With commit set the store has changed even though the client sees a
// failure, which imitates an answer lost on its way back. Each path handles the request at most
// once.
QCoro::Task<ServerReply> CloudSim::applyFault(FaultRule rule, ServerRequest request, bool api)
{
    // Takes the request by value, so the first call below can work on a copy and leave the
    // original for the log of held requests and a later call. The lambda must outlive the task it
    // returns; it does, as a local of this coroutine, which awaits each task.
    auto handle = [this, api](ServerRequest r) -> QCoro::Task<ServerReply> {
        if (auto refused = api && !SimLoyalty::isLoyaltyPath(r.path) ? authorise(r) : std::nullopt)
            co_return *refused;
        auto task = m_root->route(std::move(r));
        co_return co_await task;
    };
    // These effects spoil a real answer, so they need one to start from and the request is handled
    // even without commit.
    const bool malformed =
        rule.effect == FaultEffect::nullKey || rule.effect == FaultEffect::wrongKind ||
        rule.effect == FaultEffect::notJson || rule.effect == FaultEffect::cutShort ||
        rule.effect == FaultEffect::withoutData || rule.effect == FaultEffect::cutConnection;
    std::optional<ServerReply> handled;
    if (rule.commit || malformed) {
        auto task = handle(request);
        handled = co_await task;
    }
    if (rule.effect == FaultEffect::delay) {
        co_await clockDelay(rule.delayMs);
    } else if (rule.effect == FaultEffect::hold) {
        // Shared between this coroutine, the m_held map and the lists the admin routes build, so
        // it lives until the last of them lets go. The body is redacted because the /held route
        // shows it.
        auto held = std::make_shared<HeldRequest>();
        held->id = m_nextHeldId++;
        held->method = QString::fromLatin1(request.method);
        held->path = request.path;
        held->body = LogRedaction::redactBody(request.body);
        m_held[held->id] = held;
        // Awaiting a signal that has already gone out would never end, hence the look at the flag
        // first.
        if (!held->released)
            co_await qCoro(held.get(), &HeldRequest::releasedSignal);
        m_held.erase(held->id);
        // Answered as lost with 503. Without commit the request never reached a handler; with
        // commit its effects are already in the store.
        if (held->dropped) {
            ServerReply reply = buildApiErrorResponse(QStringLiteral("Simulated lost request"));
            reply.status = 503;
            co_return reply;
        }
    }
    switch (rule.effect) {
    case FaultEffect::status: {
        ServerReply reply = buildApiErrorResponse(
            rule.message.isEmpty() ? QStringLiteral("Simulated failure %1").arg(rule.status)
                                   : rule.message);
        reply.status = rule.status;
        co_return reply;
    }
    case FaultEffect::refusal:
        co_return refusal(rule.message);
    case FaultEffect::falseResult:
        // A well-formed success whose result says no, for clients that look only at the envelope.
        co_return success(Json{{"result", false}});
    case FaultEffect::delay:
    case FaultEffect::hold:
        // With commit this is the answer made before the wait. Otherwise the request is handled
        // only now, and sees the store and the clock as they are after it.
        if (handled)
            co_return *handled;
        {
            auto task = handle(std::move(request));
            co_return co_await task;
        }
    case FaultEffect::cutConnection: {
        ServerReply reply = *handled;
        // Whole-number half: 101 bytes give 50. SimHttpServer's answer method reads the header,
        // sends that many bytes and closes the connection.
        reply.setHeader(s_cutAtHeader, QByteArray::number(reply.body.size() / 2));
        co_return reply;
    }
    // The remaining effects alter the body and rely on handled being set. An effect that ends up
    // here must therefore also be listed in malformed above, or the optional is empty when it is
    // read.
    default: {
        ServerReply reply = *handled;
        reply.body = malformBody(rule, reply.body);
        co_return reply;
    }
    }
}

// Handlers capture this, so the routers must not be used after the CloudSim is gone. Api and admin
// routes are registered without their prefix; the two mounts at the end add it.
void CloudSim::buildRoutes()
{
    m_root = std::make_shared<HttpRouter>();
    m_api = std::make_shared<HttpRouter>();
    m_admin = std::make_shared<HttpRouter>();
    m_api->setNotFound(&notFound);
    m_root->addRoute(
        "GET", QStringLiteral("/Status/Version"),
        [](ServerRequest, QStringList) -> QCoro::Task<ServerReply> {
            co_return ServerReply{200, {{"content-type", "text/plain"}}, "Cloud simulator 1.0"};
        });
    // The payment-terminal set-up page: it shows what it was asked for, and
    // "Done" asks the terminal's web view to close it.
    m_root->addRoute(
        "GET", QStringLiteral("/eftui/configuration"),
        [](ServerRequest request, QStringList) -> QCoro::Task<ServerReply> {
            QString rows;
            // The values are decoded first and escaped after, so markup in the query, even when
            // percent-encoded, shows as plain text on the page.
            for (const auto &[key, value] : QUrlQuery(request.query).queryItems(QUrl::FullyDecoded))
                rows += QStringLiteral("<li><span class=\"key\">%1</span>=<span class=\"value\">%2</span></li>")
                            .arg(key.toHtmlEscaped(), value.toHtmlEscaped());
            const QString page =
                QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>EFTPOS set-up</title>"
                               "</head><body><h1>EFTPOS set-up</h1><ul id=\"query\">%1</ul>"
                               "<button id=\"done\" onclick=\"WebViewJavascriptBridge.postMessage("
                               "{name: 'closePage', data: ''})\">Done</button></body></html>")
                    .arg(rows);
            co_return ServerReply{200, {{"content-type", "text/html; charset=utf-8"}}, page.toUtf8()};
        });
    // The maker's release notes, as the what's-new screen shows them.
    m_root->addRoute(
        "GET", QStringLiteral("/support/release-notes"),
        [](ServerRequest, QStringList) -> QCoro::Task<ServerReply> {
            co_return ServerReply{
                200,
                {{"content-type", "text/html; charset=utf-8"}},
                QByteArrayLiteral(
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Release notes</title>"
                    "</head><body style=\"font-family: sans-serif; margin: 24px;\"><h1>Release notes</h1>"
                    "<p>This terminal runs against the cloud simulator. The notes of each release are "
                    "published here by the support site.</p></body></html>")};
        });
    for (const Resource &resource : ResourceTable::resources())
        addResourceRoute(resource);
    addAuthRoutes(*m_api);
    addDocumentRoutes(*m_api);
    addSupportRoutes(*m_api);
    addPubRoutes(*m_api);
    addArCloseRoutes(*m_api);
    addArReadRoutes(*m_api);
    addArPayRoutes(*m_api);
    addChannelPayRoutes(*m_api);
    addChannelPayPageRoutes(*m_root);
    // The clock is passed as a function and not as a value, so the loyalty code follows later
    // changes of the simulator's time; the print jobs get theirs the same way.
    SimLoyalty::addRoutes(*m_api,
                          SimLoyalty::Context{*m_store, [this] { return m_clock.nowMs(); },
                                              [this](const Json &entry) { tellSecret(entry); }});
    SimPrintJobs::addRoutes(*m_api, *m_admin,
                            SimPrintJobs::Context{m_printJobs, [this] { return m_clock.nowMs(); },
                                                  [] { return IdGenerator::instance().uuidV4(); }});
    addAdminRoutes();
    m_files.addRoutes(*m_root, *m_admin);
    m_api->addRoute(QByteArray(), QStringLiteral("/<ignored|.*>"),
                    [](ServerRequest request, QStringList) -> QCoro::Task<ServerReply> {
                        co_return notFound(request);
                    });
    m_root->mount(QStringLiteral("/api"), m_api);
    m_root->mount(QStringLiteral("/admin"), m_admin);
}

void CloudSim::addResourceRoute(const Resource &resource)
{
    // The handlers keep this pointer for as long as the routes exist, so the table entry must stay
    // where it is. Capturing the reference parameter's target this way avoids a copy per route.
    const Resource *row = &resource;
    switch (resource.kind) {
    case ResourceKind::listQuery:
        m_api->addRoute("POST", QLatin1Char('/') + resource.path + QStringLiteral("/query-list"),
                        [this, row](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                            co_return listReply(*row, r);
                        });
        break;
    case ResourceKind::relationQuery:
        m_api->addRoute("POST", QLatin1Char('/') + resource.path + QStringLiteral("/query-list"),
                        [this, row](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                            co_return relationReply(*row, r);
                        });
        break;
    case ResourceKind::getAll:
        m_api->addRoute("GET", QLatin1Char('/') + resource.path,
                        [this, row](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                            co_return getAllReply(*row, r);
                        });
        break;
    case ResourceKind::upload:
        m_api->addRoute("POST", QLatin1Char('/') + resource.path,
                        [this, row](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                            co_return uploadReply(*row, r);
                        });
        break;
    }
}

// The common pull: rows changed since the client's mark, narrowed by department and, where the
// resource asks for it, by bill date and channel. Without a mark every row passes that filter,
// which is a terminal's first full pull.
ServerReply CloudSim::listReply(const Resource &resource, const ServerRequest &request) const
{
    const Json body = bodyOf(request);
    RowQuery query;
    query.collection = resource.collection;
    query.changedFromMs = watermarkOf(body);
    if (resource.billDateFilter)
        query.billDateFrom = billDateOf(body);
    query.deptRule = resource.deptRule;
    query.dept = callerOf(request).dept;
    // Channel codes win over identity codes, which are read only when the codes are missing or
    // empty. If both are, no channel filter is set and rows of all channels are candidates.
    if (resource.channelFilter) {
        const std::optional<QStringList> codes = textList(body, "channelCodes");
        if (codes && !codes->isEmpty()) {
            query.channels = codes;
        } else {
            const std::optional<QStringList> ids = textList(body, "channelIdentityCodes");
            if (ids && !ids->isEmpty())
                query.channelIds = ids;
        }
    }
    query.pageIndex = wholeNumber(body, "pageIndex");
    query.pageSize = wholeNumber(body, "pageSize");
    return rawList(m_store->query(query));
}

ServerReply CloudSim::relationReply(const Resource &resource, const ServerRequest &request) const
{
    const Json body = bodyOf(request);
    RowQuery query;
    query.collection = resource.collection;
    query.deptRule = resource.deptRule;
    query.dept = callerOf(request).dept;
    // The body field to read is named by the resource. The temporary from toUtf8 lives until the
    // end of this statement, so the pointer must not be kept in a variable of its own. A missing
    // list is passed on as an empty one.
    query.relations =
        textList(body, resource.relationBodyKey.toUtf8().constData()).value_or(QStringList());
    return rawList(m_store->query(query));
}

ServerReply CloudSim::getAllReply(const Resource &resource, const ServerRequest &request) const
{
    RowQuery query;
    query.collection = resource.collection;
    query.deptRule = resource.deptRule;
    query.dept = callerOf(request).dept;
    std::vector<QByteArray> rows = m_store->query(query);
    // The query has no filter for deletion, so these rows are parsed here one by one; resources
    // without the flag skip that cost.
    if (resource.leavesOutDeleted)
        std::erase_if(rows, [](const QByteArray &raw) {
            // Parses without exceptions. A text that is not JSON gives no object and counts as not
            // deleted, so it stays in the answer.
            const Json row = Json::parse(raw.constData(), raw.constData() + raw.size(), nullptr,
                                         false);
            // The flag occurs as true and as 1; a missing flag, null or any other value keeps the
            // row.
            const Json deleted = row.is_object() ? row.value("isDeleted", Json()) : Json();
            return deleted == Json(true) || deleted == Json(1);
        });
    return rawList(rows);
}

// Stores an uploaded record under the key made of the resource's key fields. A repeated upload
// replaces the row but keeps the number the cloud gave it, so a client may send the same record
// again after a lost answer.
ServerReply CloudSim::uploadReply(const Resource &resource, const ServerRequest &request)
{
    Json body = bodyOf(request);
    const Collection *collection = ResourceTable::collection(resource.collection);
    if (!collection)
        throw PosError(QStringLiteral("no collection ") + resource.collection);
    // The parts are joined with "|" in the order of uploadKeyFields, so "A1" and "07" make
    // "A1|07". The look-up of the earlier row below works only if this equals the key the row is
    // stored under.
    QStringList keyParts;
    for (const QString &field : resource.uploadKeyFields) {
        const QString part = keyText(body.value(field.toStdString(), Json()));
        // Blanks count as missing, but a part that passes goes into the key untrimmed.
        if (part.trimmed().isEmpty())
            return refusal(QStringLiteral("The upload has no \"%1\".").arg(field));
        keyParts.append(part);
    }
    const QString clientKey = keyParts.join(QLatin1Char('|'));
    if (!resource.assignedField.isEmpty()) {
        // Given once by the cloud and kept on every re-upload.
        const std::string field = resource.assignedField.toStdString();
        // The earlier row decides the assigned field, whatever the client sent in it. Only with no
        // earlier row, or null there, is a number drawn: "pid" counts from 1000 as a number, other
        // fields get "C" and six digits, so 10000 becomes "C010000".
        std::optional<Json> earlier;
        if (const auto stored = m_store->get(collection->name, clientKey))
            earlier = PosJson::tryParse(stored->json);
        if (earlier && earlier->contains(field) && !(*earlier)[field].is_null())
            body[field] = (*earlier)[field];
        else if (field == "pid")
            body[field] = nextNumber(collection->name + QStringLiteral(".pid"), 1000);
        else
            body[field] = QStringLiteral("C%1").arg(
                nextNumber(collection->name + QStringLiteral(".code"), 10000), 6, 10,
                QLatin1Char('0'));
    }
    // The department in the body wins; the caller's own is the fallback. localDataReply and
    // priceChangeReply choose in the same way.
    QString dept = text(body, "deptCode");
    if (dept.isEmpty())
        dept = callerOf(request).dept;
    const Json stored = putRow(*collection, body, dept);
    // Noted on every upload, repeats included, after the row is stored, so the /receipts route can
    // show how often a key arrived.
    m_store->addReceipt(resource.path, clientKey);
    if (resource.answersRecord)
        return success(stored);
    return booleanResult();
}

void CloudSim::addDocumentRoutes(HttpRouter &api)
{
    api.addRoute("POST", QStringLiteral("/datasync/local-datas"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return localDataReply(r);
                 });
    api.addRoute("POST", QStringLiteral("/datasync/data-explore/query-list"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return dataExploreReply(r);
                 });
    // One event loop and no wait inside a take: the takes are serialised.
    api.addRoute("POST", QStringLiteral("/data/billNumber"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return success(SimNumbering::billNumber(*m_store, bodyOf(r)));
                 });
    api.addRoute("POST", QStringLiteral("/datasync/bill-numbers/query-list"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return rawList(SimNumbering::listCounters(*m_store, bodyOf(r)));
                 });
    api.addRoute("POST", QStringLiteral("/datasync/bill-numbers"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json body = bodyOf(r);
                     const Json stored = SimNumbering::addCounter(*m_store, body);
                     // The key is built from the stored counter and not from the request, so it
                     // names the row as it was saved.
                     m_store->addReceipt(QStringLiteral("datasync/bill-numbers"),
                                         text(stored, "billCode") + QLatin1Char('|') +
                                             text(stored, "itemCode"));
                     co_return success(stored);
                 });
    api.addRoute("POST", QStringLiteral("/arpayactivity/query-list"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     // No department rule is set here; picking out the wanted payments is left to
                     // activitiesOf, which gets the request's body.
                     RowQuery query;
                     query.collection = QStringLiteral("local-payments");
                     co_return success(SimPayments::activitiesOf(m_store->query(query), bodyOf(r)));
                 });
    api.addRoute("POST", QStringLiteral("/pub/material-price-change"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return priceChangeReply(r);
                 });
}

// Each item replaces the prices of its unit's department row (of the
// variant, or of the product as a whole), a new row when there is none; the
// product's new stamp then brings them to every terminal's next pull.
ServerReply CloudSim::priceChangeReply(const ServerRequest &request)
{
    const Json body = bodyOf(request);
    const QString materialCode = text(body, "materialCode");
    QString dept = text(body, "deptCode");
    if (dept.isEmpty())
        dept = callerOf(request).dept;
    const auto items = body.find("items");
    if (materialCode.isEmpty() || items == body.end() || !items->is_array())
        return refusal(QStringLiteral("The price change needs \"materialCode\" and \"items\"."));
    // Looked up before any price is written, so an unknown product changes nothing. The row is
    // used again at the end to store the product once more.
    const std::optional<StoredRow> product = m_store->get(QStringLiteral("material-infos"), materialCode);
    if (!product)
        return refusal(QStringLiteral("No product %1.").arg(materialCode));
    const Collection &prices = *ResourceTable::collection(QStringLiteral("material-unit-prices"));
    // Reads the product's prices of all departments and variants once; the loop below searches
    // them in memory and keeps them up to date.
    RowQuery query;
    query.collection = prices.name;
    query.relations = QStringList{materialCode};
    std::vector<Json> rows = SimHttp::parsedRows(m_store->query(query));
    for (const Json &item : *items) {
        if (!item.is_object())
            return refusal(QStringLiteral("A price change item is not an object."));
        const QString unitCode = text(item, "unitCode");
        const QString variant = text(item, "matInCode");
        // A variant equal to the product's own code means the product as a whole. Such a row has
        // null in matInCode, which text reads as empty, so it is found by comparing with an empty
        // string.
        const bool ofVariant = !variant.isEmpty() && variant != materialCode;
        // Points into rows. It stays valid because rows grows only when nothing was found, and it
        // is looked up anew for each item.
        Json *found = nullptr;
        for (Json &row : rows)
            if (text(row, "unitCode") == unitCode && text(row, "deptCode") == dept &&
                text(row, "matInCode") == (ofVariant ? variant : QString()))
                found = &row;
        Json row = found ? *found : Json::object();
        if (!found) {
            row["pid"] = nextNumber(QStringLiteral("material-unit-price-pid"), 1000000);
            row["materialCode"] = materialCode;
            row["matInCode"] = ofVariant ? Json(variant) : Json();
            row["unitCode"] = unitCode;
            row["deptCode"] = dept;
        }
        // Both prices are replaced. One that the item leaves out becomes null and does not keep
        // its former value.
        for (const char *key : {"consultSalePrice", "wholeSalePrice"})
            row[key] = item.value(key, Json());
        // The stored row goes back into rows below, so a second item for the same unit in one
        // request updates the new row instead of adding another with a new pid.
        const Json stored = putRow(prices, std::move(row), dept);
        if (found)
            *found = stored;
        else
            rows.push_back(stored);
    }
    putRow(*ResourceTable::collection(QStringLiteral("material-infos")), PosJson::parse(product->json));
    return booleanResult();
}

// Takes sales, bill requests and payments in one envelope, told apart by businessType. The
// document is stored first and its effects on other rows follow; effects that add up are tied to
// the first upload, so a client may repeat an upload.
ServerReply CloudSim::localDataReply(const ServerRequest &request)
{
    const Json body = bodyOf(request);
    const std::optional<qint64> type = wholeNumber(body, "businessType");
    const QString requestId = text(body, "requestID");
    if (!type || requestId.trimmed().isEmpty())
        return refusal(QStringLiteral("The upload needs \"businessType\" and \"requestID\"."));
    const auto content = body.find("content");
    if (content == body.end() || !content->is_string())
        return refusal(QStringLiteral("The upload's \"content\" is not a JSON text."));
    // The content is JSON inside a JSON string, so it is parsed a second time here, and only an
    // object will do.
    const std::optional<Json> document =
        PosJson::tryParse(QByteArray::fromStdString(content->get<std::string>()));
    if (!document || !document->is_object())
        return refusal(
            QStringLiteral("The upload's \"content\" is not the JSON text of an object."));
    QString collectionName;
    Json row = *document;
    switch (*type) {
    case 1:
        collectionName = QStringLiteral("sales-orders");
        // The upload leaves the GST total out; the cloud sums the lines' own.
        if (!row.contains("totalGSTAmount") || row["totalGSTAmount"].is_null())
            row["totalGSTAmount"] = SimDailySummary::linesGst(row).toDouble();
        break;
    case 4:
        collectionName = QStringLiteral("ar-needs");
        // The bill request names the bill's client id requestID; the cloud
        // answers it as clientNeedBillID, so other terminals match their copies.
        if (!row.contains("clientNeedBillID") || row["clientNeedBillID"].is_null())
            row["clientNeedBillID"] = requestId;
        break;
    case 5:
        collectionName = QStringLiteral("local-payments");
        break;
    default:
        return refusal(QStringLiteral("Unknown businessType %1.").arg(*type));
    }
    const Collection *collection = ResourceTable::collection(collectionName);
    // One document per client key: the envelope's requestID names it.
    const std::string keyField = collection->keyFields.value(0).toStdString();
    if (!row.contains(keyField) || row[keyField].is_null())
        row[keyField] = requestId;
    QString dept = text(body, "deptCode");
    if (dept.isEmpty())
        dept = callerOf(request).dept;
    // A receivable payment settles its bill on its first upload only.
    const std::optional<StoredRow> before = m_store->get(collection->name, requestId);
    const bool firstUpload = !before;
    if (*type == 1 && before) {
        const QMap<qint64, Json> returned = returnedUnits(PosJson::parse(before->json));
        auto items = row.find("items");
        if (items != row.end() && items->is_array())
            for (Json &line : *items) {
                const Json id = line.value("orderSubID", Json());
                if (id.is_number_integer() && returned.contains(id.get<qint64>()))
                    line["eReturnStockQuantity"] = returned.value(id.get<qint64>());
            }
    }
    putRow(*collection, row, dept);
    // A refund's first upload books its returned units on the refunded sale.
    const QString refunded = text(row, "referMainCode");
    // Bound to the first upload, because bookReturns adds to the count: a refund of 2 units sent
    // twice would otherwise book 4.
    if (*type == 1 && firstUpload && !refunded.isEmpty()) {
        RowQuery sales;
        sales.collection = collection->name;
        sales.deptRule = DeptRule::exact;
        sales.dept = dept;
        // A till whose numbering started again may repeat a code: the sale
        // meant is the newest of that code.
        std::optional<Json> sale;
        // Goes through all sales of the department, as the refund names the sale by orderCode and
        // not by the store's key. On equal stamps the later row in the result wins.
        for (const QByteArray &stored : m_store->query(sales)) {
            Json each = PosJson::parse(stored);
            if (text(each, "orderCode") == refunded && (!sale || text(each, "updateAt") >= text(*sale, "updateAt")))
                sale = std::move(each);
        }
        // Stored only if a line changed. The write gives the sale a new stamp, so the next pull
        // brings the new counts to the terminals.
        if (sale && bookReturns(*sale, row))
            putRow(*collection, std::move(*sale), dept);
    }
    // Runs on repeated uploads too, unlike the settling of the bill just below.
    if (*type == 5)
        SimLoyalty::applyDepositPayment(*m_store, m_options.merchant, row);
    // Returns the bill with the payment booked on it, or nothing when there is no bill to change.
    if (*type == 5 && firstUpload)
        if (std::optional<Json> paid = SimArPay::billPaidByUpload(*m_store, row, dept))
            putRow(*ResourceTable::collection(SimArPay::needs), std::move(*paid), dept);
    // The type comes first in the key, as in "4|R-17", and the /receipts route splits it there to
    // find the document again.
    m_store->addReceipt(QStringLiteral("datasync/local-datas"),
                        QStringLiteral("%1|%2").arg(*type).arg(requestId));
    Json result = Json::object();
    result["message"] = "success";
    result["isSuccessful"] = true;
    return success(result);
}

ServerReply CloudSim::dataExploreReply(const ServerRequest &request) const
{
    // Ties a table name the terminal knows to a collection here, with the page size used for its
    // page count and the filters that apply.
    struct Counted {
        const char *table;
        const char *collection;
        qint64 pageSize;
        DeptRule rule;
        bool channel;
    };
    // The terminal names the channel table gy_dept_product_channel.
    static const Counted s_counted[] = {
        {"gy_materialinfo", "material-infos", 1000, DeptRule::none, false},
        {"gy_encoding_relation", "relation-codes", 2000, DeptRule::none, false},
        {"gy_customer", "endpoint-customers", 1000, DeptRule::none, false},
        {"gy_dept_product_channel", "dept-product-sales-channels", 1000, DeptRule::generalOrExact,
         true},
        {"xs_order", "sales-orders", 300, DeptRule::exact, false},
        {"ar_needbill", "ar-needs", 300, DeptRule::exact, false},
    };
    const Json body = bodyOf(request);
    const std::optional<qint64> mark = watermarkOf(body);
    const QString dept = callerOf(request).dept;
    Json list = Json::array();
    // Every table gets an entry, also with a count of 0, in the fixed order above.
    for (const Counted &counted : s_counted) {
        RowQuery query;
        query.collection = QString::fromLatin1(counted.collection);
        query.changedFromMs = mark;
        query.deptRule = counted.rule;
        query.dept = dept;
        if (counted.channel) {
            // The same order of preference as in listReply, so the count covers the channels that
            // a pull with this body would bring.
            const std::optional<QStringList> codes = textList(body, "channelCodes");
            const std::optional<QStringList> ids = textList(body, "channelIdentityCodes");
            if (codes && !codes->isEmpty())
                query.channels = codes;
            else if (ids && !ids->isEmpty())
                query.channelIds = ids;
        }
        const qint64 count = m_store->count(query);
        Json brief = Json::object();
        brief["tableName"] = counted.table;
        brief["itemCnt"] = count;
        // Rounds up: with pages of 1000, 0 rows make 0 pages, 1000 make 1 and 1001 make 2.
        brief["pagerCnt"] = (count + counted.pageSize - 1) / counted.pageSize;
        list.push_back(brief);
    }
    return success(list);
}

// Returns the whole token answer as JSON text, not as an object, because the log-in reply carries
// it in a string field. Each call also adds an entry to m_refresh, so it should run only when a
// token is really handed out.
QString CloudSim::issueToken(const QString &userCode, const QString &userName, const QString &dept)
{
    // JWT times are in whole seconds. The claims "sub" and "bid" set below are the ones authorise
    // reads back as user and department.
    const qint64 now = m_clock.nowMs() / 1000;
    Json payload = Json::object();
    payload["sub"] = userCode;
    payload["name"] = userName;
    payload["mid"] = m_options.merchant;
    payload["bid"] = dept;
    payload["iat"] = now;
    payload["nbf"] = now;
    payload["exp"] = now + m_options.tokenLifetimeSeconds;
    // Two independent random values, and refreshReply wants both: the first finds the entry, the
    // second must match it. Neither can be worked out from the other.
    const QString refresh = QString::fromLatin1(SimAuth::base64Url(secureRandomBytes(32)));
    const QString hash = QString::fromLatin1(SimAuth::base64Url(secureRandomBytes(24)));
    m_refresh[refresh] = RefreshEntry{hash, userCode, userName, dept};
    Json token = Json::object();
    token["auth_token"] = QString::fromLatin1(SimAuth::signJwt(payload, m_secrets.tokenKey));
    token["refresh_token"] = refresh;
    token["refresh_hash"] = hash;
    token["expires_in"] = m_options.tokenLifetimeSeconds;
    token["token_type"] = "Bearer";
    return PosJson::dump(token);
}

Json CloudSim::loginResp(const Json &userRow, bool withToken)
{
    const QString userCode = text(userRow, "userCode");
    const QString userName = text(userRow, "userName");
    const QString dept = text(userRow, "deptCode");
    QString personName;
    const QString personCode = text(userRow, "personCode");
    // A user without a person row still logs in, with an empty personName.
    if (const auto person = m_store->get(QStringLiteral("person"), personCode))
        personName = text(PosJson::parse(person->json), "personName");
    Json resp = Json::object();
    resp["userCode"] = userCode;
    resp["userName"] = userName;
    // The field is there either way, empty when no token was asked for, and then no refresh entry
    // is made.
    resp["token"] = withToken ? issueToken(userCode, userName, dept) : QString();
    resp["merchantID"] = m_options.merchant;
    resp["email"] = text(userRow, "email");
    resp["avatar"] = "";
    resp["personCode"] = personCode;
    resp["personName"] = personName;
    const auto secrets =
        m_store->get(QStringLiteral("user-secrets"), userCode + QLatin1Char('|') + dept);
    resp["hasPasscode"] = secrets && PosJson::parse(secrets->json).value("hasPasscode", false);
    // The rows keep the codes joined with ","; the reply lists them.
    Json functions = Json::array();
    const QString functionIDs = text(userRow, "functionIDs");
    // Splitting an empty text would give one empty code, so a user without functions needs this
    // check to get an empty list.
    if (!functionIDs.isEmpty())
        for (const QString &code : functionIDs.split(QLatin1Char(',')))
            functions.push_back(code);
    resp["userFunctions"] = functions;
    return resp;
}

// Serves both log-in and user check; they differ in whether a token comes along and in the search
// for a department, which only the check does.
ServerReply CloudSim::loginReply(const ServerRequest &request, bool verifyOnly)
{
    const Json body = bodyOf(request);
    const QString userCode = text(body, "userCode").trimmed();
    QString dept = text(body, "deptCode").trimmed();
    if (dept.isEmpty())
        dept = callerOf(request).dept;
    const QString password = text(body, "password");
    const bool byPinAsked = wholeNumber(body, "byPin").value_or(0) == 1;
    // A terminal not set up yet names no department: the merchant's user is
    // looked for in each, in their order, and the first whose password fits is the one.
    if (dept.isEmpty() && verifyOnly && !byPinAsked && !password.isEmpty()) {
        // Compares the password in each department with the form kept for that user there. If none
        // fits, the department stays empty and the look-ups below end in the usual refusal.
        RowQuery depts;
        depts.collection = QStringLiteral("all-org-depts");
        for (const QByteArray &deptRow : m_store->query(depts)) {
            const QString candidate = text(PosJson::parse(deptRow), "deptCode");
            const auto secrets =
                m_store->get(QStringLiteral("user-secrets"), userCode + QLatin1Char('|') + candidate);
            if (secrets && SimAuth::encodePassword(userCode, password, m_secrets.passwordSalt) ==
                               text(PosJson::parse(secrets->json), "passwordForm")) {
                dept = candidate;
                break;
            }
        }
    }
    const auto row = m_store->get(QStringLiteral("dept-users"), userCode + QLatin1Char('|') + dept);
    const auto secrets =
        m_store->get(QStringLiteral("user-secrets"), userCode + QLatin1Char('|') + dept);
    // One text for an unknown user and for a wrong password, so the answer does not tell which of
    // them it was.
    const QString refused = QStringLiteral("The user code or the password is wrong.");
    if (!row || !secrets)
        return refusal(refused);
    const Json user = PosJson::parse(row->json);
    const bool byPin = byPinAsked;
    // A PIN is checked against the user row's password form, a password against the cloud's own.
    const QString stored = byPin ? text(user, "password").trimmed()
                                 : text(PosJson::parse(secrets->json), "passwordForm");
    if (password.isEmpty() ||
        SimAuth::encodePassword(userCode, password, m_secrets.passwordSalt) != stored)
        return refusal(refused);
    // Log-in always brings a token; the check only when getToken is the boolean true. A 1 or
    // "true" does not count.
    const bool withToken = !verifyOnly || body.value("getToken", Json()) == Json(true);
    return success(loginResp(user, withToken));
}

// Trades a refresh token for a new pair. The user row is read again, so the reply shows changes
// made since the last log-in.
ServerReply CloudSim::refreshReply(const ServerRequest &request)
{
    const Json body = bodyOf(request);
    const auto it = m_refresh.find(text(body, "refreshToken"));
    // A wrong hash leaves the entry in place, so the right pair still works afterwards.
    if (it == m_refresh.end() || it->second.hash != text(body, "refreshHash"))
        return refusal(QStringLiteral("The refresh token is unknown or was used already."));
    // Copied, because the erase on the next line ends the life of what the iterator points to.
    // Erasing before the user is looked up makes the token good for one try, even if the user is
    // gone.
    const RefreshEntry entry = it->second;
    m_refresh.erase(it);
    const auto row =
        m_store->get(QStringLiteral("dept-users"), entry.userCode + QLatin1Char('|') + entry.dept);
    if (!row)
        return refusal(QStringLiteral("The user no longer exists."));
    return success(loginResp(PosJson::parse(row->json), true));
}

ServerReply CloudSim::passcodeReply(const ServerRequest &request)
{
    const Json body = bodyOf(request);
    const QString userCode = text(body, "userCode").trimmed();
    const QString passcode = text(body, "passcode");
    // The department comes from the caller alone, so a PIN can be set only for a user of the
    // caller's own branch.
    const QString dept = callerOf(request).dept;
    const QString key = userCode + QLatin1Char('|') + dept;
    const auto row = m_store->get(QStringLiteral("dept-users"), key);
    if (!row)
        return refusal(QStringLiteral("No user %1 in department %2.").arg(userCode, dept));
    if (passcode.isEmpty())
        return refusal(QStringLiteral("The passcode is empty."));
    Json user = PosJson::parse(row->json);
    // loginReply checks a PIN against this field of the user row. The log-in password is kept in
    // user-secrets and does not change here.
    user["password"] = SimAuth::encodePassword(userCode, passcode, m_secrets.passwordSalt);
    putRow(*ResourceTable::collection(QStringLiteral("dept-users")), user, dept);
    // Sets the flag that loginResp reports as hasPasscode. A user without a secrets row gets the
    // PIN all the same.
    if (const auto secrets = m_store->get(QStringLiteral("user-secrets"), key)) {
        Json json = PosJson::parse(secrets->json);
        json["hasPasscode"] = true;
        putRow(*ResourceTable::collection(QStringLiteral("user-secrets")), json, dept);
    }
    return booleanResult();
}

void CloudSim::addAuthRoutes(HttpRouter &api)
{
    api.addRoute("POST", QStringLiteral("/auth/login"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return loginReply(r, false);
                 });
    api.addRoute("POST", QStringLiteral("/auth/user-verify"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return loginReply(r, true);
                 });
    api.addRoute("POST", QStringLiteral("/auth/refresh-token"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return refreshReply(r);
                 });
    // Lies outside "/auth/", so unlike the routes above it needs a caller that authorise accepts.
    api.addRoute("POST", QStringLiteral("/data/user-passcode"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return passcodeReply(r);
                 });
    // Makes one handler per collection. The inner lambda keeps only the pointer to the name, so it
    // must be given a string literal or something else that lives as long as the routes.
    const auto byDept = [this](const char *collection) {
        return [this, collection](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
            RowQuery query;
            query.collection = QString::fromLatin1(collection);
            query.deptRule = DeptRule::exact;
            query.dept = p.value(0);
            co_return rawList(m_store->query(query));
        };
    };
    api.addRoute("GET", QStringLiteral("/pub/dept-users/<dept>"), byDept("dept-users"));
    api.addRoute("GET", QStringLiteral("/pub/dept-persons/<dept>"), byDept("person"));
}

void CloudSim::addSupportRoutes(HttpRouter &api)
{
    api.addRoute("GET", QStringLiteral("/pub/pos-supports-pull/<dept>/<machine>"),
                 [this](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
                     RowQuery query;
                     query.collection = QStringLiteral("pos-supports");
                     query.deptRule = DeptRule::exact;
                     query.dept = p.value(0);
                     std::vector<QByteArray> open;
                     // Open means meant for this machine and without a finish time. The row is
                     // passed on as its stored text, and the parse serves only the test.
                     for (const QByteArray &row : m_store->query(query)) {
                         const Json json = PosJson::parse(row);
                         if (text(json, "machineID") == p.value(1) &&
                             text(json, "localFinishTime").isEmpty())
                             open.push_back(row);
                     }
                     co_return rawList(open);
                 });
    api.addRoute(
        "POST", QStringLiteral("/pub/pos-push-complete"),
        [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
            const Json body = bodyOf(r);
            const QString pid = keyText(body.value("pid", Json()));
            const auto stored = m_store->get(QStringLiteral("pos-supports"), pid);
            if (!stored)
                co_return refusal(QStringLiteral("No support request %1.").arg(pid));
            Json json = PosJson::parse(stored->json);
            // A terminal may leave the time out; the simulator's own then marks the request as
            // finished, so it drops out of the pull above.
            QString finished = text(body, "localFinishTime");
            json["localFinishTime"] = finished.isEmpty() ? utcText(m_clock.nowMs()) : finished;
            // Keeps the department the row had, since the body names none and the pull looks rows
            // up by it.
            putRow(*ResourceTable::collection(QStringLiteral("pos-supports")), json, stored->dept);
            co_return booleanResult();
        });
}

void CloudSim::addAdminRoutes()
{
    HttpRouter &admin = *m_admin;
    admin.addRoute("POST", QStringLiteral("/reset"),
                   [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                       const Json body = bodyOf(r);
                       // Checked before anything is cleared, so an unknown mode leaves the
                       // simulator as it was. No mode means "empty": products stays unset and the
                       // store is not seeded.
                       const QString mode = text(body, "mode");
                       std::optional<qint64> products;
                       if (mode == QStringLiteral("demo"))
                           products = DemoCatalogue::defaultProducts;
                       else if (mode == QStringLiteral("products"))
                           products = wholeNumber(body, "products").value_or(0);
                       else if (!mode.isEmpty() && mode != QStringLiteral("empty"))
                           co_return refusal(QStringLiteral("unknown reset mode ") + mode);
                       m_faults.clear();
                       m_files.clear();
                       m_requestLog = Json::array();
                       // Back to real time before the seeding, which stamps its rows with this
                       // clock.
                       m_clock = SimClock();
                       m_printJobs->jobs.clear();
                       // A copy of the held requests, because each one takes itself out of m_held
                       // once it resumes, and the map must not change under a running loop. They
                       // are let go and not dropped, so they are still answered.
                       std::vector<std::shared_ptr<HeldRequest>> held;
                       for (const auto &entry : m_held)
                           held.push_back(entry.second);
                       for (const auto &request : held)
                           request->release();
                       reset(products,
                             quint64(wholeNumber(body, "seed").value_or(qint64(m_options.seed))),
                             mode == QStringLiteral("products"));
                       co_return success(Json(true));
                   });
    admin.addRoute("GET", QStringLiteral("/counts"),
                   [this](ServerRequest, QStringList) -> QCoro::Task<ServerReply> {
                       Json counts = Json::object();
                       for (const QString &name : m_store->collections())
                           counts[name.toStdString()] = m_store->countAll(name);
                       co_return success(counts);
                   });
    // One handler for POST and PUT, taking a single row or a list of rows.
    const auto putRows = [this](ServerRequest r, QStringList p) -> QCoro::Task<ServerReply> {
        const Collection *collection = ResourceTable::collection(p.value(0));
        if (!collection)
            co_return refusal(QStringLiteral("No collection ") + p.value(0));
        const std::optional<Json> json = PosJson::tryParse(r.body);
        if (!json || !(json->is_object() || json->is_array()))
            co_return refusal(QStringLiteral("The body is not a row or a list of rows."));
        const Json rows = json->is_array() ? *json : Json::array({*json});
        Json stored = Json::array();
        // One transaction around all rows, so a large list does not pay for a commit per row.
        m_store->begin();
        for (const Json &row : rows) {
            // Items that are not objects are skipped, so the answer can hold fewer rows than were
            // sent.
            if (!row.is_object())
                continue;
            // "$dept" names the department to store the row under and is no field of it, so it is
            // taken off the copy. The iterator points into row and not into clean, so the erase
            // does not disturb it.
            const auto deptOverride = row.find("$dept");
            Json clean = row;
            QString dept;
            if (deptOverride != row.end()) {
                dept = keyText(*deptOverride);
                clean.erase("$dept");
            }
            stored.push_back(putRow(*collection, clean, dept));
        }
        m_store->commit();
        co_return success(stored);
    };
    admin.addRoute("POST", QStringLiteral("/rows/<collection>"), putRows);
    admin.addRoute("PUT", QStringLiteral("/rows/<collection>"), putRows);
    // Changes the given fields of one stored row.
    admin.addRoute("PATCH", QStringLiteral("/rows/<collection>/<key|.+>"),
                   [this](ServerRequest r, QStringList p) -> QCoro::Task<ServerReply> {
                       const Collection *collection = ResourceTable::collection(p.value(0));
                       // An unknown collection and an unknown key end in the same refusal. The
                       // ".+" in the route lets a key contain any character, such as the "|" of
                       // joined keys.
                       const auto stored =
                           collection ? m_store->get(collection->name, p.value(1)) : std::nullopt;
                       if (!stored)
                           co_return refusal(QStringLiteral("No such row."));
                       Json row = PosJson::parse(stored->json);
                       const Json change = bodyOf(r);
                       // Replaces top-level fields whole, without merging nested objects. A null
                       // is stored as null and does not remove the field.
                       for (const auto &[key, value] : change.items())
                           row[key] = value;
                       co_return success(putRow(*collection, row, stored->dept));
                   });
    admin.addRoute("DELETE", QStringLiteral("/rows/<collection>/<key|.+>"),
                   [this](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
                       co_return success(Json(m_store->remove(p.value(0), p.value(1))));
                   });
    admin.addRoute("GET", QStringLiteral("/rows/<collection>"),
                   [this](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
                       RowQuery query;
                       query.collection = p.value(0);
                       co_return rawList(m_store->query(query));
                   });
    admin.addRoute("POST", QStringLiteral("/clock"),
                   [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                       const Json body = bodyOf(r);
                       const QString set = text(body, "set");
                       // Set comes before advance, so a body with both ends at the set time plus
                       // advanceMs. A time without a zone is read as UTC.
                       if (!set.isEmpty())
                           m_clock.set(
                               TimeText::parse(set, TimeText::Zoneless::Utc).toMSecsSinceEpoch());
                       if (const auto advance = wholeNumber(body, "advanceMs"))
                           m_clock.advance(*advance);
                       co_return success(Json(utcText(m_clock.nowMs()).toStdString()));
                   });
    admin.addRoute("GET", QStringLiteral("/clock"),
                   [this](ServerRequest, QStringList) -> QCoro::Task<ServerReply> {
                       co_return success(Json(utcText(m_clock.nowMs()).toStdString()));
                   });
    admin.addRoute("GET", QStringLiteral("/requests"),
                   [this](ServerRequest, QStringList) -> QCoro::Task<ServerReply> {
                       co_return success(m_requestLog);
                   });
    admin.addRoute("GET", QStringLiteral("/held"),
                   [this](ServerRequest, QStringList) -> QCoro::Task<ServerReply> {
                       Json list = Json::array();
                       // The ids listed here are the ones /held/release takes.
                       for (const auto &[id, held] : m_held)
                           list.push_back(Json{{"id", id},
                                               {"method", held->method},
                                               {"path", held->path},
                                               {"body", QString::fromUtf8(held->body)}});
                       co_return success(list);
                   });
    admin.addRoute("POST", QStringLiteral("/held/release"),
                   [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                       const Json body = bodyOf(r);
                       const std::optional<qint64> id = wholeNumber(body, "id");
                       // "drop": answered as lost, without being served.
                       const bool drop = body.value("drop", false);
                       std::vector<std::shared_ptr<HeldRequest>> released;
                       // Without an id every held request is chosen. They are collected first and
                       // released in a second loop, because a resumed request removes itself from
                       // m_held.
                       for (const auto &[heldId, held] : m_held)
                           if (!id || *id == heldId)
                               released.push_back(held);
                       for (const auto &held : released) {
                           // Must be set before the release, since the resumed request reads it to
                           // choose between serving and 503.
                           held->dropped = drop;
                           held->release();
                       }
                       co_return success(Json(qint64(released.size())));
                   });
    admin.addRoute("GET", QStringLiteral("/receipts/<upload|.+>"),
                   [this](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
                       const QString upload = p.value(0);
                       Json list = Json::array();
                       // One entry per key with the number of times it arrived, so a test can tell
                       // a repeated upload from a single one, which the stored row alone does not
                       // show.
                       for (const auto &[key, count] : m_store->receiptsOf(upload)) {
                           Json entry = Json::object();
                           entry["key"] = key;
                           entry["receipts"] = count;
                           QString collection;
                           QString rowKey = key;
                           if (upload == QStringLiteral("datasync/local-datas")) {
                               // Splits the key that localDataReply wrote: "4|R-17" gives type "4"
                               // and row key "R-17". The second call takes everything after the
                               // first "|", so an id that itself contains one stays whole.
                               const QString type = key.section(QLatin1Char('|'), 0, 0);
                               rowKey = key.section(QLatin1Char('|'), 1);
                               collection =
                                   type == QStringLiteral("1")   ? QStringLiteral("sales-orders")
                                   : type == QStringLiteral("4") ? QStringLiteral("ar-needs")
                                                                 : QStringLiteral("local-payments");
                           } else {
                               // For the other uploads the receipt was noted under the resource's
                               // path, which leads back to its collection; their receipt key is
                               // the row key as it stands.
                               for (const Resource &res : ResourceTable::resources())
                                   if (res.kind == ResourceKind::upload && res.path == upload)
                                       collection = res.collection;
                           }
                           const auto stored = m_store->get(collection, rowKey);
                           // Null when the row has been deleted since or is not found under this
                           // key; the receipts still count.
                           entry["document"] = stored ? PosJson::parse(stored->json) : Json();
                           list.push_back(entry);
                       }
                       co_return success(list);
                   });
    admin.addRoute("POST", QStringLiteral("/supports"),
                   [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                       Json body = bodyOf(r);
                       Json request = Json::object();
                       request["pid"] = m_nextSupportId++;
                       // Null marks the request as open, which is what the terminal's pull looks
                       // for until pos-push-complete fills it in.
                       request["localFinishTime"] = nullptr;
                       request["machineID"] = text(body, "machineID");
                       request["sendEmail"] = text(body, "sendEmail");
                       request["buzType"] = wholeNumber(body, "buzType").value_or(1);
                       co_return success(
                           putRow(*ResourceTable::collection(QStringLiteral("pos-supports")),
                                  request, text(body, "deptCode")));
                   });
    admin.addRoute("POST", QStringLiteral("/faults"),
                   [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                       co_return success(Json(m_faults.add(FaultRule::fromJson(bodyOf(r)))));
                   });
    admin.addRoute("GET", QStringLiteral("/faults"),
                   [this](ServerRequest, QStringList) -> QCoro::Task<ServerReply> {
                       co_return success(m_faults.toJson());
                   });
    admin.addRoute("DELETE", QStringLiteral("/faults"),
                   [this](ServerRequest, QStringList) -> QCoro::Task<ServerReply> {
                       // Affects coming requests only; one that is already held waits on for
                       // /held/release or a reset.
                       m_faults.clear();
                       co_return success(Json(true));
                   });
}
