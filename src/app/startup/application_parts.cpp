/*
 * Supplies the callbacks that AppStartup runs, binding them to the application's own services,
 * windows and plugins. createConfig has to run first among the configuration's users: it fills the
 * shared configService slot, which registerPageService reads later, and returns an adapter over
 * the same service. Callbacks stored in longer-lived objects hold that service weakly and fall
 * back to a default once it is gone. The two root windows live in function-local slots, so the
 * quit handler can destroy them before it resets the service locator.
 */
#include "application_parts.h"

#include "config/config_x_service.h"
#include "config/deployment_config.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "modules/sale/payment/app_payment_ui_host.h"
#include "data/services/audio_player_helper.h"
#include "data/services/local_storage_service.h"
#include "data/services/page_service.h"
#include "flavor_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/keyboard/number_alpha_keyboard.h"
#include "global_widgets/keyboard/qiv_number_keyboard.h"
#include "my_app.h"
#include "my_http_overrides.h"
#include "plugin_payment.h"
#include "routes/app_routes.h"
#include "config/shell_settings.h"
#include "core/guarded_zone.h"
#include "sub_app.h"

#include "common/keychain_secret_store.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "provider/network_access.h" // the deployment's trusted certificates

#include <QApplication>
#include <QSslCertificate>

namespace {

// The terminal configuration service as start-up and the data-layer wiring
// drive it.
class ConfigXStartupConfig : public StartupConfig {
public:
    explicit ConfigXStartupConfig(std::shared_ptr<ConfigXService> config)
        : m_config(std::move(config))
    {
    }

    // Returns a snapshot by value: a later change in the service shows only after another call.
    InfraOptionValues optionValues() const override
    {
        InfraOptionValues values;
        values.merchantID = m_config->merchantID;
        values.deptCode = m_config->deptCode;
        values.deptName = m_config->deptName;
        values.branchID = m_config->branchID;
        values.cloudServerAddress = m_config->cloudServerAddress;
        values.serverNodeAddress = m_config->serverNodeAddress;
        values.providerType = m_config->providerType;
        values.machineID = m_config->machineID;
        values.machineSimpleFlag = m_config->machineSimpleFlag;
        values.bindChannels = m_config->bindChannels;
        return values;
    }
    bool authCompleted() const override { return m_config->authCompleted(); }
    std::optional<AccInformationSetting> accSettings() const override
    {
        return m_config->accSettings;
    }
    QCoro::Task<std::optional<DeptBriefDTO>> getDeptInfo() override
    {
        // Passes the shared pointer by value into a static coroutine, whose frame then keeps the
        // service alive even if this adapter is destroyed while the fetch is suspended. loadOf
        // works the same way.
        return deptInfoOf(m_config);
    }
    std::optional<TicketPrinter> defaultPrinter() const override
    {
        return m_config->defaultPrinter;
    }
    void setAccSettings(std::optional<AccInformationSetting> settings) override
    {
        m_config->accSettings = std::move(settings);
    }
    void setAttendanceEnabled(bool enabled) override
    {
        // Both copies are written together, the stored one and the one in memory, so that they
        // agree.
        LocalStorageService::setAttendanceEnabled(enabled);
        m_config->attendanceEnabled = enabled;
    }
    void setDeptInfo(DeptBriefDTO dept) override { m_config->deptInfo = std::move(dept); }
    void setDefaultCustomerCode(QString code) override
    {
        m_config->defaultCustomerCode = std::move(code);
    }

    bool needReinitDatabase() const override { return m_config->needReinitDatabase; }
    void setNeedReinitDatabase(bool value) override { m_config->needReinitDatabase = value; }
    void setInitialDataLoaded(bool value) override { m_config->initialDataLoaded = value; }
    bool needSyncInitialData() const override { return m_config->needSyncInitialData(); }
    void setOnSettingChanged(std::function<QCoro::Task<>()> callback) override
    {
        // There is one callback slot, so a second call replaces the earlier callback.
        m_config->onSettingChanged = std::move(callback);
    }
    QCoro::Task<SettingsLoadOutcome> initLoad() override { return loadOf(m_config); }

private:
    // A department that cannot be fetched reads as none: the data layer
    // then works without it.
    static QCoro::Task<std::optional<DeptBriefDTO>> deptInfoOf(std::shared_ptr<ConfigXService> config)
    {
        try {
            DeptBriefDTO dept = co_await config->getDeptInfo();
            co_return dept;
        } catch (...) {
            logE(QStringLiteral("department not fetched: ") + GuardedZone::currentExceptionText());
        }
        co_return std::nullopt;
    }
    static QCoro::Task<SettingsLoadOutcome> loadOf(std::shared_ptr<ConfigXService> config)
    {
        co_await config->initLoad();
        SettingsLoadOutcome outcome;
        // An empty failure text leaves rejectedSettings without a value, and AppStartup then skips
        // the settings message. Any other text is carried on as the message to show.
        if (!config->localSettingFailure.isEmpty())
            outcome.rejectedSettings = config->localSettingFailure;
        co_return outcome;
    }

    std::shared_ptr<ConfigXService> m_config;
};

// Holds null until createConfig assigns it. It returns a reference so that the caller can fill the
// slot.
std::shared_ptr<ConfigXService> &configService()
{
    static std::shared_ptr<ConfigXService> s_config;
    return s_config;
}

// Empty until showRoot runs, and for good in the display process, so resetting it at quit does
// nothing there.
std::unique_ptr<MyApp> &cashierRoot()
{
    static std::unique_ptr<MyApp> s_root;
    return s_root;
}

std::unique_ptr<SubApp> &displayRoot()
{
    static std::unique_ptr<SubApp> s_root;
    return s_root;
}

QCoro::Task<> installSecretStore()
{
    // A demo or kiosk deployment may keep secrets in the owner-only file.
    if (DeploymentConfig::read().usesFileSecretStore())
        co_return;
    // Awaited so that AppStartup goes on to the database and the configuration only once the store
    // is installed.
    co_await KeychainSecretStore::installSystemStore();
}

// What the routes and roots read of the configuration.
void registerShellSettings(std::shared_ptr<ConfigXService> config)
{
    auto settings = std::make_shared<ShellSettings>();
    // ShellSettings sits in the service locator and may outlast the configuration. A weak pointer
    // keeps its callbacks from prolonging the service's life; after that they answer false or an
    // empty string.
    std::weak_ptr<ConfigXService> weak = config;
    // The set-up is gathered anew on each call, so the answer follows edits made since start-up.
    settings->configured = [weak] {
        const std::shared_ptr<ConfigXService> c = weak.lock();
        if (!c)
            return false;
        TerminalSetUp setUp;
        setUp.merchantID = c->merchantID;
        setUp.machineSimpleFlag = c->machineSimpleFlag;
        setUp.cloudServerAddress = c->cloudServerAddress;
        // The flag is the inverse of allowLocalCache: a terminal that may not cache locally counts
        // as connected to a server node.
        setUp.connectToServerNode = !c->allowLocalCache();
        setUp.serverNodeAddress = c->serverNodeAddress;
        setUp.deptCode = c->deptCode;
        return setUp.complete();
    };
    settings->customerDisplayId = [weak] {
        const std::shared_ptr<ConfigXService> c = weak.lock();
        return c ? c->customerDisplayId : QString();
    };
    settings->themeName = [weak] {
        const std::shared_ptr<ConfigXService> c = weak.lock();
        return c ? c->theme : QString();
    };
    ServiceLocator::put<ShellSettings>(std::move(settings));
}

// Demo deployments: the payment simulator's own CA. An unreadable file is
// logged and trusts nothing.
void trustDeploymentCertificates(const DeploymentConfig &deployment)
{
    if (!deployment.trustedCertificates || deployment.trustedCertificates->isEmpty())
        return;
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(*deployment.trustedCertificates, QSsl::Pem);
    // QSslCertificate::fromPath reports a missing or unreadable file as an empty list rather than
    // an exception, so this test is where such a failure shows.
    if (certificates.isEmpty()) {
        logE(QStringLiteral("no certificate read from the deployment's trustedCertificates"));
        return;
    }
    NetworkAccess::shared()->addTrustedCertificates(certificates);
}

QCoro::Task<> showSettingsProblem(QString text)
{
    // The text is a by-value parameter because this coroutine is started without being awaited and
    // outlives the caller's string. The configuration page opens after the dialog has closed.
    co_await AppDialog::showMessageDialog(text);
    // Looked up after the wait, since the cashier window may have gone while the dialog was open.
    if (MainWindow *window = MainWindow::primary())
        window->navigator()->pushNamed({QString::fromLatin1(AppRoutes::configuration.name), {}});
}

} // namespace

// Call it after the QApplication exists, because the quit handler is connected to qApp. Apart from
// that connection the function only stores callbacks; nothing in them runs until AppStartup calls
// them.
StartupParts applicationStartupParts()
{
    // The windows go before the application object does, and then the
    // services: their timers run on the clock and the event loop, which the
    // static destructors would outlive.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        cashierRoot().reset();
        displayRoot().reset();
        ServiceLocator::reset();
    });
    StartupParts parts;
    parts.installHttpOverrides = [] { MyHttpOverrides::install(); };
    parts.loadLocalFlavor = [] { return FlavorService::loadLocalFlavor(); };
    parts.showDisplayRoot = [] {
        displayRoot() = std::make_unique<SubApp>(QApplication::arguments());
        displayRoot()->show();
    };
    parts.installSecretStore = [] { return installSecretStore(); };
    parts.createConfig = [] {
        configService() = std::make_shared<ConfigXService>();
        // Registered before the adapter is returned, so the steps that follow createConfig can
        // find the service through the locator.
        ServiceLocator::put<ConfigXService>(configService());
        registerShellSettings(configService());
        std::weak_ptr<ConfigXService> weak = configService();
        AudioPlayerHelper::instance().setWarningSoundsEnabled([weak] {
            const std::shared_ptr<ConfigXService> c = weak.lock();
            // With the configuration gone, warning sounds count as switched off.
            return c && c->warningSoundsEnable;
        });
        // The adapter shares ownership of the service with the slot, so both act on one
        // configuration.
        return std::make_shared<ConfigXStartupConfig>(configService());
    };
    parts.initPayment = [] {
        // The host, the certificates and the deployment settings are all in place before
        // ensureInitialized, so initialisation can already rely on them. The returned task is
        // awaited by initServices.
        PluginPayment::setUiHost(&AppPaymentUiHost::instance());
        // The deployment's own certificate authorities (the demo's payment simulator).
        trustDeploymentCertificates(DeploymentConfig::read());
        PluginPayment::instance().setDeployment(DeploymentConfig::read().payment);
        return PluginPayment::instance().ensureInitialized();
    };
    // The StartupConfig argument is left unused because that interface has no lock-screen fields;
    // the concrete service is taken from the slot instead.
    parts.registerPageService = [](std::shared_ptr<StartupConfig>) {
        auto pages = std::make_shared<PageService>();
        std::weak_ptr<ConfigXService> weak = configService();
        pages->setIdleLockSettings([weak] {
            const std::shared_ptr<ConfigXService> c = weak.lock();
            return c ? IdleLockSettings{c->lockScreenTimeEnable, c->lockScreenTime}
                     : IdleLockSettings{};
        });
        // Started after the settings callback is set, so the timer does not run without it.
        pages->startTimer();
        ServiceLocator::put<PageService>(std::move(pages));
    };
    parts.registerKeyboards = [] {
        QivNumberKeyboard::registerKeyboards();
        // The keyboard gets the storage function as a callback, through which it can hand over its
        // state.
        NumberAlphaKeyboard::registerKeyboards(&LocalStorageService::setNumberAlphaKeyboardState);
    };
    parts.initFlavor = [] { return FlavorService::initFlavor(); };
    parts.showRoot = [](std::shared_ptr<StartupConfig>) {
        cashierRoot() = std::make_unique<MyApp>();
        cashierRoot()->show();
    };
    // Started without waiting, so showRootAfterFlavor can finish while the message is still open.
    parts.showSettingsProblem = [](QString text) { GuardedZone::start(showSettingsProblem(text)); };
    return parts;
}
