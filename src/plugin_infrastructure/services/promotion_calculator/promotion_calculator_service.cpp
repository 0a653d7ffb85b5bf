/*
 * Passes the sales screen's promotion requests on to SellPromotionDataService, either as a
 * coroutine or, for data already loaded, as a direct call.
 */
#include "promotion_calculator_service.h"

#include "services/promotion_calculator/data/sell_promotion_data_service.h"

QCoro::Task<ApiResponse<SellPromotionRewardResult>>
PromotionCalculatorService::calcPromotion(SellPromotionOfferDTO request)
{
    // The service object is a temporary that is gone once the task exists. QCoro tasks start
    // running at once, so the callee may use its object only up to its first suspension.
    auto task = SellPromotionDataService().calcPromotion(std::move(request));
    co_return co_await task;
}

ApiResponse<SellPromotionRewardResult>
PromotionCalculatorService::calcLoaded(const SellPromotionOfferDTO &request, const PromotionDataSet &data)
{
    return SellPromotionDataService::calcLoaded(request, data);
}
