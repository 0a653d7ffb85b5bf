#pragma once

#include "common/api_response.h"
#include "data/products/sell_price_main_brief.h"
#include "dataservices/data_service_base.h"
#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/model/sell_price_offer_dto.h"
#include "services/price_calculator/service/pricing_data_set.h"

#include <qcoro/qcorotask.h>

// Agreement prices and the price lists, computed from the local tables on a
// terminal with its own database, else asked of the server node or the cloud.
class SellPricingDataService : public DataServiceBase {
public:
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SellPriceOfferDTO>>>
    calcAgreementPrice(SellBillPriceMainReq request, CallOptions options = {});
    // The local answer from data already loaded for the request, failing as
    // calcAgreementPrice fails.
    [[nodiscard]] static ApiResponse<QList<SellPriceOfferDTO>>
    calcLoaded(const SellBillPriceMainReq &request, const PricingDataSet &data);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SellPriceMainBrief>>>
    listAllPricelist(CallOptions options = {});
};
