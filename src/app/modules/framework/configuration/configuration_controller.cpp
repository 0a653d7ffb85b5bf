/*
 * Loads the stored settings record into screen state and text fields, then validates, stores and
 * applies it when the user saves. Two copies matter: localSetting is the working record, and
 * m_stored is what a failed save or closing the screen goes back to. A save checks the entries
 * before the running configuration is touched, writes the record, applies it, and only then
 * replaces both copies. Coroutines hold the shared m_alive flag and test it after suspending,
 * since the screen may be closed meanwhile.
 */
#include "configuration_controller.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/theme/app_theme.h"
#include "data/basic/settlement_brief.h"
#include "data/services/local_storage_service.h"
#include "data/services/net_work_utils.h"
#include "data/services/page_service.h"
#include "dataservices/settlement_data_service.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/upgrade/update_manager.h"
#include "utils/text_tables.h"

namespace {

// Whole values stay integers in the stored record.
JsonNumber numberOf(double value)
{
    // Casting drops the fraction, so 5.0 equals its cast and is kept as the integer 5, while 2.5
    // differs from 2 and stays a double.
    if (value == double(qint64(value)))
        return JsonNumber(qint64(value));
    return JsonNumber(value);
}

} // namespace

// Passing no dialogs selects the on-screen ones. The two switches set here hold until
// loadSettings() replaces the whole record.
ConfigurationController::ConfigurationController(std::shared_ptr<ConfigurationDialogs> dialogs)
    : m_dialogs(dialogs ? std::move(dialogs) : ConfigurationDialogs::onScreen())
{
    localSetting.autoPrintJobList = false;
    localSetting.connectToServerNode = false;
}

// Running coroutines own a share of the flag, so they can still read it after the controller is
// gone and see that they must stop.
ConfigurationController::~ConfigurationController()
{
    *m_alive = false;
}

void ConfigurationController::refresh()
{
    emit refreshed();
}

void ConfigurationController::onReady()
{
    GuardedZone::start(load());
}

// The record has to be loaded first, because the steps after it read localSetting. The screen is
// marked ready and refreshed before the network and version checks, so a slow version check does
// not hold it back.
QCoro::Task<> ConfigurationController::load()
{
    std::shared_ptr<bool> alive = m_alive;
    co_await loadSettings();
    if (!*alive)
        co_return;
    initFontSize();
    co_await initProductButtons();
    if (!*alive)
        co_return;
    // The route's argument must be set before onReady(): coming from the login skips this query
    // and leaves hasEftPosSettlement as it was.
    if (!state.fromLogin)
        co_await judgeSettlements();
    if (!*alive)
        co_return;
    const std::optional<JsonNumber> amount = localSetting.closingCashInDefaultAmount;
    // A record without an amount starts with 100, both in the state and in the text field.
    state.closingCashInDefaultAmount = amount ? Decimal::fromDouble(amount->toDouble()) : Decimal(qint64(100));
    texts.closingCashInAmount = state.closingCashInDefaultAmount.toString();
    state.closingCashInEnable = localSetting.closingCashInEnable.value_or(false);
    state.allowLocalCache = configXService().allowLocalCache();
    state.qrPayType = configXService().qrPayType;
    const qint64 perRow = co_await LocalStorageService::getHomeProductNumber();
    if (!*alive)
        co_return;
    state.homeProductNumber = perRow;
    state.ready = true;
    refresh();
    co_await getNetwork();
    co_await checkVersion();
}

QCoro::Task<> ConfigurationController::loadSettings()
{
    std::shared_ptr<bool> alive = m_alive;
    const bool testEnvironment = configXService().isTestEnvironment;
    LocalSetting stored = co_await LocalStorageService::getLocalSetting(testEnvironment);
    if (!*alive)
        co_return;
    // Both copies start equal; edits go to localSetting while m_stored keeps the record as read.
    // m_loaded then allows onClose() to apply m_stored.
    localSetting = stored;
    m_stored = stored;
    m_loaded = true;
    const LocalSetting &r = localSetting;
    ConfigXService &running = configXService();

    state.deptName = r.deptName.value_or(QString());
    texts.deptName = state.deptName;
    state.autoPrintTicket = r.autoPrintTicket.value_or(false);
    state.autoPrintJobList = r.autoPrintJobList.value_or(false);
    // The merchant of an already verified user takes precedence over the stored one. It enters the
    // working record later, through copyTypedValues().
    texts.merchant = m_verifiedMerchant.value_or(r.merchantID.value_or(QString()));
    texts.serverAddress = r.cloudServerAddress.value_or(QString());
    state.machineId = r.machineID.value_or(QString());
    texts.ticketPrinterName = r.ticketPrinterName.value_or(QString());
    state.machineIP = r.machineIP.value_or(QString());
    texts.machineIP = state.machineIP;
    state.machinePort = r.machinePort.value_or(ConfigurationValues::defaultPort);
    texts.machinePort = QString::number(state.machinePort);
    state.asServerNode = r.asServerNode.value_or(false);
    state.connectToServerNode = r.connectToServerNode.value_or(false);
    state.serverNodeAddress = r.serverNodeAddress.value_or(QString());
    const std::optional<double> lockMinutes = JsonNumbers::toDouble(r.lockScreenTime);
    // A missing time shows as 5. The format drops needless zeros: 5.0 becomes "5" and 2.5 stays
    // "2.5".
    texts.lockScreenTime = QString::number(lockMinutes.value_or(5), 'g', 15);
    state.lockScreenTimeEnable = r.lockScreenTimeEnable.value_or(true);
    const std::optional<double> exitSeconds = JsonNumbers::toDouble(r.lockPrintTime);
    texts.lockPrintTime = QString::number(exitSeconds.value_or(5), 'g', 15);
    state.lockPrintTimeEnable = r.lockPrintTimeEnable.value_or(false);
    state.landscapeInvoiceEnable = r.landscapeInvoiceEnable.value_or(false);
    // Unset only in the built-in record: the running values are what a
    // first save must keep, not switch off.
    state.warningSoundsEnable = r.warningSoundsEnable.value_or(running.warningSoundsEnable);
    state.printMode = r.printMode.value_or(running.printMode);
    state.customMenuEnable = r.customMenuEnable.value_or(false);
    state.customMenuDesktopId = r.customMenuDesktopId.value_or(QString());
    state.bindChannelNames = r.bindChannelNames.value_or(QString());

    // The record's theme comes first, then the running one, and "blue" when the running theme is
    // empty.
    const QString themeKey = r.theme.value_or(running.theme.isEmpty() ? QStringLiteral("blue") : running.theme);
    state.themeName = themeKeyName(themeKey);

    co_await refreshDesktops();
    if (!*alive)
        co_return;
    co_await refreshDisplays();
    co_await refreshEftPosTypes();
    refresh();
}

// A key outside the theme list is shown under the name of the current light or dark mode, so the
// field does not display a raw key.
QString ConfigurationController::themeKeyName(const QString &key)
{
    if (themeList().contains(key))
        return Texts::lookup(key);
    return Texts::lookup(AppTheme::currentMode() == ThemeMode::dark ? QStringLiteral("dark")
                                                                    : QStringLiteral("blue"));
}

// One method linked to either terminal is enough. A failed query keeps the previous answer, while
// a successful empty list sets it to false.
QCoro::Task<> ConfigurationController::judgeSettlements()
{
    std::shared_ptr<bool> alive = m_alive;
    const ApiResponse<QList<SettlementBrief>> methods = co_await SettlementDataService().queryListAsync();
    if (!*alive || !methods.hasSuccessData())
        co_return;
    bool linked = false;
    for (const SettlementBrief &method : *methods.data) {
        const qint64 link = method.linkToDevice.value_or(SettlementLink::none);
        linked = linked || link == SettlementLink::eftpos || link == SettlementLink::eftposSecond;
    }
    state.hasEftPosSettlement = linked;
}

// A failed check is logged and counts as no new version, so it cannot break the loading of the
// screen.
QCoro::Task<> ConfigurationController::checkVersion()
{
    std::shared_ptr<bool> alive = m_alive;
    bool newer = false;
    try {
        newer = co_await UpdateManager::instance().hasNewAppVersion();
    } catch (const std::exception &e) {
        logI(QStringLiteral("configuration: the version is not checked"), e);
    }
    if (!*alive)
        co_return;
    state.hasNewVersion = newer;
    refresh();
}

// Runs to its end without suspending, so load() can go on to checkVersion() without testing the
// flag in between. With no Wi-Fi address the record's address and ipDetected stay as they were.
QCoro::Task<> ConfigurationController::getNetwork()
{
    const QString address = NetWorkUtils::wifiIp();
    if (!address.isEmpty()) {
        state.machineIP = address;
        state.ipDetected = true;
    }
    texts.machineIP = state.machineIP;
    refresh();
    co_return;
}

void ConfigurationController::copyTypedValues()
{
    localSetting.cloudServerAddress = texts.serverAddress;
    localSetting.merchantID = texts.merchant;
    localSetting.machineID = state.machineId;
}

// Applies the typed values to the running configuration without storing them; m_stored is
// untouched, so closing the screen can undo this.
QCoro::Task<> ConfigurationController::setSettingValue()
{
    copyTypedValues();
    LocalSetting typed = localSetting;
    co_await configXService().setByLocalSetting(std::move(typed), false);
}

// The answer is true for a refusal, the opposite sense of save(). The field is focused before the
// message is awaited, and only the first refused entry is reported.
QCoro::Task<bool> ConfigurationController::reportRefusal()
{
    const std::optional<ConfigurationFailure> refused = validateConfiguration(entries());
    if (!refused)
        co_return false;
    const QString field = refused->field;
    const QString text = Texts::lookup(refused->key);
    emit focusField(field);
    co_await m_dialogs->message(text, QString());
    co_return true;
}

// Server address and merchant come from the working record, so copyTypedValues() must run before
// this for newly typed ones to be checked. The times, amount and port are taken as typed text. A
// detected address wins over the typed one.
ConfigurationEntries ConfigurationController::entries() const
{
    ConfigurationEntries e;
    e.serverAddress = localSetting.cloudServerAddress.value_or(QString());
    e.merchant = localSetting.merchantID.value_or(QString());
    e.lockScreenTime = texts.lockScreenTime;
    e.lockPrintTime = texts.lockPrintTime;
    e.closingCashInAmount = texts.closingCashInAmount;
    e.asServerNode = state.asServerNode;
    e.machinePort = texts.machinePort;
    e.ipDetected = state.ipDetected;
    e.machineIP = state.ipDetected ? state.machineIP : texts.machineIP;
    e.connectToServerNode = state.connectToServerNode;
    e.serverNodeAddress = localSetting.serverNodeAddress.value_or(QString());
    // The pairing code is typed and checked in the registration only.
    return e;
}

QCoro::Task<bool> ConfigurationController::save()
{
    // A refused entry changes nothing, not even the running configuration.
    copyTypedValues();
    // saveSettings() checks again, but setSettingValue() applies the values before that, so this
    // earlier check is what keeps refused entries out of the running configuration.
    const bool refused = co_await reportRefusal();
    if (refused)
        co_return false;
    co_await setSettingValue();
    const bool ok = co_await saveSettings();
    co_return ok;
}

QCoro::Task<bool> ConfigurationController::saveSettings()
{
    std::shared_ptr<bool> alive = m_alive;
    const bool refused = co_await reportRefusal();
    if (refused || !*alive)
        co_return false;

    ConfigXService &running = configXService();
    // The edits go into a copy, so a failed save leaves localSetting and m_stored as they were.
    LocalSetting next = localSetting;
    next.customerDisplayId = state.displayId;
    next.customMenuDesktopId = state.customMenuDesktopId;
    next.lockScreenTimeEnable = state.lockScreenTimeEnable;
    // Text that gives no valid time is stored as 5, the same value that loading uses for a missing
    // one.
    next.lockScreenTime = numberOf(ConfigurationValues::lockTime(texts.lockScreenTime).value_or(5));
    next.lockPrintTimeEnable = state.lockPrintTimeEnable;
    next.lockPrintTime = numberOf(ConfigurationValues::lockTime(texts.lockPrintTime).value_or(5));
    next.landscapeInvoiceEnable = state.landscapeInvoiceEnable;
    next.customMenuEnable = state.customMenuEnable;
    next.warningSoundsEnable = state.warningSoundsEnable;
    next.printMode = state.printMode;
    next.closingCashInEnable = state.closingCashInEnable;
    next.closingCashInDefaultAmount = numberOf(state.closingCashInDefaultAmount.toDouble());
    next.autoPrintTicket = state.autoPrintTicket;
    next.autoPrintJobList = state.autoPrintJobList;
    // The port is written only for a server node; otherwise the record keeps the port it had.
    // Unusable text gives the default port.
    if (state.asServerNode)
        next.machinePort = ConfigurationValues::port(texts.machinePort).value_or(ConfigurationValues::defaultPort);

    m_dialogs->setLoading(true);
    // The flag is raised before the record is applied and a request already pending is kept. Its
    // earlier value is remembered so that a failed save can put it back.
    const bool resetBefore = running.needReinitDatabase;
    if (!running.needReinitDatabase)
        running.needReinitDatabase = state.clearLocalCache;

    QString failure;
    bool stored = false;
    try {
        // Storing comes before applying, and stored records how far the save got: if the write
        // itself throws, the rollback skips writing the old record and only applies it again.
        co_await LocalStorageService::storeLocalSetting(next);
        stored = true;
        LocalSetting applied = next;
        co_await running.setByLocalSetting(std::move(applied), true);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!*alive)
        co_return false;

    if (!failure.isEmpty()) {
        logE(QStringLiteral("configuration: the settings are not saved"), failure);
        // The previous record, stored and applied again, without the callback.
        running.needReinitDatabase = resetBefore;
        // Copied before the awaits, so the rollback can finish even if the controller is destroyed
        // on the way; the flag is tested afterwards, before the dialogs are used.
        LocalSetting previous = m_stored;
        try {
            if (stored)
                co_await LocalStorageService::storeLocalSetting(previous);
            LocalSetting again = previous;
            co_await running.setByLocalSetting(std::move(again), false);
        } catch (const std::exception &e) {
            logE(QStringLiteral("configuration: the previous settings are not restored"), e);
        }
        if (!*alive)
            co_return false;
        m_dialogs->setLoading(false);
        co_await m_dialogs->message(failure, Texts::lookup("error"));
        co_return false;
    }

    // Read by the sales screen from the running configuration, which the
    // record's apply leaves alone.
    running.customMenuEnable = state.customMenuEnable;
    running.customMenuDesktopId = state.customMenuDesktopId;
    // From here the saved record is also the one to return to, so closing the screen applies the
    // new values and not the old ones.
    localSetting = next;
    m_stored = next;
    state.deptName = next.deptName.value_or(QString());
    if (const auto pages = ServiceLocator::find<PageService>())
        pages->startTimer();
    if (!running.allowLocalCache())
        EventBusUtil::fire(AccInformationSyncEvent());
    AppLoading::changeStyle(running.theme);
    m_dialogs->setLoading(false);
    refresh();
    emit saved();
    co_return true;
}

void ConfigurationController::onClose()
{
    // Before loading has finished m_stored is still a default record, and applying it would
    // overwrite the running configuration with unset values.
    if (!m_loaded)
        return;
    // Typed values reached the running configuration early; the stored
    // record is what stays.
    QCoro::Task<> started = restoreStored();
    // The task is not awaited; the coroutine runs on after this method returns.
    Q_UNUSED(started);
}

// Takes its own copy of the record before suspending and uses no member afterwards, so it may
// outlive the controller. The event is fired even when applying fails.
QCoro::Task<> ConfigurationController::restoreStored()
{
    LocalSetting stored = m_stored;
    try {
        co_await configXService().setByLocalSetting(std::move(stored), false);
    } catch (const std::exception &e) {
        logE(QStringLiteral("configuration: the stored settings are not applied again"), e);
    }
    EventBusUtil::fire(InfraOptionRelateChangedEvent());
}
