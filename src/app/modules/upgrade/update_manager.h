#pragma once

#include "data/model/app_info.h"
#include "modules/upgrade/package_verifier.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Finds out whether a newer version is published, offers it and installs
// it. Nothing is downloaded: the cloud's record only names the version, and
// the package comes from the deployment's update folder, signed by the
// deployment's key. Only a package whose copy passed every check is started,
// and only then does the application close for the installer.
class UpdateManager {
public:
    using ExitHook = std::function<void(int code)>;

    static constexpr qint64 exitDelayMs = 3000;
    static constexpr qint64 exitAfterDisplaysMs = 100;

    virtual ~UpdateManager() = default;

    // Above 0 when a is the newer version text, 0 when equal, below 0 when older.
    static int compareVersion(const QString &a, const QString &b);
    bool isNewVersion(const std::optional<AppInfo> &info) const;
    // The published record when the cloud says an update exists.
    virtual QCoro::Task<std::optional<AppInfo>> getNewAppInfo();
    virtual QCoro::Task<bool> hasNewAppVersion();
    // Starts the offer when there is one (force: whatever the versions) and
    // answers false at once; callers do not wait for the offer.
    virtual QCoro::Task<bool> checkUpdateVersion(bool force = false);
    // The confirmation; "update" goes on to installUpdate. These hold no
    // state, so the offer may outlive the manager that started it.
    static QCoro::Task<> showUpdateAlert(AppInfo info);
    // Copies, checks and starts the package; true once it was started and
    // the exit is armed. A refusal shows its message and starts nothing.
    static QCoro::Task<bool> installUpdate(AppInfo info);
    static QCoro::Task<> exitDisplays();

    // "12.34M/56.78M": bytes copied and the package's size, in MiB.
    static QString progressText(qint64 copied, qint64 total);

    // The end of the process after the installer started; tests replace it.
    static void setExitHook(ExitHook hook);

    static UpdateManager &instance();

private:
    static QCoro::Task<> armExit();
};
