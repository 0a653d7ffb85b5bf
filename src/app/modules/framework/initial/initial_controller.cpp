/*
 * Prepares the terminal's data before the tabs open: on a local provider it pulls the basic data
 * from the cloud, then it loads the account settings. onReady starts initialData, which reports
 * through InitialState and ends either by replacing all routes with the tabs or by allowing a
 * retry. The coroutine may outlive the controller, so it holds a weak pointer to m_alive and
 * leaves when that has expired after a wait.
 */
#include "initial_controller.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/services/local_storage_service.h"
#include "data/services/net_work_utils.h"
#include "data/services/page_service.h"
#include "dataservices/acc_information_data_service.h"
#include "dataservices/application/auth_app_service.h"
#include "dataservices/db_version_data_service.h"
#include "modules/sale/secondscreen/second_send_service.h"
#include "provider/restful_data_provider.h"
#include "routes/app_routes.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcInitial, "pos.app.initial")
} // namespace

InitialController::InitialController(FromLockArgs arguments, Navigator *navigator, QObject *parent)
    : ScreenControllerBase(parent)
    , fromLock(arguments.fromLock)
    , m_navigator(navigator)
    , m_state(new InitialState(this))
{
    m_config = ServiceLocator::find<ConfigXService>();
    if (!m_config)
        m_config = ServiceLocator::putIfAbsent<ConfigXService>(std::make_shared<ConfigXService>());
    m_pageService = ServiceLocator::find<PageService>();
}

InitialController::~InitialController()
{
    *m_alive = false;
}

// A navigator given to the constructor wins over the main window's. The result can be null, which
// callers test.
Navigator *InitialController::navigator() const
{
    if (m_navigator)
        return m_navigator;
    MainWindow *window = MainWindow::primary();
    return window ? window->navigator() : nullptr;
}

void InitialController::onReady()
{
    attemptCount = 0;
    initialData();
}

QCoro::Task<> InitialController::initialData()
{
    // Tested before members are touched again after a wait; the destructor releases the only
    // lasting reference.
    std::weak_ptr<bool> alive = m_alive;
    m_state->setCanRetry(false);
    ++attemptCount;
    m_state->setProgress(0.05);
    m_state->setMessage(Texts::lookup(QStringLiteral("data_initializing")));

    bool ok = false;
    bool skip = false;
    const auto options = ServiceLocator::find<InfrastructureOptions>();
    if (options && options->providerType == ProviderTypes::local) {
        skip = co_await _skipDataSyncInitialized();
        if (alive.expired())
            co_return;
        // With skip set, the bill numbers are not demanded at once, since the cloud is out of
        // reach.
        co_await _synDataOnLogined(!skip);
        if (alive.expired())
            co_return;
        auto sync = ServiceLocator::find<DataBaseSyncXService>();
        PullDefaultBasicDataOptions options;
        options.forInitialUISync = true;
        // The sync service may report after this screen has gone, so the callback checks both the
        // controller and the state object.
        options.updateProcess = [alive, state = QPointer<InitialState>(m_state)](double step,
                                                                                 bool complete) {
            if (!alive.expired() && state)
                state->updateProcess(step, complete);
        };
        ApiResponse<int> pulled =
            ApiResponse<int>::failure(QStringLiteral("no synchronisation service"));
        if (sync)
            pulled = co_await sync->pullDefaultBasicData(std::move(options));
        if (alive.expired())
            co_return;
        if (pulled.isSuccess()) {
            ok = co_await _setAccSettings();
        } else {
            const QStringList values = {QString::number(attemptCount), pulled.message};
            m_state->setMessage(
                Texts::lookupPositional(QStringLiteral("data_initialize_fail"), values));
            qCCritical(lcInitial).noquote() << m_state->message();
        }
    } else {
        ok = co_await _setAccSettings();
    }
    if (alive.expired())
        co_return;

    // An earlier completed initialisation is enough to go on: with skip set, a failed pull or
    // failed settings do not hold the user here.
    if (ok || skip) {
        m_config->initialDataLoaded = true;
        m_state->setMessage(Texts::lookup(QStringLiteral("data_initialize_success")));
        m_state->updateProcess(1, true);
        PageService::setScreenLocked(false);
        if (m_pageService)
            m_pageService->startTimer();
        LocalStorageService::setDBInitialCompleteFlag();
        // Last: leaving the route ends this controller.
        if (Navigator *nav = navigator())
            nav->offAll(AppRoutes::tabs, FromLockArgs{.fromLock = fromLock});
        co_return;
    }
    m_state->setProgress(0.0);
    m_state->setCanRetry(true);
}

void InitialController::back()
{
    // Signed out first: the guards and the idle lock must not see a user.
    AuthAppService().clearLoginInfo();
    if (Navigator *nav = navigator())
        nav->replace(AppRoutes::login);
}

// Answers true only when version rows exist, an earlier initialisation completed, and the cloud
// cannot be used now. An offline terminal skips the connection test.
QCoro::Task<bool> InitialController::_skipDataSyncInitialized()
{
    DbVersionDataService versions;
    ApiResponse<QList<DbVersion>> rows = co_await versions.queryListAsync();
    if (!rows.isSuccess() || !rows.data || rows.data->isEmpty())
        co_return false;
    const bool initialised = co_await LocalStorageService::getDBInitialCompleteFlag();
    if (!initialised)
        co_return false;
    const bool connected = co_await NetWorkUtils::isConnected();
    if (!connected)
        co_return true;
    RestfulDataProvider cloud(ProviderTypes::cloud);
    const RawHttpReply reply = co_await cloud.testConnect(m_config->cloudServerAddress +
                                                          QStringLiteral("/Status/Version"));
    // A reply without a status counts as 0 and so as unreachable: 204 gives false, 0 and 503 give
    // true.
    const int status = reply.statusCode.value_or(0);
    co_return status<200 || status> 299;
}

QCoro::Task<> InitialController::_synDataOnLogined(bool pullNow)
{
    auto sync = ServiceLocator::find<DataBaseSyncXService>();
    if (!sync)
        co_return;
    // A failure here is logged and swallowed, so initialData carries on with the basic data.
    try {
        const QStringList tables = {QStringLiteral("gy_billbumber")};
        co_await sync->pullDataUntilSuccessfulAsync(tables, pullNow);
    } catch (const std::exception &e) {
        qCWarning(lcInitial).noquote() << "bill numbers:" << e.what();
    }
}

// On failure the service's message goes to the screen and the stored settings stay as they were.
// On success they are stored and also sent to the second screen.
QCoro::Task<bool> InitialController::_setAccSettings()
{
    AccInformationDataService accounts;
    ApiResponse<AccInformationSetting> settings = co_await accounts.accSettings();
    if (!settings.hasSuccessData()) {
        m_state->setMessage(settings.message);
        co_return false;
    }
    m_config->accSettings = *settings.data;
    SecondSendService::instance().sendAccSettingsInfo(settings.data->toJson());
    co_return true;
}
