/*
 * Connects the configuration controller's dialog interface to the application's real dialogs,
 * toasts and loading overlay. Each awaited call suspends the controller's coroutine until the
 * dialog beneath it completes, then hands back the result. The implementing class stays private to
 * this unit, so callers obtain it through the factory and know only the interface.
 */
#include "configuration_dialogs.h"

#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/framework/configuration/widgets/cctv_dialog.h"
#include "modules/framework/configuration/widgets/device_bind_widget.h"
#include "modules/framework/configuration/widgets/node_pairing_dialog.h"
#include "modules/framework/verify/verify_page.h"

namespace {

class ScreenConfigurationDialogs : public ConfigurationDialogs {
public:
    QCoro::Task<> message(QString text, QString title) override
    {
        co_await AppDialog::showMessageDialog(std::move(text), std::move(title));
    }
    void toast(QString text) override { AppLoading::showToast(text); }
    QCoro::Task<std::optional<LoginResp>> verifyUser() override
    {
        const std::optional<LoginResp> user = co_await VerifyPage::show();
        co_return user;
    }
    QCoro::Task<> registration(ConfigurationController *controller) override
    {
        co_await AppDialog::show(new DeviceBindWidget(controller));
    }
    QCoro::Task<std::optional<CctvEntries>> cctvForm(CctvEntries start, bool passwordStored) override
    {
        const std::optional<CctvEntries> entered = co_await CctvDialog::show(std::move(start), passwordStored);
        co_return entered;
    }
    QCoro::Task<bool> confirm(QString text) override
    {
        // The dialog may complete without an answer; that counts as "no", so only an explicit yes
        // lets the caller go on.
        const std::optional<bool> answer = co_await AppDialog::showConfirmDialog(std::move(text));
        co_return answer.value_or(false);
    }

    QCoro::Task<> nodePairing(QString exportText) override
    {
        co_await NodePairingDialog::show(std::move(exportText));
    }
    void setLoading(bool shown) override
    {
        if (shown)
            AppLoading::show();
        else
            AppLoading::dismiss();
    }
};

} // namespace

std::shared_ptr<ConfigurationDialogs> ConfigurationDialogs::onScreen()
{
    // The object has no fields of its own, so separate calls give interchangeable instances.
    return std::make_shared<ScreenConfigurationDialogs>();
}
