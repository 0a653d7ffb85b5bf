/*
 * Answers the recognition engine's HTTP commands from canned data and misbehaves on request.
 * RecognitionHttpServer copies each request into a coroutine that asks the simulator's router for
 * a reply and writes it to the socket if the client is still there. Commands pass through
 * command(), which logs them, applies the current faults and only then acts. The admin routes read
 * that log and replace those faults, so the two sides meet in m_log and m_faults.
 */
#include "recognition_sim.h"

#include "common/pos_error.h"

#include <QAbstractHttpServer>
#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace {

// Values of "cmd" that command() knows. A missing "cmd" reads as 0 and ends in the unknown command
// answer.
constexpr int s_initAi = 100;
constexpr int s_recognize = 200;
constexpr int s_confirm = 201;
constexpr int s_lanPullData = 227;

// Leaves the body as UTF-8 whatever charset fault is set, unlike RecognitionSim::reply().
ServerReply jsonReply(int status, const Json &body)
{
    return ServerReply(status, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body.dump()));
}

// Suspends only the calling coroutine. The event loop goes on, so other requests, admin ones
// included, are served during a delay.
QCoro::Task<> pause(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

} // namespace

// Connects Qt's HTTP server to the simulator's router. It holds a plain reference, so the
// simulator must outlive it and any answer still under way.
class RecognitionHttpServer : public QAbstractHttpServer {
public:
    explicit RecognitionHttpServer(RecognitionSim &sim)
        : m_sim(sim)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        ServerRequest copy = ServerRequest::from(request);
        // Admin routes only from loopback; the server listens there anyway.
        if (!socket->peerAddress().isLoopback())
            return false;
        answer(m_sim, std::move(copy), QPointer<QTcpSocket>(socket), makeResponder(request, socket));
        return true;
    }

    // Reached when handleRequest() returns false, here for a peer outside loopback. An unmatched
    // path does not come here: handleRequest() has already returned true, and the reply is up to
    // the router.
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    // Takes request and responder by value because the coroutine can outlast handleRequest(). The
    // QPointer turns null if the socket is deleted during the wait.
    static QCoro::Task<> answer(RecognitionSim &sim, ServerRequest request, QPointer<QTcpSocket> socket,
                                QHttpServerResponder responder)
    {
        auto task = sim.m_router.route(std::move(request));
        const ServerReply reply = co_await task;
        // Status 0 is the mark command() uses for "never answer": nothing is written and the
        // connection is not closed here.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState || reply.status == 0)
            co_return;
        responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        for (const auto &[name, value] : reply.headers)
            responder.writeHeader(name, value);
        // The connection may stay open after the reply, so the client needs the length to know
        // where the body ends. It is counted in bytes after any re-encoding.
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder.writeBody(reply.body);
    }

    RecognitionSim &m_sim;
};

// The route handlers capture this, so the object has to stay where it was built. The coroutines
// behind them take their own copy of the request, as command() may pause after the handler has
// returned.
RecognitionSim::RecognitionSim(RecognitionSimOptions options)
    : m_options(std::move(options))
{
    if (m_options.pictureFolder.isEmpty())
        m_options.pictureFolder = QDir::tempPath();
    m_router.addRoute("POST", QStringLiteral("/cmd/"), [this](const ServerRequest &request, QStringList) {
        return command(request);
    });
    m_router.addRoute("GET", QStringLiteral("/admin/log"), [this](const ServerRequest &, QStringList) {
        return adminLog();
    });
    m_router.addRoute("POST", QStringLiteral("/admin/faults"), [this](const ServerRequest &request, QStringList) {
        return adminFaults(request);
    });
}

// Defined here, not in the header, because unique_ptr needs the complete server type to delete it.
RecognitionSim::~RecognitionSim() = default;

quint16 RecognitionSim::start()
{
    auto server = std::make_unique<RecognitionHttpServer>(*this);
    auto tcp = std::make_unique<QTcpServer>();
    if (!tcp->listen(QHostAddress::LocalHost, m_options.port))
        throw PosError(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(m_options.port).arg(tcp->errorString()));
    // Read before release() empties the pointer. With port 0 in the options this is the one the
    // system picked.
    const quint16 port = tcp->serverPort();
    server->bind(tcp.release());
    m_server = std::move(server);
    return port;
}

// With 100 bytes asked for and counter 1, the start is 5 bytes, the padding 93 and the end marker
// 2. A size too small for start and end adds no padding, giving 7 bytes here.
QByteArray RecognitionSim::writePicture() const
{
    // A small stand-in picture: JPEG's start and end markers around a counter.
    QByteArray picture = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray::number(m_nextRequest);
    if (m_options.pictureBytes > picture.size() + 2)
        picture.append(QByteArray(m_options.pictureBytes - picture.size() - 2, '\x5A'));
    picture.append(QByteArray("\xFF\xD9", 2));
    QFile file(QDir(m_options.pictureFolder).filePath(QStringLiteral("sf_rec_tmp.jpg")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(picture);
    return picture;
}

// Sends engine answers with HTTP 200; success or failure is in the body's "status". A charset
// fault re-encodes the text and names the charset in the header, while a name Qt cannot encode
// leaves plain UTF-8.
ServerReply RecognitionSim::reply(const Json &body) const
{
    QByteArray bytes = QByteArray::fromStdString(body.dump());
    QByteArray type = "application/json";
    if (!m_faults.charset.isEmpty()) {
        QStringEncoder encoder(m_faults.charset.constData());
        if (encoder.isValid()) {
            bytes = encoder.encode(QString::fromUtf8(bytes));
            type += "; charset=" + m_faults.charset;
        }
    }
    return ServerReply(200, {{"Content-Type", type}}, bytes);
}

QCoro::Task<ServerReply> RecognitionSim::adminLog()
{
    co_return jsonReply(200, m_log);
}

QCoro::Task<ServerReply> RecognitionSim::adminFaults(ServerRequest request)
{
    const Json faults = Json::parse(request.body.toStdString(), nullptr, false);
    if (!faults.is_object())
        co_return jsonReply(400, Json{{"error", "a JSON object is needed"}});
    // Starts from defaults, so a posted object replaces the whole set: fields left out are
    // switched off, and {} clears every fault.
    Faults next;
    next.refuseInit = faults.value("refuseInit", 0);
    // Kept optional so that a forced status of 0 differs from none being set.
    if (faults.contains("status"))
        next.status = faults.at("status").get<int>();
    if (faults.contains("httpStatus"))
        next.httpStatus = faults.at("httpStatus").get<int>();
    next.delayMs = faults.value("delayMs", 0);
    next.neverAnswer = faults.value("neverAnswer", false);
    next.charset = QByteArray::fromStdString(faults.value("charset", std::string()));
    m_faults = next;
    co_return jsonReply(200, Json::object());
}

// The order of the checks decides which fault wins: never answering comes first, a delay combines
// with what follows, and an HTTP status beats an engine status. A command stopped by one of these
// neither uses up a refusal nor advances the request counter.
QCoro::Task<ServerReply> RecognitionSim::command(ServerRequest request)
{
    // Parsing without exceptions gives a discarded value for bad JSON, which is not an object; it
    // is logged as raw text and handled as command 0.
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    const int cmd = body.is_object() ? body.value("cmd", 0) : 0;
    Json logged = body.is_object() ? body : Json{{"unreadable", request.body.toStdString()}};
    if (logged.contains("appAuth"))
        logged["appAuth"] = logged.at("appAuth") == Json(m_options.token.toStdString()) ? "***matches***" : "***other***";
    // Logged ahead of the faults, so commands that get no answer show up too.
    m_log.push_back(logged);

    if (m_faults.neverAnswer)
        co_return ServerReply(0, {}, {}); // never written: the client waits for ever
    if (m_faults.delayMs > 0)
        co_await pause(m_faults.delayMs);
    // Read after the pause, so faults posted during a delay already apply to the waiting command.
    if (m_faults.httpStatus)
        co_return jsonReply(*m_faults.httpStatus, Json{{"status", -1}});
    if (m_faults.status)
        co_return reply(Json{{"status", *m_faults.status}});

    switch (cmd) {
    case s_initAi: {
        if (m_faults.refuseInit > 0) {
            // With refuseInit 2 the first two attempts get status 3 and the third has its token
            // checked.
            --m_faults.refuseInit;
            co_return reply(Json{{"status", 3}, {"msg", "not ready"}});
        }
        // A missing "appAuth" reads as empty, so without the second condition a simulator started
        // without a token would accept it.
        const bool authorised = body.value("appAuth", std::string()) == m_options.token.toStdString()
            && !m_options.token.isEmpty();
        co_return reply(Json{{"status", authorised ? 0 : 401}});
    }
    case s_recognize: {
        const int topK = std::max(0, body.value("topK", 5));
        Json candidates = Json::array();
        // The window moves on by one product per request. With the demo catalogue request 1 offers
        // P000002 to P000006 and request 2 starts at P000003; the index wraps at the end. Stopping
        // at the catalogue's size prevents repeats and keeps an empty one from reaching the
        // modulo.
        for (int i = 0; i < topK && i < m_options.catalogue.size(); ++i)
            candidates.push_back(Json{{"code", m_options.catalogue[(m_nextRequest + i) % m_options.catalogue.size()].toStdString()},
                                      {"score", 0.9 - 0.1 * i}});
        // Has to run before the counter goes up, so that picture and request id carry the same
        // number.
        writePicture();
        const std::string id = "REQ-" + std::to_string(m_nextRequest++);
        // A non-ASCII message, so a reply in another character set shows.
        co_return reply(Json{{"status", 0}, {"requestId", id}, {"data", candidates}, {"msg", "Größe"}});
    }
    case s_confirm:
    case s_lanPullData:
        co_return reply(Json{{"status", 0}});
    default:
        co_return reply(Json{{"status", 404}, {"msg", "unknown command"}});
    }
}
