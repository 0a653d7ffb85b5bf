#pragma once

#include "api_server/http_router.h"
#include "common/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QAbstractHttpServer;

struct RecognitionSimOptions {
    quint16 port = 0;
    QString token;
    // Product codes RECOGNIZE draws from.
    QStringList catalogue;
    // Where sf_rec_tmp.jpg is written: the temporary folder.
    QString pictureFolder;
    // The picture's size in bytes; a few when not given.
    qint64 pictureBytes = 0;
};

// The engine's command endpoint "/cmd/" with its four commands, plus an admin
// route on loopback: "/admin/log" (the commands seen, "appAuth" masked) and
// "/admin/faults" (refuse the next N INIT_AI, answer a status or an HTTP
// status, delay, never answer, or reply in another character set).
class RecognitionSim {
public:
    explicit RecognitionSim(RecognitionSimOptions options);
    ~RecognitionSim();

    quint16 start();

private:
    struct Faults {
        int refuseInit = 0;
        std::optional<int> status;
        std::optional<int> httpStatus;
        int delayMs = 0;
        bool neverAnswer = false;
        QByteArray charset;
    };

    QCoro::Task<ServerReply> command(ServerRequest request);
    QCoro::Task<ServerReply> adminLog();
    QCoro::Task<ServerReply> adminFaults(ServerRequest request);
    ServerReply reply(const Json &body) const;
    QByteArray writePicture() const;

    RecognitionSimOptions m_options;
    HttpRouter m_router;
    std::unique_ptr<QAbstractHttpServer> m_server;
    Json m_log = Json::array();
    Faults m_faults;
    qint64 m_nextRequest = 1;

    friend class RecognitionHttpServer;
};
