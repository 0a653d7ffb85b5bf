#pragma once

#include "data/application/service/pending_upload.h"
#include "data/business/finalise_taking_bill_brief.h"

// The finalised takings' upload: the lines travel as `items`, `jsonDetail` null.
class FinaliseTakingSyncDataService {
public:
    explicit FinaliseTakingSyncDataService(DbDataProvider &db);

    QCoro::Task<ApiResponse<Json>>
    syncTakingsToCloud(PendingUpload::Waiting<FinaliseTakingBillBrief> row);

private:
    DbDataProvider &m_db;
};
