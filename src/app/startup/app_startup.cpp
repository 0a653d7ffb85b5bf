/*
 * Runs the start of the process for one role by calling the supplied StartupParts in sequence. The
 * cashier path awaits the secret store, the database and the services, then launches the root
 * through defaultMain; the display path loads its flavour and shows its own root. initServices
 * fills m_config and m_settingsOutcome, which the database re-creation and showRootAfterFlavor
 * read later, so it has to come before them. Work handed to GuardedZone::start is not awaited, so
 * the catch in run covers runCashier but not that work.
 */
#include "app_startup.h"

#include "common/logging/logger_manager.h"
#include "common/service_locator.h"
#include "data/infrastructure/use_infrastructure.h"
#include "dataservices/application/auth_app_service.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "core/guarded_zone.h"
#include "startup/startup_error_window.h"

namespace {

void runIfSet(const std::function<void()> &step)
{
    if (step)
        step();
}

// An asynchronous part that may be missing.
QCoro::Task<> awaitIfSet(std::function<QCoro::Task<>()> step)
{
    if (!step)
        co_return;
    // The callable is a by-value parameter, so it and its captures stay in this coroutine's frame
    // until the task it made has finished.
    auto run = step();
    co_await run;
}

} // namespace

AppStartup::AppStartup(StartupParts parts)
    : m_parts(std::move(parts))
{
}

// Defined here because the header only forward-declares UseInfrastructure, and destroying the
// unique_ptr needs the complete type.
AppStartup::~AppStartup() = default;

QCoro::Task<> AppStartup::run(AppRole role)
{
    runIfSet(m_parts.installHttpOverrides);
    // The logger drops records below info everywhere; nothing to set here.
    if (role == AppRole::customerDisplay) {
        secondaryDisplayMain();
        co_return;
    }
    try {
        auto cashier = runCashier();
        co_await cashier;
    } catch (...) {
        const QString text = GuardedZone::currentExceptionText();
        GuardedZone::logCaught(text);
        showStartupError(text);
    }
}

QCoro::Task<> AppStartup::runCashier()
{
    auto secrets = awaitIfSet(m_parts.installSecretStore);
    co_await secrets;
    auto initDb = startupInitDb();
    co_await initDb;
    auto services = initServices();
    co_await services;
    runIfSet(m_parts.registerKeyboards);
    // These three are started one after another without waiting for each other.
    LoggerManager::instance().initLogger();
    runIfSet(m_parts.setFullScreen);
    defaultMain();
}

void AppStartup::secondaryDisplayMain()
{
    // The display opens no database, registers no services, starts no logger.
    GuardedZone::start(displayAfterFlavor());
}

QCoro::Task<> AppStartup::displayAfterFlavor()
{
    auto flavor = awaitIfSet(m_parts.loadLocalFlavor);
    co_await flavor;
    runIfSet(m_parts.showDisplayRoot);
}

QCoro::Task<> AppStartup::startupInitDb()
{
    UseInfrastructure::init();
    auto init = UseInfrastructure::initDatabase(false);
    co_await init;
}

QCoro::Task<> AppStartup::initServices()
{
    m_config = m_parts.createConfig();
    m_infrastructure = std::make_unique<UseInfrastructure>(m_config);
    m_infrastructure->registerServices();
    // Set before initLoad, so a change reported during loading already finds the callback. The
    // lambda holds a plain this, so the AppStartup must outlive any call to it.
    m_config->setOnSettingChanged([this] { return initDataBaseThenNotify(); });
    auto load = m_config->initLoad();
    m_settingsOutcome = co_await load;
    auto payment = awaitIfSet(m_parts.initPayment);
    co_await payment;
    runIfSet(m_parts.registerSecondSend);
    ServiceLocator::put<AuthAppService>(std::make_shared<AuthAppService>());
    if (m_parts.registerPageService)
        m_parts.registerPageService(m_config);
}

QCoro::Task<> AppStartup::initDataBase()
{
    if (!m_config->needReinitDatabase())
        co_return;
    // The cashier must load the initial data of the new department.
    m_config->setInitialDataLoaded(false);
    if (!m_config->needSyncInitialData())
        co_return;
    auto recreate = UseInfrastructure::initDatabase(true);
    co_await recreate;
    // Cleared only once the tables are re-created: an exception from initDatabase leaves the
    // request standing for the next change.
    m_config->setNeedReinitDatabase(false);
}

QCoro::Task<> AppStartup::initDataBaseThenNotify()
{
    auto reinit = initDataBase();
    co_await reinit;
    EventBusUtil::fire(InfraOptionRelateChangedEvent());
}

void AppStartup::defaultMain()
{
    GuardedZone::start(showRootAfterFlavor());
}

QCoro::Task<> AppStartup::showRootAfterFlavor()
{
    auto flavor = awaitIfSet(m_parts.initFlavor);
    co_await flavor;
    if (m_parts.showRoot)
        m_parts.showRoot(m_config);
    if (m_settingsOutcome.rejectedSettings && m_parts.showSettingsProblem)
        m_parts.showSettingsProblem(*m_settingsOutcome.rejectedSettings);
}

void AppStartup::showStartupError(const QString &text)
{
    auto *window = new StartupErrorWindow(text);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The window deletes itself on closing; the QPointer then turns null, and errorWindow returns
    // null with it.
    m_errorWindow = window;
    window->show();
}
