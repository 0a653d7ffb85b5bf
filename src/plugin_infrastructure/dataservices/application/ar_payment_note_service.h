#pragma once

#include "data/business/payment_bill_req.h"
#include "dataservices/application/abstract_app_service.h"
#include "dataservices/model/common_action_result.h"

#include <qcoro/qcorotask.h>

// Payment notes, the payments taken on the close screen, live only in the
// cloud: the terminal uploads each one and keeps no copy.
class ArPaymentNoteService : public AbstractAppService {
public:
    // The bill's requestID names the note; the close bill posted after it
    // carries the same id.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<CommonActionResult>>
    cloudBatchInsert(PaymentBillReq bill);
};
