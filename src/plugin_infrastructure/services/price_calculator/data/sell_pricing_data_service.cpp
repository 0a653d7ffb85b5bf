/*
 * Chooses where prices and price lists come from: a local provider type leads to SellPricingGetter
 * or SellPricingDataLocalService, any other to a REST call. Exceptions derived from std::exception
 * become failed responses on both paths.
 */
#include "sell_pricing_data_service.h"

#include "provider/restful_data_provider.h"
#include "services/price_calculator/data/sell_pricing_data_local_service.h"
#include "services/price_calculator/service/sell_pricing_getter.h"

QCoro::Task<ApiResponse<QList<SellPriceOfferDTO>>>
SellPricingDataService::calcAgreementPrice(SellBillPriceMainReq request, CallOptions options)
{
    using Answer = ApiResponse<QList<SellPriceOfferDTO>>;
    try {
        if (getProviderType(options.providerType) == ProviderTypes::local) {
            auto task = SellPricingGetter::agreementPrice(std::move(request));
            // Awaited inside the try, so that an exception raised while the task runs is caught
            // here; handing the task back unawaited would let it pass the handler.
            co_return co_await task;
        }
        // The provider lives in this coroutine's frame and so outlasts the awaited request. An
        // unset type falls back to config.
        const RestfulDataProvider provider(options.providerType.value_or(ProviderTypes::config));
        auto task = provider.listQueryAsync<SellPriceOfferDTO>(
            QStringLiteral("sellprice/agreement"), request, &SellPriceOfferDTO::fromJson,
            std::move(options.headers));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

ApiResponse<QList<SellPriceOfferDTO>>
SellPricingDataService::calcLoaded(const SellBillPriceMainReq &request, const PricingDataSet &data)
{
    try {
        // Runs synchronously on the data passed in, through the agreementPrice overload that takes
        // a PricingDataSet.
        return SellPricingGetter::agreementPrice(request, data);
    } catch (const std::exception &e) {
        return ApiResponse<QList<SellPriceOfferDTO>>::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<SellPriceMainBrief>>>
SellPricingDataService::listAllPricelist(CallOptions options)
{
    using Answer = ApiResponse<QList<SellPriceMainBrief>>;
    try {
        if (getProviderType(options.providerType) == ProviderTypes::local) {
            // The service is a temporary, destroyed at the end of this statement while the task
            // may still be running, so listLocalAllPricelist has to stay free of member state.
            auto task = SellPricingDataLocalService().listLocalAllPricelist();
            co_return co_await task;
        }
        const RestfulDataProvider provider(options.providerType.value_or(ProviderTypes::config));
        auto task = provider.listAllAsync<SellPriceMainBrief>(
            QStringLiteral("data/pricelist"), &SellPriceMainBrief::fromJson, std::move(options.headers));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
