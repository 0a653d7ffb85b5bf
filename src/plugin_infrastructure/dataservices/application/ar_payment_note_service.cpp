#include "ar_payment_note_service.h"

#include "provider/restful_data_provider.h"

QCoro::Task<ApiResponse<CommonActionResult>>
ArPaymentNoteService::cloudBatchInsert(PaymentBillReq bill)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.addOneAsync<CommonActionResult>(
            QStringLiteral("arpaymentnote/batch-save"), bill, &CommonActionResult::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<CommonActionResult>::failure(e);
    }
}
