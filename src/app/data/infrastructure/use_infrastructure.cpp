/*
 * Connects the application's configuration, tables and menu synchronisation to the data layer.
 * registerServices installs the hooks, data services and sync definitions and subscribes to events
 * as its last step. From then on events drive the work: an option change goes through m_resets to
 * resetThenServeNode, which copies the configuration into the options and starts the data layer
 * again, while the other events write values back through the InfraConfigBridge. The callbacks
 * that _resetOptions leaves in the options share ownership of that bridge and do not refer to this
 * object.
 */
#include "use_infrastructure.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/deployment_config.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/infrastructure/default_sync_tables.h"
#include "data/infrastructure/local_data_push_service.h"
#include "data/infrastructure/local_data_sync_service.h"
#include "data/model/custom_menu_group.h"
#include "data/model/custom_menu_item_dto.h"
#include "data/services/custom_menu_group_service.h"
#include "data/services/custom_menu_item_data_service.h"
#include "data/services/print/app_system_print_dialog.h"
#include "dataservices/acc_information_data_service.h"
#include "dataservices/application/auth_app_service.h"
#include "dataservices/data_service_manager.h"
#include "data/application/data_sync/master_sync_events.h"
#include "event_bus/infrastructure_events.h"
#include "provider/data_header.h"
#include "services/print/print_x_service.h"
#include "services/print/stored_printers.h"
#include "core/guarded_zone.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"

namespace {

// The service is a local of this coroutine, and awaiting the run keeps it alive until the run
// ends. Returning the inner task without awaiting it would destroy the service while the task
// still uses it.
QCoro::Task<ApiResponse<int>> pullCustomMenus(DbVersion version)
{
    LocalDataSyncService service(dbDataProvider());
    auto run = service.syncCustomGroupData(std::move(version));
    co_return co_await run;
}

// The await keeps the local service alive here too, as in pullCustomMenus.
QCoro::Task<ApiResponse<int>> pushCustomMenus(DbVersion version)
{
    LocalDataPushService service(dbDataProvider());
    auto run = service.syncCustomMenuGroupToCloud(std::move(version));
    co_return co_await run;
}

} // namespace

// The job ends up in _resetOptions, which is virtual, so a derived class can replace the copying
// and restarting while the serialising and the error handling stay.
UseInfrastructure::UseInfrastructure(std::shared_ptr<InfraConfigBridge> config)
    : m_config(std::move(config))
    , m_resets([this] { return resetThenServeNode(); })
{
}

UseInfrastructure::~UseInfrastructure() = default;

void UseInfrastructure::init()
{
    InfrastructureStartup::init([](InfrastructureOptions &options) {
        options.configDbAndFileSettings([](InfrastructureDbAndFileSettings &settings) {
            settings.dbName = QStringLiteral("tesvar");
            settings.fileFolder = QStringLiteral("tesvar");
        });
    });
}

// A new table of the application has to be added here to reach initDatabase. One that also needs a
// data service is registered separately in registerCustomDataServices, as the two menu tables are;
// FinaliseTakingBillBrief has only its table.
std::vector<TableDefine> UseInfrastructure::tableDefines()
{
    return {CustomMenuGroup::tableDefine(), CustomMenuItemDTO::tableDefine(),
            FinaliseTakingBillBrief::tableDefine()};
}

QCoro::Task<> UseInfrastructure::initDatabase(bool force)
{
    auto init = InfrastructureStartup::initDatabase(force, tableDefines());
    co_await init;
}

void UseInfrastructure::registerServices()
{
    // Awaited before the headers of any request while someone is signed in.
    DataHeader::beforeBuildHeaders = AuthAppService::tokenHook();
    registerCustomDataServices();
    InfrastructureStartup::registerServices([](InfrastructureOptions &options) {
        options.configRemoteAccessSettings([](InfrastructureRemoteAccessSettings &settings) {
            // Both callbacks pass the provider type on at each call, so headers and address are
            // worked out per request and not fixed at registration.
            settings.buildHeaders = [](ProviderTypes type) {
                return DataHeader::buildHeaders(type);
            };
            settings.getBaseUrl = [](ProviderTypes type) { return DataHeader::getBaseUrl(type); };
        });
        // The printer port and the built-in serial port are set here and not in _resetOptions,
        // which assigns neither of them.
        const DeploymentConfig deployment = DeploymentConfig::read();
        options.printSettings.networkPrinterPort = deployment.printerPort();
        options.printSettings.builtInSerialPort = deployment.builtInSerialPort.value_or(QString());
    });
    printXService().onInit();
    // A4 documents reach the system's printers through its print dialog.
    static AppSystemPrintDialog s_printDialog;
    // The instance is handed over by address, so the dialog is static and outlives this call.
    SystemPrintDialog::setInstance(&s_printDialog);
    // The engine that listScheduleTasks configures exists only from here on.
    infraOptions().configScheduleTaskSettings([](InfrastructureScheduleTaskSettings &settings) {
        settings.extraTasks = listScheduleTasks();
    });
    // Comes last, so that no handler is subscribed before the services and the sync definitions
    // are in place.
    _subscribeEvents();
}

void UseInfrastructure::registerCustomDataServices()
{
    DataServiceManager &manager = dataServiceManager();
    // Each registration joins a table name, a service and a JSON reader for one record type; the
    // three have to belong together.
    manager.registerDataService<CustomMenuGroup>(CustomMenuGroup::tableName(),
                                                 std::make_shared<CustomMenuGroupService>(),
                                                 &CustomMenuGroup::fromJson);
    manager.registerDataService<CustomMenuItemDTO>(CustomMenuItemDTO::tableName(),
                                                   std::make_shared<CustomMenuItemDataService>(),
                                                   &CustomMenuItemDTO::fromJson);
}

ScheduleTaskList UseInfrastructure::listScheduleTasks()
{
    const auto sync = ServiceLocator::get<DataBaseSyncXService>();
    const QString table = CustomMenuGroup::tableName();
    sync->setExtendPullDefines({{table, true, &pullCustomMenus}});
    sync->setExtendPushDefines({{table, true, &pushCustomMenus}});
    sync->setDefaultAutoSyncTableData(DefaultSyncTables::pull(), DefaultSyncTables::push());
    // The work of this method lies in the setters above; the empty list only tells the scheduler
    // settings that there are no extra tasks.
    return {};
}

// The handlers capture this, and their subscriptions are kept in m_subscriptions, so they belong
// to this object. Calling this a second time would add a second set, and each event would then be
// handled twice.
void UseInfrastructure::_subscribeEvents()
{
    m_subscriptions.push_back(
        EventBusUtil::listen<InfraOptionRelateChangedEvent>([this](const auto &) {
            logI(QStringLiteral("InfraOptionRelateChangedEvent received"));
            // The change callback and the identity's answer both fire at start:
            // resets run one after another, never over each other.
            m_resets.request();
        }));
    m_subscriptions.push_back(EventBusUtil::listen<AccInformationSyncEvent>(
        [this](const auto &) { GuardedZone::start(onAccInformationSync()); }));
    m_subscriptions.push_back(
        EventBusUtil::listen<CurrentDeptSyncEvent>([this](const CurrentDeptSyncEvent &event) {
            // Only the terminal's own department is kept: with "A01" configured, an event for
            // "A02" changes nothing.
            if (event.dept.deptCode == m_config->optionValues().deptCode)
                m_config->setDeptInfo(event.dept);
        }));
    m_subscriptions.push_back(EventBusUtil::listen<DefaultCustomerSyncEvent>(
        [this](const DefaultCustomerSyncEvent &event) {
            // Other customers are ignored; a default customer without a code stores an empty text.
            if (event.code == s_defaultCustomerIdentity)
                m_config->setDefaultCustomerCode(event.customer.cusCode.value_or(QString()));
        }));
}

QCoro::Task<> UseInfrastructure::resetThenServeNode()
{
    // An exception from the reset is logged here and goes no further, and it skips
    // serveNodeAsConfigured, so the node is not served from options that failed to start.
    try {
        // A node switched off stops before the reset, which may pull for long.
        InfrastructureStartup::stopServerNodeWhenOutOfDate();
        auto reset = _resetOptions();
        co_await reset;
        // Runs after the reset because the node is to be served by the options just copied.
        InfrastructureStartup::serveNodeAsConfigured();
    } catch (const std::exception &e) {
        logE(QStringLiteral("InfraOptionRelateChangedEvent error: ") + exceptionText(e));
    }
}

QCoro::Task<> UseInfrastructure::_resetOptions()
{
    InfrastructureOptions &options = infraOptions();
    // One snapshot feeds all the plain values below, so they come from a single reading of the
    // configuration.
    const InfraOptionValues values = m_config->optionValues();
    const std::shared_ptr<InfraConfigBridge> config = m_config;
    options.merchantID = values.merchantID;
    options.deptCode = values.deptCode;
    options.deptName = values.deptName;
    options.branchID = values.branchID;
    options.cloudServerAddress = values.cloudServerAddress;
    options.serverNodeAddress = values.serverNodeAddress;
    options.providerType = values.providerType;
    // This callback borrows the local snapshot, so it has to run while this coroutine's frame
    // exists. The inner callbacks below are kept for later calls and therefore hold the bridge by
    // value.
    options.configDeviceSettings([&values](InfrastructureDeviceSettings &device) {
        device.machineID = values.machineID;
        device.machineSimpleFlag = values.machineSimpleFlag;
        device.bindChannels = values.bindChannels;
        device.salesChannels = QStringList{QStringLiteral("POS-SALE")};
    });
    options.configAuthSettings([config](InfrastructureAuthSettings &auth) {
        // Asks the bridge at each check, so a sign-in or sign-out shows without another reset.
        auth.loginCheck = [config] { return config->authCompleted(); };
    });
    options.configParameterSettings([config](InfrastructureParameterSettings &parameters) {
        parameters.accInformation = [config] { return config->accSettings(); };
        parameters.department = [config] { return config->getDeptInfo(); };
    });
    options.configPrintSettingsSettings([config](InfrastructurePrintSettings &print) {
        print.machinePrinter = [config] { return config->defaultPrinter(); };
        // Queued jobs name their printer by id: a stored device or the default printer.
        print.printers = [config] { return StoredPrinters::withDefault(config->defaultPrinter()); };
    });
    // The first suspension comes only after every option is set, so no other work on this thread
    // sees a half-copied set.
    auto start = InfrastructureStartup::start();
    co_await start;
}

// The event serves only as a signal: the settings are read again through the data service. After
// the await only locals are used, not this object.
QCoro::Task<> UseInfrastructure::onAccInformationSync()
{
    // Held across the read: the answer may come after this object is gone.
    const std::shared_ptr<InfraConfigBridge> config = m_config;
    AccInformationDataService service;
    auto read = service.accSettings();
    const ApiResponse<AccInformationSetting> settings = co_await read;
    const bool attendance = settings.data && settings.data->attendanceEnabled.value_or(false);
    // A failed read leaves no settings and attendance off.
    config->setAccSettings(settings.data);
    config->setAttendanceEnabled(attendance);
}
