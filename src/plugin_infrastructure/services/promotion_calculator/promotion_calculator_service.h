#pragma once

#include "common/api_response.h"
#include "data/business/sell_promotion_reward_result.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"

#include <qcoro/qcorotask.h>

// The promotion rewards the sales screen asks for, wherever they are computed.
class PromotionCalculatorService {
public:
    [[nodiscard]] QCoro::Task<ApiResponse<SellPromotionRewardResult>>
    calcPromotion(SellPromotionOfferDTO request);
};
