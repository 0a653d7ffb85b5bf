#pragma once

#include "core/screen_controller_base.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class ConfigXService;

// "/lock": the signed-in user unlocks with a PIN.
class LockController : public ScreenControllerBase {
    Q_OBJECT
public:
    LockController();

    void onReady() override;

    // The user code kept when the screen became ready: a wrong PIN clears
    // the login, and the next right one must sign the same user in again.
    QString userCode() const { return m_userCode; }

    [[nodiscard]] QCoro::Task<bool> validate(QString pin);
    // Whole seconds until the locked user's next PIN may be tried.
    [[nodiscard]] QCoro::Task<qint64> pinWait() const;

private:
    std::shared_ptr<ConfigXService> m_config;
    QString m_userCode;
    bool m_ready = false;
};
