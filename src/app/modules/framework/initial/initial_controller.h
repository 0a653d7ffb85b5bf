#pragma once

#include "core/screen_controller_base.h"
#include "modules/framework/initial/initial_state.h"
#include "routes/route_arguments.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

class ConfigXService;
class Navigator;
class PageService;

// "/initial": brings the local data up to date after a sign-in, then opens
// the main frame.
class InitialController : public ScreenControllerBase {
    Q_OBJECT
public:
    explicit InitialController(FromLockArgs arguments = {}, Navigator *navigator = nullptr,
                               QObject *parent = nullptr);
    ~InitialController() override;

    void onReady() override;

    InitialState &state() { return *m_state; }
    bool fromLock = false;
    int attemptCount = 0;

    // One load attempt; "retry" runs it again.
    QCoro::Task<> initialData();
    // "back": signed out, to the login screen.
    void back();

private:
    Navigator *navigator() const;
    [[nodiscard]] QCoro::Task<bool> _skipDataSyncInitialized();
    [[nodiscard]] QCoro::Task<> _synDataOnLogined(bool pullNow);
    [[nodiscard]] QCoro::Task<bool> _setAccSettings();

    QPointer<Navigator> m_navigator;
    std::shared_ptr<ConfigXService> m_config;
    std::shared_ptr<PageService> m_pageService;
    InitialState *m_state;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
