#pragma once

#include "common/api_response.h"
#include "data/business/sell_promotion_reward_result.h"
#include "dataservices/data_service_base.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"
#include "services/promotion_calculator/service/promotion_data_set.h"

#include <qcoro/qcorotask.h>

// An order's promotion rewards, computed from the local tables on a terminal
// with its own database, else asked of the server node or the cloud.
class SellPromotionDataService : public DataServiceBase {
public:
    [[nodiscard]] QCoro::Task<ApiResponse<SellPromotionRewardResult>>
    calcPromotion(SellPromotionOfferDTO request, CallOptions options = {});
    // The local answer from data already loaded for the request
    // (PromotionCalculator::calcLoaded), failing as calcPromotion fails.
    [[nodiscard]] static ApiResponse<SellPromotionRewardResult>
    calcLoaded(const SellPromotionOfferDTO &request, const PromotionDataSet &data);
};
