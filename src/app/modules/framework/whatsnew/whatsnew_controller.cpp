/*
 * Runs the developer test of a server node and supplies the addresses the page needs. test() holds
 * off a second run, awaits testData() and turns its answer or an exception into one message for a
 * dialog. testData() takes its steps in order, first the status route and then the settlement
 * calls over the remote provider, and stops at the first failure. testAvailable() tells the page
 * whether to offer the test.
 */
#include "whatsnew_controller.h"

#include "config/config_x_service.h"
#include "config/deployment_config.h"
#include "core/binding_scope.h"
#include "core/save_guard.h"
#include "global_widgets/dialog/app_dialog.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "data/basic/settlement_brief.h"
#include "dataservices/settlement_data_service.h"
#include "provider/restful_data_provider.h"

namespace {

const QString s_testFail = QStringLiteral("test fail.");

QString developerTestAddress()
{
    return DeploymentConfig::read().developerTestAddress.value_or(QString()).trimmed();
}

// A step that must succeed with data: its failure text, or none.
template<typename T> std::optional<QString> failureOf(const ApiResponse<T> &answer)
{
    // The answer's message is passed on as it is; even an empty one counts as a failure, because
    // the optional is set.
    if (!answer.isSuccess())
        return answer.message;
    // Success without data fails too, and an empty message is replaced so that the dialog has
    // something to say.
    if (!answer.data)
        return answer.message.isEmpty() ? s_testFail : answer.message;
    return std::nullopt;
}

} // namespace

bool WhatsnewController::testAvailable()
{
    // A missing configuration service means that no test is offered, not an error.
    const auto config = ServiceLocator::find<ConfigXService>();
    return config && config->isTestEnvironment && !developerTestAddress().isEmpty();
}

QUrl WhatsnewController::testStatusUrl(const QString &address)
{
    QUrl url(address);
    // QUrl gives -1 when the address names no port: then 19527 is set, while a named 8080 stays.
    if (url.port() < 0)
        url.setPort(s_testPort);
    // Replaces a path the address may carry; it is not appended to it.
    url.setPath(QStringLiteral("/Status/Version"));
    return url;
}

QString WhatsnewController::releaseNotesUrl()
{
    return DeploymentConfig::read().releaseNotesUrl.value_or(QString()).trimmed();
}

QCoro::Task<ApiResponse<QString>> WhatsnewController::testData()
{
    const QString address = developerTestAddress();
    if (address.isEmpty())
        co_return ApiResponse<QString>::failure(s_testFail);
    RestfulDataProvider node(ProviderTypes::remote);
    const QString statusUrl = testStatusUrl(address).toString();
    auto status = node.testConnect(statusUrl);
    const RawHttpReply reply = co_await status;
    // A reply without a status code counts as 0 and fails the range check, as a 404 does.
    const int code = reply.statusCode.value_or(0);
    if (code < 200 || code > 299)
        co_return ApiResponse<QString>::failure(s_testFail);

    SettlementDataService settlements;
    CallOptions overNode;
    overNode.providerType = ProviderTypes::remote;
    auto byTestId = settlements.getByIdAsync(QStringLiteral("test"), std::nullopt, overNode);
    const ApiResponse<SettlementBrief> one = co_await byTestId;
    if (const std::optional<QString> failed = failureOf(one))
        co_return ApiResponse<QString>::failure(*failed);
    auto listed = settlements.queryListAsync({}, overNode);
    const ApiResponse<QList<SettlementBrief>> all = co_await listed;
    if (const std::optional<QString> failed = failureOf(all))
        co_return ApiResponse<QString>::failure(*failed);
    // Empty when the list is empty or when its first record has no code.
    const QString firstCode =
        all.data->isEmpty() ? QString() : all.data->first().ssCode.value_or(QString());
    // An empty list is no failure: the lookup then asks for the fixed id once more.
    const QString id = all.data->isEmpty() ? QStringLiteral("test") : firstCode;
    auto byFirst = settlements.getByIdAsync(id, std::nullopt, overNode);
    const ApiResponse<SettlementBrief> first = co_await byFirst;
    if (const std::optional<QString> failed = failureOf(first))
        co_return ApiResponse<QString>::failure(*failed);
    auto byIds = settlements.listByIdsAsync(QStringList{firstCode}, overNode);
    const ApiResponse<QList<SettlementBrief>> some = co_await byIds;
    if (const std::optional<QString> failed = failureOf(some))
        co_return ApiResponse<QString>::failure(*failed);
    co_return ApiResponse<QString>::success(QStringLiteral("success"));
}

QCoro::Task<> WhatsnewController::test()
{
    // A call made while a test is running ends here without a message.
    SaveGuard guard(m_testing);
    if (!guard)
        co_return;
    const std::weak_ptr<bool> alive = m_alive;
    QString message;
    try {
        auto run = testData();
        const ApiResponse<QString> result = co_await run;
        message = (result.isSuccess() ? QStringLiteral("Test success: ")
                                      : QStringLiteral("Test Failed: ")) +
                  result.message;
    } catch (const std::exception &e) {
        logE(QStringLiteral("developer test"), e);
        message = QStringLiteral("Test Exception: ") + QString::fromUtf8(e.what());
    }
    // Once the token has expired, the result is dropped without a dialog.
    if (alive.expired())
        co_return;
    co_await AppDialog::showMessageDialog(message);
}

void WhatsnewBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<WhatsnewController>([] { return std::make_shared<WhatsnewController>(); });
}
