/*
 * Chooses where a promotion calculation runs and gives all outcomes the same response type. A
 * local provider type runs PromotionCalculator in process, and any other posts the request through
 * RestfulDataProvider. calcLoaded skips the choice and computes from data already in hand, and
 * exceptions on both routes end in calculationFailed.
 */
#include "sell_promotion_data_service.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "provider/restful_data_provider.h"
#include "services/promotion_calculator/service/promotion_calculator.h"

namespace {

ApiResponse<SellPromotionRewardResult> calculationFailed(const std::exception &e)
{
    // The sales screen shows its own text for a failed calculation.
    logE(QStringLiteral("Promotion calculation failed: ") + exceptionText(e));
    return ApiResponse<SellPromotionRewardResult>::failure(e);
}

} // namespace

QCoro::Task<ApiResponse<SellPromotionRewardResult>>
SellPromotionDataService::calcPromotion(SellPromotionOfferDTO request, CallOptions options)
{
    using Answer = ApiResponse<SellPromotionRewardResult>;
    try {
        // getProviderType is the only use of this object, and it comes before the first co_await.
        // Keep it so, because the calling service invokes this coroutine on a temporary.
        if (getProviderType(options.providerType) == ProviderTypes::local) {
            auto task = PromotionCalculator().calcPromotion(std::move(request));
            co_return Answer::success(co_await task);
        }
        const RestfulDataProvider provider(options.providerType.value_or(ProviderTypes::config));
        auto task = provider.addOneAsync<SellPromotionRewardResult>(
            QStringLiteral("calc-promotion"), request, &SellPromotionRewardResult::fromJson,
            std::move(options.headers));
        // The remote answer is passed on as received, including a failed one; only an exception
        // goes through the logging in calculationFailed.
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return calculationFailed(e);
    }
}

ApiResponse<SellPromotionRewardResult>
SellPromotionDataService::calcLoaded(const SellPromotionOfferDTO &request, const PromotionDataSet &data)
{
    try {
        return ApiResponse<SellPromotionRewardResult>::success(
            PromotionCalculator::calcLoaded(request, data));
    } catch (const std::exception &e) {
        return calculationFailed(e);
    }
}
