/*
 * Fills the version and build number when the controller is initialised, and runs the PIN change
 * for the signed-in user. The change goes through verification, a comparison of user codes and the
 * PIN pad, whose confirmed PIN reaches storeNewPin(). The user code is read once at the start and
 * carried through, so a later change of the sign-in does not redirect the new PIN. The binding at
 * the end registers the controller's factory.
 */
#include "about_controller.h"

#include "modules/framework/verify/verify_page.h"

#include "config/config_x_service.h"
#include "core/binding_scope.h"
#include "core/save_guard.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/pin/app_pin.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/basic/dept_user_pin.h"
#include "dataservices/dept_user_data_service.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

AboutController::AboutController() = default;
AboutController::~AboutController() = default;

void AboutController::onInit()
{
    _loadAppInfo();
}

void AboutController::_loadAppInfo()
{
    // Without a registered configuration service the version built into the program is shown; the
    // build number comes from the build in both cases.
    const auto config = ServiceLocator::find<ConfigXService>();
    version = config ? config->version : QStringLiteral(POS_APP_VERSION);
    buildNumber = QStringLiteral(POS_APP_BUILD_NUMBER);
}

QString AboutController::userName()
{
    return infraOptions().authSettings.userName.value_or(QString());
}

std::optional<QDateTime> AboutController::loginTime()
{
    return infraOptions().authSettings.loginTime;
}

QString AboutController::pinPadTitle()
{
    return Texts::lookup("hi") + QStringLiteral(", ") + userName() + QStringLiteral(", ") +
           Texts::lookup("enter_new_pin_title");
}

QCoro::Task<> AboutController::changePin()
{
    // Held until the coroutine ends, so a second press while a change is still running leaves
    // here.
    SaveGuard guard(m_changingPin);
    if (!guard)
        co_return;
    const QString userCode = infraOptions().authSettings.userCode.value_or(QString());
    if (userCode.isEmpty())
        co_return;
    // The controller may be destroyed while the verification is open. This weak reference expires
    // with it and is tested before members are used again.
    const std::weak_ptr<bool> alive = m_alive;
    // Whoever stands at the till must prove to be the signed-in user.
    const std::optional<LoginResp> verified = co_await VerifyPage::show();
    if (alive.expired() || !verified)
        co_return;
    // A reply without a user code counts as empty and so cannot match, because userCode is known
    // not to be empty here.
    if (verified->userCode.value_or(QString()) != userCode) {
        const QString other = Texts::lookup("pin_change_other_user");
        co_await AppDialog::showMessageDialog(other);
        co_return;
    }
    std::function<void()> onCancel = [] { AppPin::close(); };
    std::function<QCoro::Task<>(QString)> onPin = [this, alive,
                                                   userCode](QString pin) -> QCoro::Task<> {
        // The inner lambda captures nothing and takes its values as parameters: a coroutine keeps
        // its parameters in its own frame, whereas captures live in the lambda object and could be
        // gone after the first suspension.
        return [](AboutController *self, std::weak_ptr<bool> alive, QString userCode,
                  QString pin) -> QCoro::Task<> {
            if (alive.expired())
                co_return;
            const bool stored = co_await self->storeNewPin(userCode, std::move(pin));
            if (stored)
                AppPin::close();
        }(this, alive, userCode, std::move(pin));
    };
    const QString footer = Texts::lookup("create_pin_message");
    const QString title = pinPadTitle();
    co_await AppPin::showCreatePin(footer, std::move(onCancel), std::move(onPin), title);
}

QCoro::Task<bool> AboutController::storeNewPin(QString userCode, QString pin)
{
    const auto config = ServiceLocator::find<ConfigXService>();
    DeptUserPin record;
    record.userCode = userCode;
    record.password = std::move(pin);
    record.deptCode = config ? config->deptCode : infraOptions().deptCode.value_or(QString());
    DeptUserDataService users;
    auto task = users.updateUserPIN(std::move(record));
    const ApiResponse<int> stored = co_await task;
    if (stored.isSuccess())
        co_return true;
    const QString message = stored.message;
    co_await AppDialog::showMessageDialog(message);
    co_return false;
}

void AboutBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<AboutController>([] { return std::make_shared<AboutController>(); });
}
