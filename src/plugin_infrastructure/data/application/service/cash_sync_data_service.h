#pragma once

#include "data/application/service/pending_upload.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"

// The cash float and cash declarations' upload. A declaration goes up only
// in status 1; a closing one held in 3 stays until it is completed.
class CashSyncDataService {
public:
    explicit CashSyncDataService(DbDataProvider &db);

    QCoro::Task<ApiResponse<Json>> syncCashFlowToCloud(PendingUpload::Waiting<CashFloatReq> row);
    QCoro::Task<ApiResponse<Json>>
    syncCashDeclarationToCloud(PendingUpload::Waiting<CashDeclarationReq> row);

private:
    DbDataProvider &m_db;
};
