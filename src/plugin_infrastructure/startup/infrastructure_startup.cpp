/*
 * Brings up the data layer and runs the server node. init must come first, as it registers the
 * options that the other steps read; registerServices then adds the services and the event
 * subscription, and start needs the scheduler and, with the database cache on, the sync
 * coordinator from it. initDatabase hands the combined table list to the database set-up. The node
 * functions share file-level state: a flag that a start was tried, the port asked for, the node
 * itself and a listener waiting to be taken over.
 */
#include "infrastructure_startup.h"

#include "api_server/data_service_api_handler.h"
#include "api_server/node_identity.h"
#include "api_server/server_node.h"
#include "common/logging/log_util.h"
#include "common/logging/logger_manager.h"
#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/application/database/data_base_init_service.h"
#include "data/application/schedule/general_data_sync_schedule.h"
#include "data/application/schedule/init_data_sync_schedule.h"
#include "dataservices/data_service_manager.h"
#include "dataservices/data_service_registrations.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "provider/db_data_provider.h"
#include "schedule_task/schedule_task_x_service.h"
#include "services/print/print_x_service.h"
#include "services/print_job/model/print_job_dto.h"
#include "services/print_job/print_api_handler.h"
#include "services/print_job/print_job_schedule.h"
#include "services/print_job/print_job_x_service.h"
#include "services/sequence/model/sequence_table_defines.h"
#include "services/price_calculator/service/price_calculator_api_handler.h"
#include "services/promotion_calculator/service/sell_promotion_api_handler.h"
#include "services/sequence/service/sequence_api_handler.h"
#include "services/sequence/service/sequence_service.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"

#include <optional>

namespace {

// The data layer's one subscription; a second registration replaces it, so
// rows are never counted twice.
std::optional<EventSubscription> &pushDataChangedSubscription()
{
    // Lives as long as the process. Assigning a new subscription to it destroys the old one.
    static std::optional<EventSubscription> s_subscription;
    return s_subscription;
}

// Tables of the data layer that follow the application's own, in this
// order: the bill-number counters (gy_billbumber), the bill-number rules
// (gy_bill), then the print jobs (gy_printjob). Each joins here, at its place,
// with its record.
std::vector<TableDefine> startupTableDefines()
{
    std::vector<TableDefine> defines = SequenceTables::tableDefines();
    defines.push_back(PrintJobDTO::tableDefine());
    return defines;
}

} // namespace

InfrastructureOptions &InfrastructureStartup::init(const Configure &configure)
{
    // The options and the data service manager are registered before configure runs, so code
    // called from configure can already find them in the locator.
    auto options =
        ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
    ServiceLocator::put<DataServiceManager>(std::make_shared<DataServiceManager>());
    if (configure)
        configure(*options);

    // Both read the options at every call, so later changes apply.
    setCurrencyHook({[] { return infraOptions().parameterSettings.getCurrency(); },
                     [] { return infraOptions().parameterSettings.getCurrencyFormat(); }});
    // An absent or empty folder leaves the log folder as it is.
    if (const auto &folder = options->dbAndFileSettings.fileFolder; folder && !folder->isEmpty())
        setLogFileFolder(*folder);
    return *options;
}

QCoro::Task<> InfrastructureStartup::initDatabase(bool force, std::vector<TableDefine> tableDefines)
{
    // The temporary list lives for the whole loop, so its entries can be moved out. They land
    // behind the caller's: tables A and B passed in give A, B, the sequence tables, then the print
    // jobs.
    for (TableDefine &define : startupTableDefines())
        tableDefines.push_back(std::move(define));
    DbDataProvider &db = dbDataProvider();
    // The name is set before the init service uses the provider; an absent name is passed on as an
    // empty one.
    db.setDbName(infraOptions().dbAndFileSettings.dbName.value_or(QString()));
    DataBaseInitService service(db);
    auto init = service.initDatabase(force, std::move(tableDefines));
    co_await init;
}

InfrastructureOptions &InfrastructureStartup::registerServices(const Configure &configure)
{
    // This is the object that init registered, not a new one, so configure changes the settings
    // made there and leaves the rest standing.
    InfrastructureOptions &options = *ServiceLocator::get<InfrastructureOptions>();
    if (configure)
        configure(options);
    // A client terminal's access to its node lives in the SecretStore, not
    // in the configuration it was handed.
    if (options.deviceSettings.connectToServerNode) {
        // Comes after configure, which may be what sets connectToServerNode. A failure here is
        // only logged, and the services are still registered.
        try {
            NodeIdentity::applyClientAccess(SecretStore::instance(), options);
        } catch (const std::exception &e) {
            logE(QStringLiteral("Server node access not read"), exceptionText(e));
        }
    }
    _registerInfrastructure();
    _registerDataServices();
    _subscribeEvents();
    return options;
}

void InfrastructureStartup::_registerInfrastructure()
{
    ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    ServiceLocator::put<DataBaseSyncXService>(std::make_shared<DataBaseSyncXService>());
    // Each schedule is made anew at every gathering, with the coordinator
    // registered at that time.
    std::vector<ScheduleTaskXService::TaskSource> sources{
        [] { return InitDataSyncSchedule().listScheduleTasks(); },
        [] { return GeneralDataSyncSchedule().listScheduleTasks(); },
        [] { return PrintJobSchedule().listScheduleTasks(); },
    };
    // The login state is handed over as a function, not as a value, so the scheduler can see a
    // login or logout that happens after registration.
    ServiceLocator::put<ScheduleTaskXService>(std::make_shared<ScheduleTaskXService>(
        std::move(sources), [] { return infraOptions().authSettings.isLogined(); }));
    ServiceLocator::put<PrintXService>(std::make_shared<PrintXService>());
    ServiceLocator::put<PrintJobXService>(std::make_shared<PrintJobXService>());
    ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
}

void InfrastructureStartup::_registerDataServices()
{
    registerTableDataServices(dataServiceManager());
}

void InfrastructureStartup::_subscribeEvents()
{
    pushDataChangedSubscription() =
        EventBusUtil::listen<PushDataChangedEvent>([](const PushDataChangedEvent &event) {
            // The monitor is looked up at each event, so a replaced one gets the later counts;
            // without one the event is ignored.
            if (const auto monitor = ServiceLocator::find<DataSyncMonitorXService>())
                monitor->increaseToPushDataRows(event.rows);
        });
}

QCoro::Task<> InfrastructureStartup::start()
{
    logI(QStringLiteral("Infrastructure start begin..."));
    const auto scheduler = ServiceLocator::get<ScheduleTaskXService>();
    // Held across the waits, which other code runs into.
    const auto options = ServiceLocator::get<InfrastructureOptions>();
    // Without extra tasks in the options an empty list is passed.
    auto schedule =
        scheduler->schedule(options->scheduleTaskSettings.extraTasks.value_or(ScheduleTaskList{}));
    co_await schedule;
    logI(QStringLiteral("Infrastructure start end..."));
    // Without the database cache the start ends here: the tasks are scheduled, but no startup data
    // is pulled.
    if (!options->dbCacheEnabled())
        co_return;
    const auto coordinator = ServiceLocator::get<DataBaseSyncXService>();
    // The answer of the pull is dropped, so a failure reported in it does not fail the start; a
    // thrown exception would still reach the caller.
    auto pull = coordinator->pullStartupData(options->deptCode.value_or(QString()));
    (void)co_await pull;
}

namespace {

// Says that a start was tried, not that the node listens; after a failed identity load it is true
// while s_serverNode is empty.
bool s_serverNodeApiRegistered = false;
// The port asked for: a node started on 0 listens on a port of the system's choice.
quint16 s_serverNodeRequestedPort = 0;
std::unique_ptr<ServerNode> s_serverNode;
// The port and the socket handed over; the next node on that port owns it.
std::optional<std::pair<quint16, qintptr>> s_handedOverListener;

} // namespace

void InfrastructureStartup::registerServerNodeApi(quint16 port)
{
    // Does nothing when a start was already tried or the device is not set up as a node, so
    // repeated calls are harmless.
    if (s_serverNodeApiRegistered || !infraOptions().deviceSettings.asServerNode)
        return;
    // The flag is set whatever happens below: a failed start is not retried.
    s_serverNodeApiRegistered = true;
    s_serverNodeRequestedPort = port;
    ServerNodeSettings settings;
    settings.port = port;
    // A waiting socket is used only for its own port. One handed over for port 5000 stays waiting
    // when the node starts on 6000. It is cleared once taken, so that no later node is given the
    // same descriptor.
    if (s_handedOverListener && s_handedOverListener->first == port) {
        settings.listeningSocket = s_handedOverListener->second;
        s_handedOverListener.reset();
    }
    try {
        // The first start as the node is its set-up: the identity is made then.
        NodeIdentity identity = NodeIdentity::loadOrCreate(SecretStore::instance());
        settings.nodeCredential = identity.credential;
        settings.certificate = identity.certificate;
        settings.privateKey = identity.privateKey;
    } catch (const std::exception &e) {
        logE(QStringLiteral("Server node not started"), exceptionText(e));
        return;
    }
    s_serverNode = std::make_unique<ServerNode>(std::move(settings));
    s_serverNode->registerHandlers(
        {std::make_shared<PrintApiHandler>(), std::make_shared<SequenceApiHandler>(),
         std::make_shared<PriceCalculatorApiHandler>(), std::make_shared<SellPromotionApiHandler>(),
         std::make_shared<DataServiceApiHandler>()});
}

void InfrastructureStartup::handOverNodeListener(quint16 port, qintptr descriptor)
{
    s_handedOverListener.emplace(port, descriptor);
}

void InfrastructureStartup::stopServerNodeApi()
{
    // The port is logged before the reset, since it is read from the node.
    if (s_serverNode)
        logI(QStringLiteral("Server node stopped on port %1").arg(s_serverNode->port()));
    s_serverNode.reset();
    // Clearing the flag lets the next registerServerNodeApi start a node again, also after a
    // failed attempt. A waiting listener is kept for it.
    s_serverNodeApiRegistered = false;
}

void InfrastructureStartup::stopServerNodeWhenOutOfDate()
{
    const InfrastructureDeviceSettings &device = infraOptions().deviceSettings;
    // Compares the port asked for, not the one in use. A node asked to start on 0 may listen on
    // 40123; measured by that port it would look out of date at every check and be stopped each
    // time.
    if (s_serverNodeApiRegistered &&
        (!device.asServerNode || s_serverNodeRequestedPort != device.serverNodePort))
        stopServerNodeApi();
}

void InfrastructureStartup::serveNodeAsConfigured()
{
    // The stop has to come first. With a node on 5000 and 6000 now configured, it clears the flag;
    // otherwise the call below would return at once and the node would stay on 5000. An unchanged
    // configuration makes both calls do nothing.
    stopServerNodeWhenOutOfDate();
    registerServerNodeApi(infraOptions().deviceSettings.serverNodePort);
}

bool InfrastructureStartup::serverNodeApiRegistered()
{
    // Also true after a start that failed; serverNodePort tells whether a node is listening.
    return s_serverNodeApiRegistered;
}

quint16 InfrastructureStartup::serverNodePort()
{
    // The port in use, which differs from the one asked for when that was 0. The answer 0 means
    // that there is no node or that it is not listening.
    return s_serverNode && s_serverNode->isListening() ? s_serverNode->port() : 0;
}

void InfrastructureStartup::resetServerNodeForTests()
{
    s_serverNode.reset();
    s_serverNodeApiRegistered = false;
    // Unlike stopServerNodeApi this also forgets a waiting listener, so none is carried into the
    // next case.
    s_handedOverListener.reset();
}
