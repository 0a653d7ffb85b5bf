#pragma once

#include "api_server/http_router.h"
#include "common/json.h"
#include "fault_rules.h"
#include "resource_table.h"
#include "sim_auth.h"
#include "sim_files.h"
#include "sim_print_jobs.h"
#include "sim_store.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class QAbstractHttpServer;

struct SimOptions {
    QString dbPath;
    QString listen = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    bool demo = false;
    std::optional<qint64> products;
    quint64 seed = 1;
    QString merchant = QStringLiteral("DEMO-MERCHANT");
    QString secretsPath;
    qint64 tokenLifetimeSeconds = 3600;
    QString adminToken;
};

// The simulator's clock: the wall clock unless set or advanced by the admin route.
class SimClock {
public:
    qint64 nowMs() const;
    void set(qint64 ms) { m_fixedMs = ms; }
    void advance(qint64 ms);

private:
    std::optional<qint64> m_fixedMs;
    qint64 m_offsetMs = 0;
};

// A request held by a fault rule until the admin route releases it.
class HeldRequest : public QObject {
    Q_OBJECT
public:
    qint64 id = 0;
    QString method;
    QString path;
    QByteArray body;
    bool released = false;
    // Released without being served, as if the request never arrived.
    bool dropped = false;
    void release();
signals:
    void releasedSignal();
};

// The cloud stand-in: its store, resource table, log-in, uploads, admin route
// and fault rules, served over HTTP on one event loop.
class CloudSim {
public:
    explicit CloudSim(SimOptions options);
    ~CloudSim();

    // Listens; the port bound, or throws.
    quint16 start();
    QString merchant() const { return m_options.merchant; }

    QCoro::Task<ServerReply> serve(ServerRequest request, bool fromLoopback);

    // Set by the socket layer to the request's path as sent, still
    // percent-encoded; a client's own is dropped.
    static inline const QByteArray encodedPathHeader = "X-Sim-Encoded-Path";

    // Empties the store, then seeds it: no products means no catalogue.
    void reset(std::optional<qint64> products, quint64 seed, bool uniformProducts);

private:
    // A secret drawn while serving: printed on the console and added to the
    // credentials file's loyalty entries.
    void tellSecret(const Json &entry);
    struct Caller {
        QString dept;
        QString userCode;
        bool authorised = false;
    };

    void buildRoutes();
    void addResourceRoute(const Resource &resource);
    void addAuthRoutes(HttpRouter &api);
    void addDocumentRoutes(HttpRouter &api);
    void addSupportRoutes(HttpRouter &api);
    void addPubRoutes(HttpRouter &api);
    void addArCloseRoutes(HttpRouter &api);
    void addArReadRoutes(HttpRouter &api);
    void addArPayRoutes(HttpRouter &api);
    void addChannelPayRoutes(HttpRouter &api);
    void addChannelPayPageRoutes(HttpRouter &root);
    void addAdminRoutes();

    QCoro::Task<ServerReply> serveApi(ServerRequest request);
    // api: the request is below "/api" and is authorised before it is served.
    QCoro::Task<ServerReply> applyFault(FaultRule rule, ServerRequest request, bool api);
    std::optional<ServerReply> authorise(ServerRequest &request) const;
    static Caller callerOf(const ServerRequest &request);

    ServerReply listReply(const Resource &resource, const ServerRequest &request) const;
    ServerReply relationReply(const Resource &resource, const ServerRequest &request) const;
    ServerReply getAllReply(const Resource &resource, const ServerRequest &request) const;
    ServerReply uploadReply(const Resource &resource, const ServerRequest &request);
    ServerReply localDataReply(const ServerRequest &request);
    ServerReply priceChangeReply(const ServerRequest &request);
    ServerReply dataExploreReply(const ServerRequest &request) const;

    ServerReply loginReply(const ServerRequest &request, bool verifyOnly);
    ServerReply refreshReply(const ServerRequest &request);
    ServerReply passcodeReply(const ServerRequest &request);
    Json loginResp(const Json &userRow, bool withToken);
    QString issueToken(const QString &userCode, const QString &userName, const QString &dept);

    // Stamps the row with the clock and stores it.
    Json putRow(const Collection &collection, Json row, const QString &dept = QString());
    void logRequest(const ServerRequest &request, int status);
    bool knownDept(const QString &dept) const;
    // The next of a sequence the cloud gives out (ids of uploaded records).
    qint64 nextNumber(const QString &name, qint64 first);

    SimOptions m_options;
    // The address terminals reach the simulator at; empty until it is known.
    QString m_publicBase;
    SimSecrets m_secrets;
    std::unique_ptr<SimStore> m_store;
    std::shared_ptr<SimPrintJobs::Queue> m_printJobs = std::make_shared<SimPrintJobs::Queue>();
    SimClock m_clock;
    FaultRules m_faults;
    SimFiles m_files;
    std::shared_ptr<HttpRouter> m_root;
    std::shared_ptr<HttpRouter> m_api;
    std::shared_ptr<HttpRouter> m_admin;
    std::unique_ptr<QAbstractHttpServer> m_server;
    // Refresh token -> the pair's hash and the user it was issued to.
    struct RefreshEntry {
        QString hash;
        QString userCode;
        QString userName;
        QString dept;
    };
    std::map<QString, RefreshEntry> m_refresh;
    std::map<qint64, std::shared_ptr<HeldRequest>> m_held;
    qint64 m_nextHeldId = 1;
    Json m_requestLog = Json::array();
    qint64 m_nextSupportId = 1;
};
