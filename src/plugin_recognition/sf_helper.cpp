#include "sf_helper.h"

#include "common/clock.h"
#include "common/secret_store.h"
#include "provider/network_access.h"
#include "utils/owned_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

constexpr int s_initAi = 100;
constexpr int s_recognize = 200;
constexpr int s_confirm = 201;
constexpr int s_lanPullData = 227;
constexpr int s_attempts = 10;
constexpr qint64 s_pictureLimit = 10 * 1024 * 1024;

const QString s_tokenKey = QStringLiteral("recognition/appAuth");

// The reply body in the character set its content type names; UTF-8 when it
// names none or one we do not know.
QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray charset;
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.toLower().startsWith("charset="))
            charset = trimmed.mid(8).trimmed().replace('"', "");
    }
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

struct Picture {
    std::optional<QString> base64;
    QString refusal;
};

Picture pictureInBase64(QString folder)
{
    Picture picture;
    picture.base64 = SFHelper::recognizeImgBase64(folder, &picture.refusal);
    return picture;
}

int statusOf(const Json &reply)
{
    const auto status = reply.find("status");
    return status != reply.end() && status->is_number_integer() ? status->get<int>() : -1;
}

} // namespace

SFHelper::SFHelper(std::shared_ptr<EngineSupervisor> supervisor, quint16 port, RecognitionTimeouts timeouts)
    : m_supervisor(std::move(supervisor))
    , m_port(port)
    , m_timeouts(timeouts)
{
}

void SFHelper::log(const QString &text) const
{
    m_printLog(text);
}

std::optional<QString> SFHelper::recognizeImgBase64(const QString &folder, QString *refusal)
{
    const QString path = QDir(folder).filePath(QStringLiteral("sf_rec_tmp.jpg"));
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return std::nullopt;
    QString reason;
    const std::optional<QByteArray> bytes = readOwnedRegularFile(path, s_pictureLimit, &reason);
    if (!bytes) {
        if (refusal)
            *refusal = QStringLiteral("the recognition picture %1 is not read: %2").arg(path, reason);
        return std::nullopt;
    }
    return QString::fromLatin1(bytes->toBase64());
}

QCoro::Task<std::optional<Json>> SFHelper::post(Json request, qint64 timeoutMs)
{
    Json shown = request;
    shown.erase("appAuth");
    log(QString::fromStdString(shown.dump()));
    HttpRequestSpec spec;
    spec.method = "POST";
    spec.url = QUrl(QStringLiteral("http://127.0.0.1:%1/cmd/").arg(m_port));
    spec.headers.append({QStringLiteral("Content-Type"), QStringLiteral("application/json")});
    spec.body = std::move(request);
    spec.timeoutMs = timeoutMs;
    const std::shared_ptr<NetworkAccess> network = NetworkAccess::shared();
    QCoro::Task<RawHttpReply> sending = network->send(std::move(spec));
    const RawHttpReply reply = co_await std::move(sending);
    if (!reply.statusCode) {
        log(reply.statusText);
        co_return std::nullopt;
    }
    if (*reply.statusCode != 200) {
        log(QStringLiteral("Failed to post: %1").arg(*reply.statusCode));
        co_return std::nullopt;
    }
    const QString text = decodeBody(reply.bodyText.value_or(QByteArray()), reply.contentType);
    log(text);
    Json parsed = Json::parse(text.toStdString(), nullptr, false);
    if (!parsed.is_object()) {
        log(QStringLiteral("the engine's reply is not a JSON object"));
        co_return std::nullopt;
    }
    co_return parsed;
}

QCoro::Task<bool> SFHelper::tryConnecting(QString token)
{
    for (int attempt = 0; attempt < s_attempts; ++attempt) {
        Json request{{"cmd", s_initAi}, {"withPic", false}, {"appAuth", token.toStdString()}, {"enableBaseLib", false}};
        QCoro::Task<std::optional<Json>> sending = post(std::move(request), m_timeouts.initMs);
        const std::optional<Json> reply = co_await std::move(sending);
        if (reply && statusOf(*reply) == 0) {
            m_connected = true;
            co_return true;
        }
        co_await clockDelay(1000);
    }
    co_return false;
}

QCoro::Task<> SFHelper::startAndConnect(QString token)
{
    QString error;
    if (!m_supervisor->start(&error)) {
        log(QStringLiteral("Failed to start exe: ") + error);
        co_return;
    }
    co_await clockDelay(3000);
    const auto [out, err] = m_supervisor->output();
    if (!out.isEmpty())
        log(QStringLiteral("stdout: ") + out);
    if (!err.isEmpty())
        log(QStringLiteral("stderr: ") + err);
    co_await tryConnecting(token);
}

QCoro::Task<> SFHelper::init(std::optional<RecognitionLog> printLog)
{
    if (printLog)
        m_printLog = std::move(*printLog);
    m_connected = false;
    const std::optional<QString> token = SecretStore::instance().read(s_tokenKey);
    if (!token || token->isEmpty()) {
        log(QStringLiteral("recognition token is not configured"));
        co_return;
    }
    if (!m_supervisor || !m_supervisor->programExists())
        co_return;
    const bool running = m_supervisor->isRunning(m_printLog);
    if (!running) {
        co_await startAndConnect(*token);
        co_return;
    }
    const bool connected = co_await tryConnecting(*token);
    if (connected)
        co_return;
    m_connected = false;
    QCoro::Task<bool> stopping = m_supervisor->stop(m_printLog);
    const bool stopped = co_await std::move(stopping);
    if (stopped)
        co_await startAndConnect(*token);
}

QCoro::Task<Json> SFHelper::recognize()
{
    Json request{{"cmd", s_recognize}, {"topK", 5}, {"withPic", false}};
    QCoro::Task<std::optional<Json>> sending = post(std::move(request), m_timeouts.recognizeMs);
    std::optional<Json> reply = co_await std::move(sending);
    if (!reply)
        co_return Json::object();
    if (statusOf(*reply) != 0)
        co_return *reply;
    const auto id = reply->find("requestId");
    if (id != reply->end() && id->is_string())
        m_requestId = QString::fromStdString(id->get<std::string>());
    QFuture<Picture> reading = QtConcurrent::run(&pictureInBase64, QDir::tempPath());
    const Picture picture = co_await std::move(reading);
    if (!picture.refusal.isEmpty())
        log(picture.refusal);
    if (picture.base64)
        (*reply)["imgPath"] = picture.base64->toStdString();
    else
        (*reply)["imgPath"] = nullptr;
    co_return *reply;
}

QCoro::Task<bool> SFHelper::confirm(Json data)
{
    Json request{{"cmd", s_confirm}};
    request["requestId"] = m_requestId ? Json(m_requestId->toStdString()) : Json();
    Json picked = Json::object();
    picked["code"] = data.value("code", Json());
    const auto name = data.find("name");
    picked["name"] = name != data.end() && name->is_string()
        ? QString::fromStdString(name->get<std::string>()).trimmed().toStdString()
        : std::string();
    request["data"] = std::move(picked);
    QCoro::Task<std::optional<Json>> sending = post(std::move(request), m_timeouts.confirmMs);
    const std::optional<Json> reply = co_await std::move(sending);
    co_return reply && statusOf(*reply) == 0;
}

QCoro::Task<bool> SFHelper::sync(QString host)
{
    Json request{{"cmd", s_lanPullData}, {"host", host.toStdString()}};
    QCoro::Task<std::optional<Json>> sending = post(std::move(request), m_timeouts.lanPullMs);
    const std::optional<Json> reply = co_await std::move(sending);
    co_return reply && statusOf(*reply) == 0;
}
