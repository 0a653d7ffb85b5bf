/*
 * Checks a typed user name and password against the cloud and hands the login record to closeWith.
 * verifyUser() turns down empty texts and an incomplete configuration before a request goes out,
 * with a message and without calling closeWith. Only a response with data, or back(), ends the
 * dialog.
 */
#include "verify_controller.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "dataservices/application/auth_app_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "utils/text_tables.h"

VerifyController::~VerifyController()
{
    *m_alive = false;
}

void VerifyController::back()
{
    if (closeWith)
        closeWith(std::nullopt);
}

QCoro::Task<> VerifyController::verifyUser(QString user, QString password)
{
    // The controller can be destroyed while the request runs; this weak pointer lives in the
    // coroutine and tells so without touching a member.
    std::weak_ptr<bool> alive = m_alive;
    if (user.isEmpty()) {
        co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("user_name_empty")));
        co_return;
    }
    if (password.isEmpty()) {
        co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("password_empty")));
        co_return;
    }
    const std::shared_ptr<ConfigXService> config = ServiceLocator::find<ConfigXService>();
    if (!config || config->merchantID.isEmpty() || config->cloudServerAddress.isEmpty()) {
        co_await AppDialog::showMessageDialog(
            Texts::lookup(QStringLiteral("config_not_completed")));
        co_return;
    }
    AppLoading::show();
    LoginReq request;
    request.merchantID = config->merchantID;
    request.userCode = user;
    request.password = password;
    request.application = QStringLiteral("POS");
    request.byPin = 0;
    request.machineCode = config->machineID;
    password.fill(QChar(u'\0'));
    ApiResponse<LoginResp> response;
    // An exception becomes a failed response, so both kinds of failure pass the dismissal and end
    // in the message below.
    try {
        AuthAppService auth;
        response = co_await auth.cloudVerifyUser(std::move(request));
    } catch (const std::exception &e) {
        response = ApiResponse<LoginResp>::failure(e);
    }
    // Dismissed before the alive check, so the indicator also goes when the controller is already
    // gone.
    AppLoading::dismiss();
    if (alive.expired())
        co_return;
    if (response.hasSuccessData()) {
        if (closeWith)
            closeWith(*response.data);
        co_return;
    }
    co_await AppDialog::showMessageDialog(response.message);
}
