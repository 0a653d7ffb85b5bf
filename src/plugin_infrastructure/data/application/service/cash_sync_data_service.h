#pragma once

#include "data/application/service/lenient_list_reader.h"
#include "data/application/service/pending_upload.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/common/latest_search.h"

// The cash float and cash declarations as the cloud holds them. Their upload
// is an entry of the single-row uploads (sync_business_document_pushes.cpp);
// a declaration goes up only in status 1, a closing one held in 3 stays
// until it is completed.
class CashSyncDataService {
public:
    explicit CashSyncDataService(DbDataProvider &db);

    // The declarations changed since the search's mark.
    [[nodiscard]] static QCoro::Task<ApiResponse<LenientListReader::Result<CashDeclarationReq>>>
    cloudListSync(LatestSearch search);

private:
    DbDataProvider &m_db;
};
