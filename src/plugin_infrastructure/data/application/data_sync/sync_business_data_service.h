#pragma once

#include "data/application/service/base_push_service.h"
#include "data/common/sync_data_define.h"

#include <QList>

#include <qcoro/qcorotask.h>

class DbDataProvider;

// The pushes of the terminal's documents to the cloud, and the purge of the
// old ones the cloud already holds.
class SyncBusinessDataService : public BasePushService {
public:
    explicit SyncBusinessDataService(DbDataProvider &db);

    // The push list, built anew on each call; each entry is bound to this
    // instance, which must outlive the runs that use it.
    QList<SyncDataDefine> listSyncDataDefines();

    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncBillNumberToCloud(DbVersion version);

    // The document and log pushes: each uploads its waiting rows one at a
    // time and answers "1000" with the number the cloud accepted.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncPrintLogToCloud(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncCustomerToCloud(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncLoginLogToCloud(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncSalesOrders(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncInvoices(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncSalesPayments(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncChannelPayInfo(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncChannelPayTransInfo(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncCashFloat(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncCashDeclaration(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncAttendanceToCloud(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncPrinterDeviceToCloud(DbVersion version);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncFinaliseTakingsToCloud(DbVersion version);

    // Deletes the synchronised rows older than the days kept (the account
    // setting, at least 7), in short batches until nothing old is left or
    // the run's time budget is spent. Rows waiting for upload are never
    // touched. Failures reach the caller; deletes made stay made.
    [[nodiscard]] QCoro::Task<> clearLocalBusinessData();
};
