#include "login_log_data_service.h"

#include "common/id_generator.h"
#include "config/infrastructure_options.h"
#include "utils/time/time_text.h"

LoginLogBrief LoginLogDataService::buildLoginLog(const QString &userCode) const
{
    const InfrastructureOptions &options = infraOptions();
    LoginLogBrief log;
    log.merchantID = options.merchantID;
    log.machineCode = options.deviceSettings.machineID;
    log.userCode = userCode;
    log.loginCode = userCode;
    log.application = QStringLiteral("POS");
    log.loginState = 1;
    log.remark = QString();
    log.iPAdress = QString();
    log.loginMsg = QString();
    log.loginTime = TimeText::nowUtcText();
    log.loginFrom = 2;
    log.syncStatus = 1;
    log.updateAt = TimeText::nowLocalText();
    return log;
}

QCoro::Task<ApiResponse<LoginLogBrief>> LoginLogDataService::saveLoginLog(LoginLogBrief log,
                                                                          CallOptions call)
{
    log.clientCusID = IdGenerator::instance().uuidV4();
    log.syncStatus = 1;
    const ApiResponse<int> written = co_await addAsync(log, false, std::move(call));
    if (!written.isSuccess())
        co_return ApiResponse<LoginLogBrief>::failure(written.message);
    co_return ApiResponse<LoginLogBrief>::success(std::move(log));
}
