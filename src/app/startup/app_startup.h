#pragma once

#include "startup/app_role.h"
#include "startup/startup_config.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class UseInfrastructure;

// The pieces of start-up that the rest of the application provides.
struct StartupParts {
    // Every HTTP client of the process is made through it.
    std::function<void()> installHttpOverrides;
    // The customer display's role.
    std::function<QCoro::Task<>()> loadLocalFlavor;
    std::function<void()> showDisplayRoot;
    // The cashier's role: the process's secret store, before anything reads a
    // secret (the keyring's unless the deployment names the file store).
    std::function<QCoro::Task<>()> installSecretStore;
    // Makes the configuration service with its defaults and registers it.
    std::function<std::shared_ptr<StartupConfig>()> createConfig;
    std::function<QCoro::Task<>()> initPayment;
    std::function<void()> registerSecondSend;
    std::function<void(std::shared_ptr<StartupConfig>)> registerPageService;
    std::function<void()> registerKeyboards;
    std::function<void()> setFullScreen;
    // Sets the flavour at once; the stored copy follows.
    std::function<QCoro::Task<>()> initFlavor;
    std::function<void(std::shared_ptr<StartupConfig>)> showRoot;
    // Once the root shows: the message about unreadable settings, leading
    // to the configuration.
    std::function<void(QString)> showSettingsProblem;
};

// The process's start, in a fixed order, for one of the two roles. Each step
// is a member so that tests can run them on their own.
class AppStartup {
public:
    explicit AppStartup(StartupParts parts);
    ~AppStartup();
    AppStartup(const AppStartup &) = delete;
    AppStartup &operator=(const AppStartup &) = delete;

    // Never throws: a failed awaited step is logged and shown in a window
    // with an exit button, and the steps after it do not run.
    [[nodiscard]] QCoro::Task<> run(AppRole role);

    void secondaryDisplayMain();
    [[nodiscard]] QCoro::Task<> startupInitDb();
    [[nodiscard]] QCoro::Task<> initServices();
    // The configuration's change step: re-creates the tables after a move to
    // another department, on a terminal that keeps them.
    [[nodiscard]] QCoro::Task<> initDataBase();
    void defaultMain();

    std::shared_ptr<StartupConfig> config() const { return m_config; }
    UseInfrastructure *infrastructure() const { return m_infrastructure.get(); }
    // The window of a failed start, while it is open.
    QWidget *errorWindow() const { return m_errorWindow; }

private:
    [[nodiscard]] QCoro::Task<> runCashier();
    // The change callback: the tables first, then the data layer takes over
    // the new configuration.
    [[nodiscard]] QCoro::Task<> initDataBaseThenNotify();
    [[nodiscard]] QCoro::Task<> showRootAfterFlavor();
    [[nodiscard]] QCoro::Task<> displayAfterFlavor();
    void showStartupError(const QString &text);

    StartupParts m_parts;
    std::shared_ptr<StartupConfig> m_config;
    std::unique_ptr<UseInfrastructure> m_infrastructure;
    SettingsLoadOutcome m_settingsOutcome;
    QPointer<QWidget> m_errorWindow;
};
