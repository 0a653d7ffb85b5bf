#pragma once

#include "data/application/service/pending_upload.h"
#include "data/log/print_log_brief.h"

// The print logs' upload to the cloud.
class PrintLogSyncDataService {
public:
    explicit PrintLogSyncDataService(DbDataProvider &db);

    // Sent with the terminal's current department.
    QCoro::Task<ApiResponse<PrintLogBrief>>
    syncPrintLogToCloud(PendingUpload::Waiting<PrintLogBrief> row);

private:
    DbDataProvider &m_db;
};
