/*
 * Brings up the data layer on a fresh local database against the cloud simulator, for tests that
 * run the sync engine with real handlers. A test builds sync definitions from the fixture's table
 * helper and hands them to the engine; each handler then calls the cloud, passes the reply to the
 * base service to be dealt with, and returns a code, a message and a row count. Results are read
 * back from two sides: the version rows in the database file and the simulator's own request log
 * and collections. The cloud is seeded before the local services start, and the services are
 * released before the provider is reset.
 */
#pragma once

#include "common/app_folders.h"
#include "common/service_locator.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/application/service/base_pull_service.h"
#include "data/application/service/base_push_service.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/return_reason_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/common/latest_search.h"
#include "data/infrastructure/default_sync_tables.h"
#include "dataservices/data_service_manager.h"
#include "provider/db_data_provider.h"
#include "provider/restful_data_provider.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/fake_clock.h"
#include "support/sqlite_cli.h"

#include <gtest/gtest.h>

// Pulls of a few master tables straight from the simulator's resources, and
// an upload of one row per run, for runs of the engine with real handlers.
// The coordinator's progress calls, in order.
struct Progress {
    QList<std::pair<double, bool>> calls;
    SyncProgress callback()
    {
        // The callback holds a pointer to this object, so the Progress must stay alive and in
        // place for as long as the engine may report.
        return [this](double step, bool complete) { calls.append({step, complete}); };
    }
};

// Keeps the order and any duplicates of the definitions, so a test can compare sequence as well as
// content.
inline QStringList tableNames(const QList<SyncDataDefine> &defines)
{
    QStringList names;
    for (const SyncDataDefine &define : defines)
        names.append(define.tableName);
    return names;
}

// The table lists the application hands the coordinator at start-up.
inline const QStringList &appPullTables()
{
    return DefaultSyncTables::pull();
}

inline const QStringList &appPushTables()
{
    return DefaultSyncTables::push();
}

// Offers handlers of both directions from one object. The definitions it returns capture its
// address, so it must outlive every run that uses them.
class SimTableSync : public BasePullService, public BasePushService {
public:
    SimTableSync()
        : BasePullService(DbDataProvider::instance())
        , BasePushService(DbDataProvider::instance())
    {
    }

    template<typename R> SyncDataDefine pull(const QString &table, const QString &resource)
    {
        // The resource is captured by value because the handler runs later, after the caller's
        // string may be gone.
        return {table, std::nullopt,
                [this, resource](DbVersion version) { return pullRows<R>(resource, version); }};
    }

    // Uploads one cash float with a new request id to "cashfloat".
    SyncDataDefine upload(const QString &table)
    {
        return {table, std::nullopt, [this](DbVersion version) { return uploadOne(version); }};
    }

    // Numbers the uploads and doubles as a tally of attempts. It rises before the request is sent,
    // so a refused upload uses up its number too.
    int uploads = 0;

private:
    // Both parameters are taken by value: the coroutine suspends on the request, and references to
    // the caller's arguments could dangle by the time it resumes.
    template<typename R> QCoro::Task<ApiResponse<int>> pullRows(QString resource, DbVersion version)
    {
        // Taken before the request goes out, so the time spent waiting for the reply is not
        // covered by the mark.
        const QString mark = getSyncStartupTime();
        LatestSearch search;
        // Read here because version is moved away further down.
        search.fromUpdateAt = version.lastEditAt;
        RestfulDataProvider cloud(ProviderTypes::cloud);
        auto query = cloud.listQueryAsync<R>(resource, search, &R::fromJson);
        const ApiResponse<QList<R>> reply = co_await query;
        // A reply without data, such as a failed one, counts as 0 rows instead of being
        // dereferenced.
        const int rows = reply.data ? int(reply.data->size()) : 0;
        auto deal = BasePullService::dealSyncResponse<R>(reply, std::move(version), mark);
        co_await deal;
        // Code and message are those of the cloud's reply, and the number is the rows received,
        // not the rows written.
        co_return ApiResponse<int>{reply.code, reply.message, rows};
    }

    // Wraps ready-made JSON in the interface the provider's add call takes.
    struct Body : ToJsonSerializable {
        Json value;
        Json toJson() const override { return value; }
    };

    QCoro::Task<ApiResponse<int>> uploadOne(DbVersion version)
    {
        Body body;
        // The first upload sends float-1, the next float-2, so no two runs on one object share a
        // request id.
        body.value = Json{{"requestID", QStringLiteral("float-%1").arg(++uploads)}, {"amount", 10}};
        RestfulDataProvider cloud(ProviderTypes::cloud);
        auto add = cloud.addOneAsync<Json>(QStringLiteral("cashfloat"), body,
                                           [](const Json &data) { return data; });
        const ApiResponse<Json> reply = co_await add;
        auto deal = BasePushService::dealSyncResponse(reply, std::move(version));
        co_await deal;
        co_return ApiResponse<int>{reply.code, reply.message, reply.isSuccess() ? 1 : 0};
    }
};

// The data layer as the application brings it up, against the simulator
// with its demo catalogue, on a database file of the test's own folder.
class SyncEngineFixture : public CloudSimFixture {
protected:
    // Order matters here: the department and options are set and the service manager is registered
    // before the services, the database is initialised after that, and the two services the tests
    // use are fetched last. Both virtual hooks run inside this method, and seedCloud runs before
    // the local database is initialised, so an override of it can prepare the simulator but not
    // local rows.
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        DbDataProvider::resetForTests();
        seedCloud();
        useDepartment(QStringLiteral("D001"));
        m_options->providerType = ProviderTypes::local;
        m_options->deviceSettings.machineSimpleFlag = QStringLiteral("M1");
        ServiceLocator::put<DataServiceManager>(std::make_shared<DataServiceManager>());
        InfrastructureStartup::registerServices({});
        awaitTask(InfrastructureStartup::initDatabase(false, extraTables()));
        m_sync = ServiceLocator::get<DataBaseSyncXService>();
        m_monitor = ServiceLocator::get<DataSyncMonitorXService>();
    }

    // What the cloud holds before the terminal starts.
    virtual void seedCloud() { sim().resetDemo(); }
    // The tables the terminal keeps beside the data layer's own.
    virtual std::vector<TableDefine> extraTables() const
    {
        // An override replaces this list, so it has to repeat the tables it still needs.
        return {PayConBrief::tableDefine(), ReturnReasonBrief::tableDefine(), SettlementBrief::tableDefine(),
                SupplierBrief::tableDefine()};
    }

    void TearDown() override
    {
        // The fixture's own references go first, so that they do not keep the services alive past
        // the reset of the provider.
        m_sync.reset();
        m_monitor.reset();
        DbDataProvider::resetForTests();
        CloudSimFixture::TearDown();
    }

    QString dbFile() const
    {
        return AppFolders::join(localAppData(), QStringLiteral("tesvar/Database/tesvar.db"));
    }

    // The version row of the table, or null.
    Json versionRow(const QString &table) const { return sqliteVersionRow(dbFile(), table); }

    // The requests the simulator logged for paths containing `part`.
    Json requestsTo(const QString &part)
    {
        // Matching is by substring, so a short part also picks up longer paths that contain it.
        // With no match the result is an empty array, and its size can be compared directly.
        Json found = Json::array();
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")).contains(part))
                found.push_back(entry);
        return found;
    }

    void addFault(Json rule) { sim().admin("POST", QStringLiteral("faults"), rule); }
    void clearFaults() { sim().admin("DELETE", QStringLiteral("faults")); }

    qint64 simCount(const char *collection)
    {
        // Fetches the whole collection and counts it, so the figure is what the simulator holds at
        // this moment.
        return qint64(sim().admin("GET", QStringLiteral("rows/") + collection).size());
    }

    // Starts at 09:00:00.250; the quarter second makes a lost fraction visible in stored times.
    ScopedFakeClock m_clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0, 0, 250), Qt::UTC)};
    std::shared_ptr<DataBaseSyncXService> m_sync;
    std::shared_ptr<DataSyncMonitorXService> m_monitor;
    // Built together with the fixture object, so its constructor asks for the provider instance
    // before SetUp runs.
    SimTableSync m_tables;
};
