#pragma once

#include "common/api_response.h"
#include "dataservices/data_service_base.h"
#include "dataservices/model/bill_number_result.h"
#include "services/sequence/model/bill_number_request.h"

#include <qcoro/qcorotask.h>

// The one entry point for bill numbers, registered in the service locator.
class SequenceService {
public:
    virtual ~SequenceService() = default;

    // Failures answer "1001" with their text. Without a provider type in
    // `call` the options decide where the number comes from.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<BillNumberResult>>
    getBillNumberResult(BillNumberRequest request, CallOptions call = {});
};
