#include "print_log_sync_data_service.h"

PrintLogSyncDataService::PrintLogSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<PrintLogBrief>>
PrintLogSyncDataService::syncPrintLogToCloud(PendingUpload::Waiting<PrintLogBrief> row)
{
    PrintLogBrief sent = row.record;
    sent.deptCode = PendingUpload::currentDeptCode();
    return PendingUpload::uploadOne<PrintLogBrief, PrintLogBrief>(
        m_db, std::move(row), QStringLiteral("data/print-log"), sent.toJson(),
        &PrintLogBrief::fromJson,
        [](const ApiResponse<PrintLogBrief> &) { return PendingUpload::pushedColumns(); });
}
