#pragma once

#include "common/api_response.h"
#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/model/sell_price_offer_dto.h"
#include "services/price_calculator/service/pricing_data_set.h"

#include <qcoro/qcorotask.h>

// The agreement prices the sales screen asks for, wherever they are computed.
class PriceCalculatorService {
public:
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SellPriceOfferDTO>>>
    agreementPrice(SellBillPriceMainReq request);
    // The same answer from data already loaded for the request on a terminal
    // with its own database (PricingDataLoader::loadOn).
    [[nodiscard]] static ApiResponse<QList<SellPriceOfferDTO>>
    agreementPriceLoaded(const SellBillPriceMainReq &request, const PricingDataSet &data);
};
