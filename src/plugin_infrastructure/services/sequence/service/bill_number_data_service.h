#pragma once

#include "dataservices/generic_data_provider.h"
#include "dataservices/model/bill_number_result.h"
#include "services/sequence/model/bill_number_brief.h"
#include "services/sequence/model/bill_number_request.h"

// Where a bill number comes from: the local generator on a terminal with its
// own database, else the server node (for its client terminals) or the cloud.
class BillNumberDataService : public GenericDataProvider<BillNumberBrief> {
public:
    // Failures answer "1001" with their text; remote replies keep the REST
    // provider's codes. The call's provider type decides, absent or config
    // meaning the options' type.
    [[nodiscard]] QCoro::Task<ApiResponse<BillNumberResult>>
    getBillNumberResult(BillNumberRequest request, CallOptions call = {});
};
