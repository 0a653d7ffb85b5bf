#pragma once

#include "common/api_response.h"
#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/model/sell_price_offer_dto.h"

#include <qcoro/qcorotask.h>

// The agreement prices the sales screen asks for, wherever they are computed.
class PriceCalculatorService {
public:
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SellPriceOfferDTO>>>
    agreementPrice(SellBillPriceMainReq request);
};
