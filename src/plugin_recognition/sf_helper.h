#pragma once

#include "engine_supervisor.h"

#include "common/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Transfer time-outs of the engine's commands: a hung engine never holds a
// caller for ever.
struct RecognitionTimeouts {
    qint64 initMs = 2000;
    qint64 recognizeMs = 10000;
    qint64 confirmMs = 5000;
    qint64 lanPullMs = 5000;
};

// The client of the recognition engine's loopback command protocol. Every
// operation catches its own failures: callers get false, an empty object or
// "not connected", with the reason on the log callback.
class SFHelper {
public:
    static constexpr quint16 defaultPort = 5567;

    SFHelper(std::shared_ptr<EngineSupervisor> supervisor, quint16 port = defaultPort,
             RecognitionTimeouts timeouts = {});

    // The connection sequence; completes when it ended, connected or not.
    QCoro::Task<> init(std::optional<RecognitionLog> printLog = std::nullopt);
    QCoro::Task<Json> recognize();
    QCoro::Task<bool> confirm(Json data);
    QCoro::Task<bool> sync(QString host);
    // Not connected any more; the engine program keeps running.
    void destroy() { m_connected = false; }

    bool connected() const { return m_connected; }
    const std::optional<QString> &requestId() const { return m_requestId; }

    // The picture the engine leaves in the temporary folder, in Base64; read
    // only when it is this user's own regular file of at most 10 MB.
    static std::optional<QString> recognizeImgBase64(const QString &folder, QString *refusal = nullptr);

private:
    QCoro::Task<std::optional<Json>> post(Json request, qint64 timeoutMs);
    QCoro::Task<bool> tryConnecting(QString token);
    QCoro::Task<> startAndConnect(QString token);
    void log(const QString &text) const;

    std::shared_ptr<EngineSupervisor> m_supervisor;
    quint16 m_port;
    RecognitionTimeouts m_timeouts;
    RecognitionLog m_printLog = [](const QString &) {};
    bool m_connected = false;
    std::optional<QString> m_requestId;
};
