#include "auth_app_service.h"

#include "utils/string_util.h"

#include "common/clock.h"
#include "common/pos_error.h"
#include "config/cloud_token_renewal.h"
#include "config/infrastructure_options.h"
#include "config/pin_attempt_limiter.h"
#include "dataservices/dept_user_data_service.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/login_log_data_service.h"
#include "dataservices/person_data_service.h"
#include "provider/data_header.h"
#include "provider/restful_data_provider.h"
#include "startup/infra_global.h"

namespace {

const QString s_application = QStringLiteral("POS");
const QString s_hookRemark = QStringLiteral("resetCloudToken");

// The log-in's own reads and writes go with the standard headers given
// explicitly, so that on a client of a server node the token hook does not
// make a PIN log-in wait for the cloud (or its time-out, offline).
CallOptions withoutTokenHook()
{
    return {.headers = DataHeader::defaultHeaders(ProviderTypes::config)};
}

ApiResponse<LoginResp> refused()
{
    return ApiResponse<LoginResp>::failure(InfraErrorCodes::userValidateError());
}

// The token text is read on a scratch copy first, so that a text the settings
// cannot take leaves the held token whole.
void takeToken(InfrastructureAuthSettings &auth, const std::optional<QString> &tokenJson)
{
    InfrastructureAuthSettings scratch;
    scratch.setToken(tokenJson);
    auth.setToken(tokenJson);
}

template<typename R>
QCoro::Task<ApiResponse<LoginResp>> postToCloud(QString resource, R request,
                                                std::optional<RequestHeaders> headers)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.addOneAsync<LoginResp>(
            resource, request, RecordReader<LoginResp>(&LoginResp::fromJson), std::move(headers));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<LoginResp>::failure(e);
    }
}

} // namespace

QCoro::Task<ApiResponse<LoginResp>> AuthAppService::login(LoginReq request)
{
    LoginLogDataService logs;
    LoginLogBrief log = logs.buildLoginLog(request.userCode.value_or(QString()));
    std::optional<QString> thrown;
    try {
        auto task = _doLogin(request, request.byPin != 1);
        ApiResponse<LoginResp> answer = co_await task;
        if (answer.isSuccess()) {
            if (!answer.data)
                throw PosError(QStringLiteral("The log-in answer names no user."));
            _setLoginInfo(request, *answer.data, false);
            // A new user starts without the previous one's wait.
            CloudTokenRenewal::instance().forgetFailure();
            log.loginState = 2;
        } else {
            clearLoginInfo();
            log.loginState = 1;
            log.loginMsg = answer.message;
        }
        const ApiResponse<LoginLogBrief> saved =
            co_await logs.saveLoginLog(log, withoutTokenHook());
        Q_UNUSED(saved);
        co_return answer;
    } catch (const std::exception &e) {
        thrown = exceptionText(e);
    }
    log.loginMsg = *thrown;
    log.loginState = 1;
    const ApiResponse<LoginLogBrief> saved = co_await logs.saveLoginLog(log, withoutTokenHook());
    Q_UNUSED(saved);
    clearLoginInfo();
    co_return ApiResponse<LoginResp>::failure(*thrown);
}

QCoro::Task<ApiResponse<LoginResp>> AuthAppService::_doLogin(LoginReq request, bool byCloud)
{
    try {
        if (!byCloud) {
            PinAttemptLimiter &limiter = PinAttemptLimiter::instance();
            const QString key = PinAttemptLimiter::userKey(request.userCode.value_or(QString()));
            // While the wait runs nothing is checked and nothing counted.
            const std::optional<QString> wait = co_await limiter.refusal(key);
            if (wait)
                co_return ApiResponse<LoginResp>::failure(*wait);
            auto check = _buildLocalLoginResp(request);
            ApiResponse<LoginResp> answer = co_await check;
            if (answer.isSuccess())
                co_await limiter.recordSuccess(key);
            // Only a refused PIN counts: a node that cannot be reached is no guess.
            else if (answer.message == InfraErrorCodes::userValidateError())
                co_await limiter.recordFailure(key);
            co_return answer;
        }

        // Sent with the built headers: a user still logged in renews first.
        auto sent = postToCloud(QStringLiteral("auth/login"), request, std::nullopt);
        ApiResponse<LoginResp> answer = co_await sent;
        if (answer.hasSuccessData()) {
            auto sync = _syncNewUser2LocalData(*answer.data, request.deptCode.value_or(QString()));
            co_await sync;
        }
        co_return answer;
    } catch (const std::exception &e) {
        co_return ApiResponse<LoginResp>::failure(e);
    }
}

QCoro::Task<ApiResponse<LoginResp>> AuthAppService::_buildLocalLoginResp(LoginReq request)
{
    if (isEmptyStr(request.deptCode) || isEmptyStr(request.userCode))
        co_return refused();
    const QString userCode = *request.userCode;

    DeptUserDataService users;
    auto read = users.getByIdAsync(userCode, request.deptCode, withoutTokenHook());
    const ApiResponse<DeptUserBrief> row = co_await read;
    if (!row.isSuccess())
        co_return row.withoutData<LoginResp>();
    if (!row.data || row.data->stopFlag || isEmptyStr(row.data->password))
        co_return refused();
    if (!DeptUserDataService::passwordMatches(*row.data, request.password.value_or(QString())))
        co_return refused();

    const DeptUserBrief &user = *row.data;
    LoginResp response;
    response.userCode = user.userCode;
    response.userName = user.userName;
    response.email = user.email;
    response.token = QString();
    response.avatar = QString();
    if (!isEmptyStr(user.functionIDs))
        response.userFunctions = user.functionIDs->split(QLatin1Char(','));

    PersonDataService persons;
    std::optional<PersonBrief> person;
    if (!isEmptyStr(request.personCode)) {
        auto byCode = persons.getByIdAsync(*request.personCode, std::nullopt, withoutTokenHook());
        person = (co_await byCode).data;
    } else {
        auto byUser = persons.queryListAsync(
            {.whereArgs = {Json(userCode)}, .whereSql = QStringLiteral("userCode = ?")},
            withoutTokenHook());
        const ApiResponse<QList<PersonBrief>> listed = co_await byUser;
        if (listed.data && !listed.data->isEmpty())
            person = listed.data->first();
    }
    if (person) {
        response.personCode = person->personCode;
        response.personName = person->personName;
    }
    co_return ApiResponse<LoginResp>::success(std::move(response));
}

void AuthAppService::_setLoginInfo(const LoginReq &request, const LoginResp &response,
                                   bool onlyToken)
{
    InfrastructureAuthSettings &auth = infraOptions().authSettings;
    takeToken(auth, response.token);
    auth.logined = true;
    auth.loginTime = Clock::instance().nowLocal();
    if (onlyToken)
        return;
    auth.userCode = response.userCode;
    auth.userName = response.userName;
    auth.password.set(request.password.value_or(QString()));
    auth.personCode = response.personCode;
    auth.personName = response.personName;
    auth.userFunctions = response.userFunctions;
}

QCoro::Task<> AuthAppService::_syncNewUser2LocalData(LoginResp response, QString deptCode)
{
    DeptUserDataService users;
    const QString userCode = response.userCode.value_or(QString());
    auto read = users.getByIdAsync(userCode, deptCode);
    const ApiResponse<DeptUserBrief> existing = co_await read;
    // Only a read that found nothing adds the user: after a failed read an
    // add could replace a stored row and lose its PIN.
    if (!userCode.isEmpty() && existing.isSuccess() && !existing.data) {
        DeptUserBrief user;
        user.userCode = response.userCode;
        user.userName = response.userName;
        user.email = response.email;
        // No PIN form yet: the user cannot log in by PIN until one is set.
        user.password = QString();
        user.deptCode = deptCode;
        user.stopFlag = false;
        const ApiResponse<int> added = co_await users.addAsync(user, true);
        Q_UNUSED(added);
    }
    const ApiResponse<QString> removed = co_await users.removeLocalUnAvailableDeptUsers(deptCode);
    Q_UNUSED(removed);
}

QCoro::Task<ApiResponse<LoginResp>> AuthAppService::cloudVerifyUser(LoginReq request)
{
    // Explicit headers, so that the token hook does not run for its own call.
    auto task = postToCloud(QStringLiteral("auth/user-verify"), request,
                            DataHeader::defaultHeaders(ProviderTypes::cloud));
    co_return co_await task;
}

QCoro::Task<ApiResponse<LoginResp>> AuthAppService::cloudRefreshToken(TokenReq request)
{
    auto task = postToCloud(QStringLiteral("auth/refresh-token"), request,
                            DataHeader::defaultHeaders(ProviderTypes::cloud));
    co_return co_await task;
}

QCoro::Task<ApiResponse<bool>> AuthAppService::resetCloudToken()
{
    try {
        const InfrastructureOptions &options = infraOptions();
        const InfrastructureAuthSettings &auth = options.authSettings;
        if (isEmptyStr(auth.userCode) || isEmptyStr(options.deptCode))
            co_return ApiResponse<bool>::failure(QStringLiteral("error"));
        if (auth.tokenReady() && !auth.tokenExpire())
            co_return ApiResponse<bool>::success(true);
        auto renewal = CloudTokenRenewal::instance().renew([]() -> QCoro::Task<ApiResponse<bool>> {
            AuthAppService service;
            co_return co_await service._renewCloudToken();
        });
        co_return co_await renewal;
    } catch (const std::exception &e) {
        co_return ApiResponse<bool>::failure(e);
    }
}

QCoro::Task<ApiResponse<bool>> AuthAppService::_renewCloudToken()
{
    try {
        const InfrastructureOptions &options = infraOptions();
        InfrastructureAuthSettings &auth = infraOptions().authSettings;
        const std::optional<QString> userCode = auth.userCode;

        if (auth.tokenReady()) {
            TokenReq request;
            request.merchantID = options.merchantID;
            request.deptCode = options.deptCode;
            request.refreshToken = auth.refreshToken;
            request.refreshHash = auth.refreshHash;
            request.userCode = userCode;
            request.application = s_application;
            auto task = cloudRefreshToken(request);
            const ApiResponse<LoginResp> answer = co_await task;
            if (!answer.isSuccess())
                co_return ApiResponse<bool>::failure(answer.message);
            if (!answer.data)
                co_return ApiResponse<bool>::failure(QStringLiteral("The refresh sent no token."));
            // A token renewed for a user who has meanwhile left is not kept.
            if (auth.userCode != userCode)
                co_return ApiResponse<bool>::failure(QStringLiteral("error"));
            takeToken(auth, answer.data->token);
            auth.loginTime = Clock::instance().nowLocal();
            co_return ApiResponse<bool>::success(true);
        }

        // A PIN log-in brought no token: the user is verified once more to get one.
        LoginReq request;
        request.merchantID = options.merchantID;
        request.deptCode = options.deptCode;
        request.userCode = userCode;
        request.password = auth.password.reveal();
        request.application = s_application;
        request.byPin = 1;
        request.machineCode = options.deviceSettings.machineID;
        request.remark = s_hookRemark;
        request.getToken = true;
        auto task = cloudVerifyUser(request);
        const ApiResponse<LoginResp> answer = co_await task;
        if (!answer.isSuccess())
            co_return ApiResponse<bool>::failure(answer.message);
        if (!answer.data)
            co_return ApiResponse<bool>::failure(QStringLiteral("The verification sent no token."));
        if (auth.userCode != userCode)
            co_return ApiResponse<bool>::failure(QStringLiteral("error"));
        _setLoginInfo(request, *answer.data, true);
        co_return ApiResponse<bool>::success(true);
    } catch (const std::exception &e) {
        co_return ApiResponse<bool>::failure(e);
    }
}

void AuthAppService::clearLoginInfo()
{
    infraOptions().authSettings.clearLoginInfo();
}

std::function<QCoro::Task<>()> AuthAppService::tokenHook()
{
    return []() -> QCoro::Task<> {
        AuthAppService service;
        // The outcome is not looked at: the request goes ahead with the token held.
        const ApiResponse<bool> renewed = co_await service.resetCloudToken();
        Q_UNUSED(renewed);
    };
}
