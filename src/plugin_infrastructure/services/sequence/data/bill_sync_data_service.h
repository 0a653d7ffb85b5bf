#pragma once

#include "data/application/service/lenient_list_reader.h"
#include "data/common/latest_search.h"
#include "dataservices/generic_data_provider.h"
#include "services/sequence/model/bill_brief.h"

// The numbering rules as the cloud holds them.
class BillSyncDataService : public GenericDataProvider<BillBrief> {
public:
    // The rules changed since the search's watermark, read one by one: a rule
    // that cannot be read is skipped and counted. Failures answer "1001".
    [[nodiscard]] QCoro::Task<ApiResponse<LenientListReader::Result<BillBrief>>>
    cloudListSyncBills(LatestSearch search);
};
