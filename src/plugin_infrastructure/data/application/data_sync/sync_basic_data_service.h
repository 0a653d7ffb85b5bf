#pragma once

#include "data/application/data_sync/base_pull_service.h"
#include "data/common/sync_data_define.h"

#include <QList>

// The pulls of the terminal's master data from the cloud.
class SyncBasicDataService : public BasePullService {
public:
    explicit SyncBasicDataService(DbDataProvider &db);

    // The pull list, built anew on each call; each entry is bound to this
    // instance, which must outlive the runs that use it.
    QList<SyncDataDefine> listSyncDataDefines();
    // The product pull list, built anew on each call.
    QList<SyncDataDefine> listSyncProductDataDefines();

    // Rules changed since the version row's watermark.
    QCoro::Task<ApiResponse<int>> _syncBillsData(DbVersion version);
    // The counters of the current periods, merged so that none is ever lowered.
    QCoro::Task<ApiResponse<int>> _syncBillNumberData(DbVersion version);
};
