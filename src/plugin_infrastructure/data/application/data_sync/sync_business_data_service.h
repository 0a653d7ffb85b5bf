#pragma once

#include "data/application/data_sync/base_push_service.h"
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

    QCoro::Task<ApiResponse<int>> _syncBillNumberToCloud(DbVersion version);

    // Deletes the synchronised rows older than the days kept (the account
    // setting, at least 7), in short batches until nothing old is left or
    // the run's time budget is spent. Rows waiting for upload are never
    // touched. Failures reach the caller; deletes made stay made.
    QCoro::Task<> clearLocalBusinessData();
};
