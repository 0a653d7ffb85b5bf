#include "update_manager.h"

#include "modules/sale/secondscreen/windows_cds_service.h"
#include "modules/upgrade/installer_launcher.h"

#include "config/config_x_service.h"
#include "config/deployment_config.h"
#include "data/services/custom_pub_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "schedule_task/schedule_task_x_service.h"
#include "utils/text_tables.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

UpdateManager::ExitHook &exitHook()
{
    static UpdateManager::ExitHook hook;
    return hook;
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / 1024.0 / 1024.0, 'f', 2) + QLatin1Char('M');
}

} // namespace

int UpdateManager::compareVersion(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const qsizetype common = qMin(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const QString &x = left.at(i);
        const QString &y = right.at(i);
        if (x.size() != y.size())
            return int(x.size() - y.size());
        for (qsizetype c = 0; c < x.size(); ++c)
            if (x.at(c) != y.at(c))
                return x.at(c).unicode() < y.at(c).unicode() ? -1 : 1;
    }
    return int(left.size() - right.size());
}

bool UpdateManager::isNewVersion(const std::optional<AppInfo> &info) const
{
    if (!info || info->hasUpdate != true || !info->versionCode)
        return false;
    return compareVersion(*info->versionCode, configXService().version) >= 1;
}

QCoro::Task<std::optional<AppInfo>> UpdateManager::getNewAppInfo()
{
    try {
        CustomPubDataService pub;
        const ApiResponse<AppInfo> reply = co_await pub.cloudGetAppInfo();
        if (!reply.hasSuccessData()) {
            logI(QStringLiteral("upgrade: no version information: ") + reply.message);
            co_return std::nullopt;
        }
        if (reply.data->hasUpdate != true)
            co_return std::nullopt;
        co_return *reply.data;
    } catch (const std::exception &e) {
        logE(QStringLiteral("upgrade: the version information failed"), e);
        co_return std::nullopt;
    }
}

QCoro::Task<bool> UpdateManager::hasNewAppVersion()
{
    const std::optional<AppInfo> info = co_await getNewAppInfo();
    co_return isNewVersion(info);
}

QCoro::Task<bool> UpdateManager::checkUpdateVersion(bool force)
{
    try {
        const std::optional<AppInfo> info = co_await getNewAppInfo();
        if (info && info->hasUpdate == true && (force || isNewVersion(info)))
            // Not awaited: the offer runs on while the caller goes on.
            showUpdateAlert(*info);
    } catch (const std::exception &e) {
        logE(QStringLiteral("upgrade: the version check failed"), e);
    }
    co_return false;
}

QCoro::Task<> UpdateManager::showUpdateAlert(AppInfo info)
{
    // Built before the await: GCC 12 mishandles temporaries inside it.
    ConfirmDialogTexts texts;
    texts.confirmText = Texts::lookup(QStringLiteral("update"));
    texts.cancelText = Texts::lookup(QStringLiteral("cancel"));
    const QString message = info.updateLog.value_or(QString());
    const std::optional<bool> confirmed = co_await AppDialog::showConfirmDialog(message, texts);
    if (confirmed != true)
        co_return;
    co_await installUpdate(std::move(info));
}

QCoro::Task<bool> UpdateManager::installUpdate(AppInfo info)
{
    const DeploymentConfig deployment = DeploymentConfig::read();
    const PackageVerifier verifier(deployment.updateFolder.value_or(QString()),
                                   deployment.updatePublicKey.value_or(QString()).toUtf8());
    AppLoading::show(progressText(0, 0));
    const QString versionCode = info.versionCode.value_or(QString());
    const PackageVerifier::Progress progress = [](qint64 copied, qint64 total) {
        AppLoading::show(progressText(copied, total));
    };
    const PackageVerifier::Result checked = co_await verifier.verify(versionCode, progress);
    AppLoading::dismiss();
    if (!checked.ok()) {
        const QString refusal = Texts::lookup(PackageVerifier::messageKey(checked.failure));
        co_await AppDialog::showMessageDialog(refusal);
        co_return false;
    }
    QString error;
    if (!InstallerLauncher::current().start(checked.copyPath, &error)) {
        logE(QStringLiteral("upgrade: the installer did not start"), error);
        checked.folder->remove();
        const QString title = Texts::lookup(QStringLiteral("error"));
        co_await AppDialog::showMessageDialog(error, title);
        co_return false;
    }
    // The installer reads its copy after this process has gone.
    checked.folder->setAutoRemove(false);
    armExit();
    co_return true;
}

QCoro::Task<> UpdateManager::armExit()
{
    co_await clockDelay(exitDelayMs);
    if (auto scheduler = ServiceLocator::find<ScheduleTaskXService>())
        co_await scheduler->cancelSchedule();
    co_await exitDisplays();
    co_await clockDelay(exitAfterDisplaysMs);
    if (const ExitHook &hook = exitHook())
        hook(0);
    else
        QCoreApplication::exit(0);
}

QCoro::Task<> UpdateManager::exitDisplays()
{
    QString failure;
    try {
        WindowsCDSService::instance().closeWindowsSubScreen();
    } catch (const std::exception &e) {
        logE(QStringLiteral("upgrade: the customer display did not close"), e);
        failure = QString::fromUtf8(e.what());
    }
    // Awaited outside the handler: a coroutine cannot suspend inside one.
    if (!failure.isEmpty())
        co_await AppDialog::showMessageDialog(failure);
}

QString UpdateManager::progressText(qint64 copied, qint64 total)
{
    return megabytes(copied) + QLatin1Char('/') + megabytes(total);
}

void UpdateManager::setExitHook(ExitHook hook)
{
    exitHook() = std::move(hook);
}

UpdateManager &UpdateManager::instance()
{
    if (auto found = ServiceLocator::find<UpdateManager>())
        return *found;
    return *ServiceLocator::putIfAbsent<UpdateManager>(std::make_shared<UpdateManager>());
}
