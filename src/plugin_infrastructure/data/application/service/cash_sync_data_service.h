#pragma once

#include "data/application/data_sync/lenient_list_reader.h"
#include "data/application/service/pending_upload.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/common/latest_search.h"

// The cash float and cash declarations' upload. A declaration goes up only
// in status 1; a closing one held in 3 stays until it is completed.
class CashSyncDataService {
public:
    explicit CashSyncDataService(DbDataProvider &db);

    // The declarations changed since the search's mark.
    static QCoro::Task<ApiResponse<LenientListReader::Result<CashDeclarationReq>>>
    cloudListSync(LatestSearch search);

    QCoro::Task<ApiResponse<Json>> syncCashFlowToCloud(PendingUpload::Waiting<CashFloatReq> row);
    QCoro::Task<ApiResponse<Json>>
    syncCashDeclarationToCloud(PendingUpload::Waiting<CashDeclarationReq> row);

private:
    DbDataProvider &m_db;
};
