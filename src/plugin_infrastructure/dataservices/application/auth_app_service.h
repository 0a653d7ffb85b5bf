#pragma once

#include "dataservices/application/abstract_app_service.h"
#include "dataservices/model/framework/login_req.h"
#include "dataservices/model/framework/login_resp.h"
#include "dataservices/model/framework/token_req.h"

#include <qcoro/qcorotask.h>

#include <functional>

// Logs a cashier in, keeps the logged-in user's cloud token usable and checks
// credentials for the verification screen. The login state lives in the
// options' authentication settings; the service itself holds nothing.
//
// A password is always checked by the cloud. A PIN is checked against the
// user row of the terminal's own data (its database, or the server node's on
// a client terminal), under the PIN attempt limiter; it brings no token, so
// the token hook fetches one before the next cloud request.
class AuthAppService : public AbstractAppService {
public:
    // Every attempt leaves a login-log row; a failed one clears the login state.
    [[nodiscard]] QCoro::Task<ApiResponse<LoginResp>> login(LoginReq request);
    // Changes no login state and writes no log.
    [[nodiscard]] QCoro::Task<ApiResponse<LoginResp>> cloudVerifyUser(LoginReq request);
    [[nodiscard]] QCoro::Task<ApiResponse<LoginResp>> cloudRefreshToken(TokenReq request);
    // The token hook: refreshes a token that expires within the margin, or
    // obtains one for a PIN log-in; true when a usable token is held.
    [[nodiscard]] QCoro::Task<ApiResponse<bool>> resetCloudToken();
    void clearLoginInfo();

    // What start-up (and a test) sets as DataHeader::beforeBuildHeaders.
    static std::function<QCoro::Task<>()> tokenHook();

protected:
    [[nodiscard]] QCoro::Task<ApiResponse<LoginResp>> _doLogin(LoginReq request, bool byCloud);
    // The PIN check; never says which condition refused.
    [[nodiscard]] QCoro::Task<ApiResponse<LoginResp>> _buildLocalLoginResp(LoginReq request);
    // Throws PosError on a token text that cannot be read; the held token
    // is then left as it was.
    static void _setLoginInfo(const LoginReq &request, const LoginResp &response, bool onlyToken);
    [[nodiscard]] QCoro::Task<> _syncNewUser2LocalData(LoginResp response, QString deptCode);
    // The refresh or the re-verification itself, run once for all waiters.
    [[nodiscard]] QCoro::Task<ApiResponse<bool>> _renewCloudToken();
};
