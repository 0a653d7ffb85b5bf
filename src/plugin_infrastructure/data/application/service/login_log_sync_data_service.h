#pragma once

#include "data/application/service/pending_upload.h"
#include "data/log/login_log_brief.h"

// The login logs' upload to the cloud.
class LoginLogSyncDataService {
public:
    explicit LoginLogSyncDataService(DbDataProvider &db);

    QCoro::Task<ApiResponse<LoginLogBrief>>
    syncLoginLogToCloud(PendingUpload::Waiting<LoginLogBrief> row);

private:
    DbDataProvider &m_db;
};
