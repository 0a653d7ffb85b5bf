#pragma once

#include "engine_supervisor.h"

#include "common/json.h"
#include "provider/network_access.h"
#include "support/await_task.h"
#include "support/child_process.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <vector>

// The engine program counts as running; the simulator stands in for it.
class RunningEngine final : public EngineSupervisor {
public:
    bool programExists() const override { return true; }
    bool isRunning(const RecognitionLog &) override { return true; }
    bool start(QString *) override { return true; }
    std::pair<QString, QString> output() const override { return {}; }
    QCoro::Task<bool> stop(RecognitionLog) override { co_return true; }
};

// The built recognition simulator as its own process on a free loopback
// port, accepting the token given, and its admin routes. Needs the program's
// POS_RECOGNITION_SIM. Stopped with the object.
class RecognitionSimProcess {
public:
    ~RecognitionSimProcess() { stop(); }

    // More arguments after the port and the token (a catalogue file, say);
    // 0 when the simulator did not say where it listens.
    quint16 start(const QString &token, const QStringList &more = {})
    {
        m_process.setProgram(QStringLiteral(POS_RECOGNITION_SIM));
        m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--token"), token}
                               + more);
        endWithTestProgram(m_process);
        m_process.start();
        if (!m_process.waitForReadyRead(20000))
            return 0;
        m_port = quint16(QJsonDocument::fromJson(m_process.readLine()).object().value("port").toInt());
        return m_port;
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }

    Json admin(const QByteArray &method, const QString &route, const Json &body = Json()) const
    {
        return adminAt(m_port, method, route, body);
    }
    // The simulator's record of one command, in order.
    std::vector<Json> commands(int cmd) const { return commandsAt(m_port, cmd); }

    // The same of a simulator started some other way.
    static Json adminAt(quint16 port, const QByteArray &method, const QString &route, const Json &body = Json())
    {
        HttpRequestSpec spec;
        spec.method = method;
        spec.url = QUrl(QStringLiteral("http://127.0.0.1:%1/admin/%2").arg(port).arg(route));
        if (!body.is_null())
            spec.body = body;
        const RawHttpReply reply = awaitTask(NetworkAccess::shared()->send(spec));
        return Json::parse(reply.bodyText.value_or("null").toStdString(), nullptr, false);
    }
    static std::vector<Json> commandsAt(quint16 port, int cmd)
    {
        std::vector<Json> seen;
        const Json log = adminAt(port, "GET", QStringLiteral("log"));
        if (log.is_array())
            for (const Json &entry : log)
                if (entry.value("cmd", 0) == cmd)
                    seen.push_back(entry);
        return seen;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};
