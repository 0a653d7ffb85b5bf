/*
 * Holds the terminal's running settings and spreads them to the shared infrastructure options.
 * initLoad() reads the single values from local storage, starts the device identity lookup in the
 * background and hands the saved record to setByLocalSetting(), which can also be called later
 * with a changed record. A move between departments raises a flag there that
 * reinitDatabaseIfNeeded() acts on. Much of the work is done in coroutines, so members can change,
 * or the service can go away, while one of them waits.
 */
#include "config_x_service.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "config/deployment_config.h"
#include "driver/hprt_scales_helper.h"
#include "config/infrastructure_options.h"
#include "core/main_window.h"
#include "core/user_notice.h"
#include "data/services/custom_pub_data_service.h"
#include "data/services/local_storage_service.h"
#include "dataservices/dept_data_service.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "common/app_folders.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"
#include "windows_system_info/windows_unique_id.h"


namespace {

PluginRecognition::Options recognitionOptions(const DeploymentConfig &deployment)
{
    PluginRecognition::Options options;
    options.enginePath = deployment.recognitionEnginePath.value_or(QString());
    options.port = deployment.recognitionPort();
    options.logFolder = AppFolders::documents();
    return options;
}

} // namespace

// Reads the deployment for the recognition and scale plugins. initLoad() reads it again for the
// test flag, the bucket and the loyalty server.
ConfigXService::ConfigXService()
    : ConfigXService(DeploymentConfig::read())
{
}

ConfigXService::ConfigXService(const DeploymentConfig &deployment)
    : pluginScale(new PluginScale(this))
    , pluginRecognition(new PluginRecognition(recognitionOptions(deployment), this))
{
    // The driver library's name comes from the deployment, like its other
    // installation values.
    HPRTScalesHelper::instance().setLibraryName(deployment.scaleDriverLibrary.value_or(QString()));
}

ConfigXService &configXService()
{
    return infra_global_detail::lazyService<ConfigXService>();
}

QCoro::Task<> ConfigXService::initLoad()
{
    InfrastructureDeviceSettings &device = infraOptions().deviceSettings;
    const QString language = co_await LocalStorageService::getLocaleSetting();
    if (language != device.acceptLanguage) {
        device.acceptLanguage = language;
        Texts::setCurrentLocale(language);
    }

    eftPosType = co_await LocalStorageService::getEftPosType();
    eftPosBackupType = co_await LocalStorageService::getEftPosBackupType();
    qrPayType = co_await LocalStorageService::getQrPayType();

    // Read before setByLocalSetting(), which clears the warehouse when the department changes. On
    // a fresh start the current code is still empty, so these values stay.
    warehouseCode = co_await LocalStorageService::getWarehouseCode();
    warehouseName = co_await LocalStorageService::getWarehouseName();
    warehousePositionEnabled = co_await LocalStorageService::getWarehousePositionEnabled();
    device.descriptionIndex = int(co_await LocalStorageService::getProductDescIndex());
    allowConsolidate = co_await LocalStorageService::getAllowConsolidate();
    orderMarginEnabled = co_await LocalStorageService::getOrderMarginEnabled();
    orderUnitConversionEnabled = co_await LocalStorageService::getOrderUnitConversionEnabled();
    attendanceEnabled = co_await LocalStorageService::getAttendanceEnabled();
    customKeyboardEnabled = co_await LocalStorageService::getCustomKeyboardEnabled();

    const DeploymentConfig deployment = DeploymentConfig::read();
    isTestEnvironment = deployment.testEnvironment;

    // A record that cannot be read no longer ends the start: the built-in
    // one is used and start-up shows localSettingFailure.
    LocalStorageService::LocalSettingLoad load = co_await LocalStorageService::loadLocalSetting();
    localSettingFailure = load.failure;
    // These are taken out here because load.setting is moved away below.
    customMenuDesktopId = load.setting.customMenuDesktopId.value_or(QString());
    customMenuEnable = load.setting.customMenuEnable.value_or(false);

    showCustomMenuDefault = co_await LocalStorageService::getShowCustomMenuDefault();

    _resetSystemParameters();

    co_await setByLocalSetting(std::move(load.setting), true);

    bucketUrl = deployment.bucketUrl.value_or(QString());
    infraOptions().gantroServerAddress = deployment.loyaltyServerAddress.value_or(QString());
}

void ConfigXService::_resetSystemParameters()
{
    version = QStringLiteral(POS_APP_VERSION);
    try {
        // A QCoro task starts at once and runs up to its first wait. initLoad() goes on without
        // it, so deviceId can still be empty when loading ends.
        m_identityTask.emplace(initWindowsId());
    } catch (const std::exception &e) {
        logD(QStringLiteral("initWindowsId error: %1").arg(QString::fromUtf8(e.what())));
        deviceId.reset();
    }
}

// Replaces the settings as a whole: a field missing from the record falls back to its default
// instead of keeping its current value, so callers pass a complete record. The record is taken by
// value because it has to outlive the caller's copy if the coroutine waits.
QCoro::Task<> ConfigXService::setByLocalSetting(LocalSetting setting, bool notify)
{
    cloudServerAddress = setting.cloudServerAddress.value_or(QString());
    serverNodeAddress = setting.serverNodeAddress.value_or(QString());
    merchantID = setting.merchantID.value_or(QString());
    branchID = setting.branchID.value_or(QString());
    qivBranchId = setting.qivBranchId.value_or(0);

    const QString newDept = setting.deptCode.value_or(QString());
    // From "" to "D1" only the code changes. From "D1" to "D2" the database is also marked for
    // rebuilding and the warehouse, which belonged to the old department, is dropped. From "D1" to
    // "" the code is emptied and no mark is set.
    if (newDept != deptCode) {
        // Only a move between two departments: the first settings of a
        // fresh start come with an empty current code.
        if (!deptCode.isEmpty() && !newDept.isEmpty()) {
            needReinitDatabase = true;
            warehouseCode.reset();
            warehouseName.reset();
            warehousePositionEnabled = false;
        }
        deptCode = newDept;
    }

    deptName = setting.deptName.value_or(QString());
    theme = setting.theme.value_or(QString());
    if (theme.isEmpty())
        theme = QStringLiteral("blue");

    machineID = setting.machineID.value_or(QString());
    machineSimpleFlag = setting.machineSimpleFlag.value_or(QString());
    customerDisplayId = setting.customerDisplayId.value_or(QString());

    autoPrintTicket = setting.autoPrintTicket.value_or(false);
    autoPrintJobList = setting.autoPrintJobList.value_or(false);

    InfrastructureDeviceSettings &device = infraOptions().deviceSettings;
    device.connectToServerNode = setting.connectToServerNode.value_or(false);
    device.asServerNode = setting.asServerNode.value_or(false);
    // A port out of range is never stored (the screen refuses it).
    const qint64 port = setting.machinePort.value_or(19527);
    // The range is checked before narrowing, since 70000 would wrap to 4464 in a quint16. A
    // missing port, 0, a negative one and 70000 all give 19527; 65535 is kept.
    device.serverNodePort = port > 0 && port <= 65535 ? quint16(port) : quint16(19527);

    lockScreenTimeEnable = setting.lockScreenTimeEnable.value_or(true);
    lockScreenTime = JsonNumbers::toDouble(setting.lockScreenTime).value_or(5);
    lockPrintTimeEnable = setting.lockPrintTimeEnable.value_or(false);
    lockPrintTime = JsonNumbers::toDouble(setting.lockPrintTime).value_or(5);
    landscapeInvoiceEnable = setting.landscapeInvoiceEnable.value_or(false);
    warningSoundsEnable = setting.warningSoundsEnable.value_or(true);
    printMode = setting.printMode.value_or(PrintTicketMode::graphic);

    const QString channels = setting.bindChannels.value_or(QString());
    // Splitting an empty string would give a list with one empty entry, so no channels is stored
    // as no value. "1,2" gives two entries.
    if (channels.isEmpty())
        bindChannels.reset();
    else
        bindChannels = channels.split(QLatin1Char(','));

    cctvClientPath = setting.cctvClientPath;
    cctvIP = setting.cctvIP;
    cctvID = setting.cctvID;
    cctvUser = setting.cctvUser;
    cctvPassword = setting.cctvPassword;
    closingCashInEnable = setting.closingCashInEnable.value_or(false);
    closingCashInDefaultAmount = JsonNumbers::toDouble(setting.closingCashInDefaultAmount);

    // Has to follow the assignment of connectToServerNode above, which decides the provider type.
    resetEnvironment();

    if (!setting.ticketPrinterInfo) {
        defaultPrinter.reset();
    } else {
        std::optional<Json> printer = PosJson::tryParse(setting.ticketPrinterInfo->toUtf8());
        // A stored JSON null leaves the current printer as it is. Text that cannot be parsed, or
        // that is not an object, goes in and ends in the catch, which clears the printer, as does
        // a record fromJson() rejects.
        if (!printer || !printer->is_null()) {
            try {
                if (!printer || !printer->is_object())
                    throw PosError(QStringLiteral("not a printer record"));
                // A record without a mode, or with a null one, is read as mode "0".
                if (!printer->contains("mode") || printer->at("mode").is_null())
                    (*printer)["mode"] = "0";
                defaultPrinter = TicketPrinter::fromJson(*printer);
            } catch (const std::exception &) {
                defaultPrinter.reset();
            }
        }
    }

    // Runs last, so the callback sees all the values set above. With notify false the settings
    // change silently.
    if (onSettingChanged && notify)
        co_await onSettingChanged();
}

void ConfigXService::resetEnvironment()
{
    providerType = allowLocalCache() ? ProviderTypes::local : ProviderTypes::remote;
}

// Holds until resetEnvironment() runs again, which each setByLocalSetting() does; the type is then
// worked out from the settings once more.
void ConfigXService::setProviderType(ProviderTypes type)
{
    providerType = type;
}

// A terminal connected to a server node works against that node and keeps no local copy.
bool ConfigXService::allowLocalCache() const
{
    return !infraOptions().deviceSettings.connectToServerNode;
}

// True only while the first data is still to be loaded and the terminal keeps its own tables.
bool ConfigXService::needSyncInitialData() const
{
    return initialDataLoaded ? false : allowLocalCache();
}

bool ConfigXService::authCompleted() const
{
    return infraOptions().authSettings.logined && initialDataLoaded;
}

// One missing or empty value among the five is enough for false. The list holds pointers, so the
// optionals are not copied into it.
bool ConfigXService::cctvAlreadySet() const
{
    for (const std::optional<QString> *value :
         {&cctvClientPath, &cctvID, &cctvIP, &cctvUser, &cctvPassword}) {
        if (value->value_or(QString()).isEmpty())
            return false;
    }
    return true;
}

// Answers from deptInfo once a fetch has succeeded. A failed fetch is not remembered, so the next
// call tries again; without a record this throws and never returns an empty one.
QCoro::Task<DeptBriefDTO> ConfigXService::getDeptInfo()
{
    if (deptInfo)
        co_return *deptInfo;
    DataServiceManager &manager = dataServiceManager();
    const auto service = std::dynamic_pointer_cast<DeptDataService>(
        manager.getRegisteredDataService(manager.getRegisteredDataServiceName<DeptBrief>()));
    // Null when the service registered for the type is not a DeptDataService; the call then ends
    // in the PosError below.
    if (service) {
        const ApiResponse<DeptBriefDTO> answer = co_await service->getDeptDTOInfo(deptCode);
        if (answer.hasSuccessData())
            deptInfo = answer.data;
    }
    if (!deptInfo)
        throw PosError(QStringLiteral("The department %1 cannot be fetched.").arg(deptCode));
    co_return *deptInfo;
}

QCoro::Task<QString> ConfigXService::getDeviceId()
{
    if (deviceId) {
        const QString known = *deviceId;
        co_return known;
    }
    const QString identity = co_await WindowsUniqueId::getUUid();
    deviceId = identity;
    co_return identity;
}

QCoro::Task<> ConfigXService::initWindowsId()
{
    // The service may be destroyed during a wait, so the pointer is tested after each one before a
    // member is used.
    const QPointer<ConfigXService> self(this);
    QString serial;
    try {
        serial = co_await WindowsUniqueId::getDiskId();
    } catch (const std::exception &e) {
        // Another caller is running the inventory; its identity arrives then.
        logD(QStringLiteral("initWindowsId error: %1").arg(QString::fromUtf8(e.what())));
        co_return;
    }
    if (!self)
        co_return;
    const QString identity = co_await WindowsUniqueId::getUUid(serial);
    if (!self)
        co_return;
    deviceId = identity;
    // Fired once deviceId is set, so listeners can read the new identity.
    EventBusUtil::fire(InfraOptionRelateChangedEvent());
    if (!deptCode.isEmpty())
        co_await _repairCloudMachine(identity);
}

// Looks in the cloud for this terminal's record that still carries the Windows device ID and
// writes the new identity into it. A record with any other device ID is left alone. The identity
// is taken by value, as it is needed after a wait.
QCoro::Task<> ConfigXService::_repairCloudMachine(QString identity)
{
    const QPointer<ConfigXService> self(this);
    MachineQuery query;
    query.deptCode = deptCode;
    query.deviceType = 1;
    query.asServerNode = false;
    query.pageIndex = 1;
    // One page is requested, and the search below covers the records in it.
    query.pageItems = 10000;
    CustomPubDataService pubData;
    const ApiResponse<PagerRecord<MachineBrief>> page =
        co_await pubData.cloudListPagerMachine(query);
    if (!self || !page.hasSuccessData())
        co_return;
    const QString windowsDevice = WindowsUniqueId::windowsDeviceId();
    for (MachineBrief machine : page.data->recordList.value_or(QList<MachineBrief>())) {
        // Both IDs must match, so that another machine's record is not given this identity.
        if (machine.deviceID.value_or(QString()) != windowsDevice ||
            machine.machineID.value_or(QString()) != machineID)
            continue;
        machine.deviceID = identity;
        const ApiResponse<QString> fixed = co_await pubData.setWindowsInfo(machine);
        if (!fixed.isSuccess())
            logD(QStringLiteral("setWindowsInfo error: %1").arg(fixed.message));
        // At most one record is changed. No member is used after the last wait, so self needs no
        // further test.
        co_return;
    }
}

QCoro::Task<> ConfigXService::reinitDatabaseIfNeeded(std::function<QCoro::Task<>()> recreate)
{
    // Without this needSyncInitialData() would answer false for a terminal that has already loaded
    // its data, and the rebuild would be skipped. It also makes authCompleted() false until the
    // data is loaded again.
    if (needReinitDatabase)
        initialDataLoaded = false;
    // A client of a server node keeps no tables of its own: the flag stays
    // until the terminal holds a database again.
    if (needSyncInitialData() && needReinitDatabase) {
        co_await recreate();
        // Cleared only after recreate() has finished; if it throws, the flag stays and the next
        // call tries again.
        needReinitDatabase = false;
    }
}

// The notice is awaited before the answer, so a caller that gets false need not show one itself.
QCoro::Task<bool> ConfigXService::checkPermission(QString functionCode)
{
    if (infraOptions().authSettings.inPermission(functionCode))
        co_return true;
    co_await UserNotice::showMessage(Texts::lookup(QStringLiteral("no_permission")));
    co_return false;
}

// The QPointer turns null when the window is destroyed, so a caller that keeps it over a wait can
// test it.
QPointer<QWidget> ConfigXService::navigationContext()
{
    return QPointer<QWidget>(MainWindow::primary());
}
