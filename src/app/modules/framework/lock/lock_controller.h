#pragma once

#include "core/screen_controller_base.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class ConfigXService;
class Navigator;

// "/lock": the signed-in user unlocks with a PIN.
class LockController : public ScreenControllerBase {
    Q_OBJECT
public:
    // Without a navigator the cashier window's is used.
    explicit LockController(Navigator *navigator = nullptr);

    void onReady() override;

    // The user code kept when the screen became ready: a wrong PIN clears
    // the login, and the next right one must sign the same user in again.
    QString userCode() const { return m_userCode; }

    [[nodiscard]] QCoro::Task<bool> validate(QString pin);
    // The pad accepted the PIN: the main frame alone, unlocked, the idle
    // timer from the start.
    void unlocked();
    // Another cashier signs in by PIN; back returns here, still locked.
    void switchUser();
    // Whole seconds until the locked user's next PIN may be tried.
    [[nodiscard]] QCoro::Task<qint64> pinWait() const;

private:
    Navigator *navigator() const;

    QPointer<Navigator> m_navigator;
    std::shared_ptr<ConfigXService> m_config;
    QString m_userCode;
    bool m_ready = false;
};
