#include "login_log_sync_data_service.h"

LoginLogSyncDataService::LoginLogSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<LoginLogBrief>>
LoginLogSyncDataService::syncLoginLogToCloud(PendingUpload::Waiting<LoginLogBrief> row)
{
    Json body = row.record.toJson();
    return PendingUpload::uploadOne<LoginLogBrief, LoginLogBrief>(
        m_db, std::move(row), QStringLiteral("data/login-log"), std::move(body),
        &LoginLogBrief::fromJson,
        [](const ApiResponse<LoginLogBrief> &) { return PendingUpload::pushedColumns(); });
}
