/*
 * Runs each bill-number request through a BillNumberDataService made for that call and kept in the
 * coroutine's frame until its task ends. A std::exception thrown on the way becomes a failed
 * ApiResponse, so callers check the answer instead of catching.
 */
#include "sequence_service.h"

#include "services/sequence/service/bill_number_data_service.h"

QCoro::Task<ApiResponse<BillNumberResult>>
SequenceService::getBillNumberResult(BillNumberRequest request, CallOptions call)
{
    try {
        BillNumberDataService service;
        auto task = service.getBillNumberResult(std::move(request), std::move(call));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<BillNumberResult>::failure(e);
    }
}
