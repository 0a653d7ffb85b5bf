#pragma once

#include "common/api_response.h"
#include "data/business/sell_promotion_reward_result.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"
#include "services/promotion_calculator/service/promotion_data_set.h"

#include <qcoro/qcorotask.h>

// The promotion rewards the sales screen asks for, wherever they are computed.
class PromotionCalculatorService {
public:
    [[nodiscard]] QCoro::Task<ApiResponse<SellPromotionRewardResult>>
    calcPromotion(SellPromotionOfferDTO request);
    // The same answer from data already loaded for the request on a terminal
    // with its own database (PromotionDataLoader::loadOn).
    [[nodiscard]] static ApiResponse<SellPromotionRewardResult>
    calcLoaded(const SellPromotionOfferDTO &request, const PromotionDataSet &data);
};
