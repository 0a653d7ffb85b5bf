/*
 * Passes agreement pricing on to SellPricingDataService, either as an awaited call that takes over
 * the request or at once from data the caller already holds.
 */
#include "price_calculator_service.h"

#include "services/price_calculator/data/sell_pricing_data_service.h"

QCoro::Task<ApiResponse<QList<SellPriceOfferDTO>>>
PriceCalculatorService::agreementPrice(SellBillPriceMainReq request)
{
    auto task = SellPricingDataService().calcAgreementPrice(std::move(request));
    co_return co_await task;
}

ApiResponse<QList<SellPriceOfferDTO>>
PriceCalculatorService::agreementPriceLoaded(const SellBillPriceMainReq &request, const PricingDataSet &data)
{
    return SellPricingDataService::calcLoaded(request, data);
}
